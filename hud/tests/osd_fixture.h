// The on-screen display on the fake display controller with RidEvu's own pictures,
// and a timer that only records whether it runs.
#pragma once
#include <gtest/gtest.h>

#include "fake_display.h"
#include "osd_display.h"
#include "overlay/overlay_position.h"

namespace hud_test {

struct RecordedTimer {
  bool running = false;
  int starts = 0;
};

class OsdTest : public ::testing::Test {
 protected:
  overlay::OverlayServices services() {
    return {[this](LPDIRECTDRAW* out) { return display.Create(out); }, [](DWORD) {}, [](const char*) {}};
  }
  hud::OsdTimer timerControl() {
    return {[this] { timer.running = true, ++timer.starts; }, [this] { timer.running = false; }};
  }
  // Width of the picture on screen, 0 when nothing is shown. The items differ in width.
  int shownWidth() const { return overlay.Displayed() ? display.lastOverlay().width : 0; }
  // The last picture shown went to the item's place.
  bool sameItemPlace(int item) const {
    const auto& u = display.updates.back();
    POINT at = overlay::OverlayPosition(item);
    return u.dest && u.dest->left == at.x && u.dest->top == at.y;
  }

  overlay_test::FakeDisplay display;
  RecordedTimer timer;
  overlay::OverlayState overlay{nullptr, services()};
  hud::COsdDisplay osd{nullptr, overlay, timerControl()};
};

inline constexpr int kMuteWidth = 80;
inline constexpr int kTelMuteWidth = 148;
inline constexpr int kDualMuteWidth = 140;
inline constexpr int kPopWidth = 60;
inline constexpr int kVolumeWidth = 150;

}  // namespace hud_test
