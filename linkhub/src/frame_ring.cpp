/*
 * Holds received frames in a fixed ring under one mutex. m_read and m_write name the slots last
 * read and last written, so each advances before its slot is used, and equal indices mean empty.
 */
#include "frame_ring.h"

#include <cstring>

FrameRing::Push FrameRing::push(const uint8_t* frame, int length) {
  if (frame == nullptr || length < 0 || length > SLOT_SIZE) return Push::REFUSED;
  std::lock_guard<std::mutex> guard(m_lock);
  const int next = (m_write + 1) % CAPACITY;
  // One slot stays unused; filling it would make a full ring look empty. The new frame is dropped
  // and the waiting ones stay.
  if (next == m_read) {
    ++m_dropped;
    return Push::FULL;
  }
  m_write = next;
  Slot& slot = m_slots[static_cast<size_t>(m_write)];
  std::memcpy(slot.bytes.data(), frame, static_cast<size_t>(length));
  slot.length = length;
  return Push::STORED;
}

int FrameRing::pop(uint8_t (&buffer)[SLOT_SIZE]) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_read == m_write) return 0;
  m_read = (m_read + 1) % CAPACITY;
  const Slot& slot = m_slots[static_cast<size_t>(m_read)];
  std::memcpy(buffer, slot.bytes.data(), static_cast<size_t>(slot.length));
  return slot.length;
}

// The count of dropped frames is kept.
void FrameRing::clear() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_read = 0;
  m_write = 0;
}

int FrameRing::waiting() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return (m_write - m_read + CAPACITY) % CAPACITY;
}

size_t FrameRing::droppedWhenFull() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_dropped;
}
