#include "linkmsg/frame_check.h"

#include "linkmsg/link_frame.h"
#include "linkmsg/link_message.h"

bool LinkFrameIntact(std::span<const uint8_t> frame) {
  if (frame.size() < 2 || frame[0] != LINK_FRAME_TYPE) return false;
  // n counts the bytes up to the checksum: without one there is nothing to check.
  const size_t n = frame[1];
  if (n < 1 || n > static_cast<size_t>(LINK_FRAME_LENGTH) || n > frame.size()) return false;
  unsigned sum = 0;
  for (size_t i = 0; i + 1 < n; ++i) sum += frame[i];
  return (sum & 0xFF) == frame[n - 1];
}
