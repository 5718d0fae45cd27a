// Cuts received frames (0xAA ... 0x55, at most 50 bytes) out of the byte stream.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "linkmsg/link_frame.h"

class FrameSplitter {
 public:
  static constexpr uint8_t START_BYTE = LINK_START_BYTE;
  static constexpr uint8_t END_BYTE = LINK_END_BYTE;
  static constexpr int MAX_FRAME = LINK_MAX_FRAME;

  explicit FrameSplitter(int chunkLimit = MAX_FRAME);

  // Refuses a chunk larger than the limit (one device read).
  bool append(const uint8_t* bytes, int count);
  // Copies the next complete frame (at most 50 bytes) and returns its length, or 0.
  int next(uint8_t (&frame)[MAX_FRAME]);
  // Keeps only the bytes behind the last frame taken.
  void compact();

  // Bytes thrown away while resynchronising: noise in front of a start byte and start
  // bytes whose frame can never end where its length says.
  size_t discardedBytes() const { return m_discarded; }
  size_t bufferedBytes() const { return m_buffer.size() - m_scan; }

 private:
  int m_chunkLimit;
  std::vector<uint8_t> m_buffer;
  size_t m_scan = 0;
  size_t m_discarded = 0;
};
