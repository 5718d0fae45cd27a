#include "frame_splitter.h"

#include <algorithm>
#include <cstring>

FrameSplitter::FrameSplitter(int chunkLimit) : m_chunkLimit(chunkLimit) { m_buffer.reserve(2 * MAX_FRAME); }

bool FrameSplitter::append(const uint8_t* bytes, int count) {
  if (bytes == nullptr || count < 0 || count > m_chunkLimit) return false;
  m_buffer.insert(m_buffer.end(), bytes, bytes + count);
  return true;
}

int FrameSplitter::next(uint8_t (&frame)[MAX_FRAME]) {
  for (;;) {
    const auto from = m_buffer.begin() + static_cast<std::ptrdiff_t>(m_scan);
    const auto start = std::find(from, m_buffer.end(), START_BYTE);
    // Nothing in front of a start byte can become part of a frame.
    m_discarded += static_cast<size_t>(start - from);
    m_scan = static_cast<size_t>(start - m_buffer.begin());
    const size_t available = m_buffer.size() - m_scan;
    if (available < 2) return 0;
    const uint8_t* head = m_buffer.data() + m_scan;

    int length = 0;
    if (head[1] == END_BYTE) {
      length = 2;  // an end byte straight after the start byte closes a frame
    } else {
      if (available < 3) return 0;
      const int n = head[2];
      // A length of 0 or 1, an end byte in the length's place or a frame over 50
      // bytes can never be taken: the start byte is dropped and the cutting goes on
      // behind it.
      if (head[2] == END_BYTE || n < 2 || n + 2 > MAX_FRAME) {
        ++m_scan;
        ++m_discarded;
        continue;
      }
      if (available < static_cast<size_t>(n) + 2) return 0;
      if (head[n + 1] != END_BYTE) {
        ++m_scan;
        ++m_discarded;
        continue;
      }
      length = n + 2;
    }
    std::memcpy(frame, head, static_cast<size_t>(length));
    m_scan += static_cast<size_t>(length);
    return length;
  }
}

void FrameSplitter::compact() {
  m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_scan));
  m_scan = 0;
}
