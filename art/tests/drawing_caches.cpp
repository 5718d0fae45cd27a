// Releases cairo's and fontconfig's process-wide caches after the last test, as the
// generator does before it exits, so sanitizer builds report only real leaks.
#include <gtest/gtest.h>

#include "art/render.h"

namespace {

class DrawingCaches : public ::testing::Environment {
 public:
  void TearDown() override { art::releaseDrawingCaches(); }
};

const auto* const kDrawingCaches = ::testing::AddGlobalTestEnvironment(new DrawingCaches);

}  // namespace
