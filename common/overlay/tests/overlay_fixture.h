// An overlay state on the fake display controller, with its pauses and message
// boxes recorded instead of done.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_display.h"
#include "overlay/overlay_state.h"
#include "test_pictures.h"

namespace overlay_test {

class OverlayTest : public ::testing::Test {
 protected:
  overlay::OverlayServices services() {
    return {[this](LPDIRECTDRAW* out) { return display.Create(out); }, [this](DWORD ms) { pauses.push_back(ms); },
            [this](const char* text) { messageBoxes.emplace_back(text); }};
  }
  void TearDown() override {
    state.ClearScreen();
    EXPECT_EQ(display.liveObjects, 0) << "every DirectDraw object is released";
  }
  // Debug output of `action` (it goes to stderr without a board).
  template <class Action>
  std::string debugOutputOf(Action action) {
    ::testing::internal::CaptureStderr();
    action();
    return ::testing::internal::GetCapturedStderr();
  }

  FakeDisplay display;
  std::vector<DWORD> pauses;
  std::vector<std::string> messageBoxes;
  overlay::OverlayState state{nullptr, services()};
};

}  // namespace overlay_test
