// Received frames waiting for the window thread: 1024 slots, one always empty.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "linkmsg/link_frame.h"

class FrameRing {
 public:
  static constexpr int CAPACITY = 1024;
  static constexpr int SLOT_SIZE = LINK_MAX_FRAME;

  enum class Push { STORED, REFUSED, FULL };

  // A null frame, a negative length or one above the slot size is refused; a full
  // ring drops the frame and counts it.
  Push push(const uint8_t* frame, int length);
  // Copies the oldest frame into the buffer and returns its length, 0 when empty.
  int pop(uint8_t (&buffer)[SLOT_SIZE]);
  void clear();

  int waiting() const;
  size_t droppedWhenFull() const;

 private:
  struct Slot {
    std::array<uint8_t, SLOT_SIZE> bytes;
    int length;
  };
  mutable std::mutex m_lock;
  std::array<Slot, CAPACITY> m_slots{};
  int m_read = 0;
  int m_write = 0;
  size_t m_dropped = 0;
};
