// An animated PNG (APNG) made of PNG pictures of one size, each shown for its time:
// the first picture's data is the file's own image, so a viewer without animation
// shows that one.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zel::web {

struct ApngFrame {
  std::string png;  // a whole PNG file
  int delayMs = 0;
};

// Empty when there are no frames or one is not a PNG of the first one's size.
std::vector<uint8_t> assembleApng(const std::vector<ApngFrame>& frames);

}  // namespace zel::web
