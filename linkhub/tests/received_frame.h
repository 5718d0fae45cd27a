// A received frame as the microcontroller sends it: start byte, type 0x17, length,
// group, sub-type, data, checksum, end byte.
#pragma once
#include <cstdint>
#include <vector>

inline std::vector<uint8_t> ReceivedFrame(int group, int subType, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> frame;
  frame.reserve(data.size() + 7);
  for (int b : {0xAA, 0x17, static_cast<int>(5 + data.size()), group, subType})
    frame.push_back(static_cast<uint8_t>(b));
  for (uint8_t b : data) frame.push_back(b);
  unsigned sum = 0;
  for (size_t i = 1; i < frame.size(); ++i) sum += frame[i];
  frame.push_back(static_cast<uint8_t>(sum));
  frame.push_back(0x55);
  return frame;
}
