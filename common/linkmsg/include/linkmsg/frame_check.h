// The check every program makes on a frame the link manager forwards, before it reads
// any field: the frame's type, its length byte and its checksum. Pure; any thread.
#pragma once
#include <cstdint>
#include <span>

// `frame` is the received bytes, cleared past what was received. True when byte 0 is
// the frame type, the length n at byte 1 is 1 to LINK_FRAME_LENGTH (and within
// `frame`), and byte n-1 is the low byte of the sum of the bytes before it.
bool LinkFrameIntact(std::span<const uint8_t> frame);
