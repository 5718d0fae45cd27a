/*
 * Drives the calculator's screen logic with touches at key centres and with hardware key codes,
 * while the real engine does the arithmetic. Recording fakes take the place of the window, the
 * navigation host and the canvas, and the tests compare what these recorded. A frame exists only
 * when a test calls paint or Compose, and composing one uses up a pending notice.
 */
#include "calc_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout.h"
#include "navitoggle/recording_navi_host.h"
#include "skin/recording_dialog_host.h"

namespace {

using namespace calculator;

// The defaulted comparison lets a whole frame be checked as one vector, drawing order included.
struct Drawn {
  int bitmap, x, y;
  bool operator==(const Drawn&) const = default;
};

// One object plays both host roles, which is why the fixture passes it to the screen twice.
struct FakeHost : skin::RecordingDialogHost, navitoggle::RecordingNaviHost {};

struct FakeCanvas : CalcCanvas {
  bool hasBackground = true;
  std::vector<Drawn> pictures;
  std::vector<CalcNotice> notices;
  bool DrawPicture(int bitmap, int x, int y) override {
    // Only the background can fail, and a refused picture is not recorded.
    if (bitmap == IDB_CALC_BG && !hasBackground) return false;
    pictures.push_back({bitmap, x, y});
    return true;
  }
  void DrawNotice(CalcNotice notice) override { notices.push_back(notice); }
};

// Key codes double as indexes into kCalcButtons.
POINT centreOf(int key) {
  const Rect& r = kCalcButtons[key].rect;
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class CalcScreenTest : public ::testing::Test {
 protected:
  void touch(std::initializer_list<int> keys) {
    for (int key : keys) screen.OnTouchDown(centreOf(key));
  }
  FakeCanvas paint() {
    FakeCanvas canvas;
    EXPECT_TRUE(screen.Compose(canvas));
    return canvas;
  }

  // Must stay declared before screen, which is constructed with references to it.
  FakeHost host;
  CCalcScreen screen{host, host};
};

TEST_F(CalcScreenTest, EveryKeyShowsItsPressedPictureAtItsCorner) {
  // Relies on the codes from KEY_7 to KEY_EQUALS being contiguous. The engine carries its state
  // from key to key, but only the pressed pictures are checked.
  for (int key = KEY_7; key <= KEY_EQUALS; ++key) {
    host.pressed.clear();
    screen.OnTouchDown(centreOf(key));
    const Button& button = kCalcButtons[key];
    EXPECT_EQ(host.pressed, (std::vector<skin::PressedAt>{{button.pressed, button.rect.left, button.rect.top}})) << key;
  }
  EXPECT_EQ(host.closed, 0);
}

TEST_F(CalcScreenTest, TouchedKeysCalculateAndRedraw) {
  touch({KEY_5, KEY_PLUS, KEY_3, KEY_EQUALS});
  EXPECT_EQ(screen.Engine().Display(), "8");
  EXPECT_EQ(host.invalidated, 4);
  // A second equals repeats the last operation: 8 + 3 = 11.
  touch({KEY_EQUALS});
  EXPECT_EQ(screen.Engine().Display(), "11");
  touch({KEY_C, KEY_SQRT, KEY_9, KEY_SQRT});
  EXPECT_EQ(screen.Engine().Display(), "3");
}

TEST_F(CalcScreenTest, AKeyThatChangesNothingLeavesItsPressedPictureUp) {
  touch({KEY_0});
  EXPECT_EQ(host.pressed.size(), 1u);
  EXPECT_EQ(host.invalidated, 0);
}

TEST_F(CalcScreenTest, TouchesOffTheKeysDoNothing) {
  screen.OnTouchDown(POINT{240, 20});
  screen.OnTouchDown(POINT{308, 60});  // the right edge of 7 and the gap to 8
  EXPECT_TRUE(host.pressed.empty());
  EXPECT_EQ(host.invalidated, 0);
}

TEST_F(CalcScreenTest, BackArrowAndCloseKeyCloseWithoutStartingNavigation) {
  touch({KEY_BACK});
  EXPECT_EQ(host.pressed, (std::vector<skin::PressedAt>{{130, 445, 2}}));
  EXPECT_EQ(host.closed, 1);
  screen.OnKeyCode(KEY_CLOSE);
  // The count runs on from the back arrow's 1.
  EXPECT_EQ(host.closed, 2);
  EXPECT_TRUE(host.started.empty());
  EXPECT_FALSE(screen.NavigationShown());
}

TEST_F(CalcScreenTest, NaviKeyStartsNavigationThenBringsTheCalculatorBack) {
  screen.OnKeyCode(navitoggle::KEY_NAVI);
  // The screen supplies only the part from \IGO onwards; the storage folder in front is added
  // outside it.
  EXPECT_EQ(host.started, std::vector<std::string>{"\\ResidentFlash\\IGO\\igopna.exe"});
  screen.OnKeyCode(navitoggle::KEY_NAVI);
  EXPECT_EQ(host.raised, std::vector<std::string>{"ZEL_CALCULATOR"});
  screen.OnKeyCode(37);  // other keys are the dialog's
  EXPECT_EQ(host.started.size(), 1u);
  EXPECT_EQ(host.closed, 0);
}

TEST_F(CalcScreenTest, TheDisplayIsRightAlignedInDigitPictures) {
  touch({KEY_POINT, KEY_5, KEY_MS});
  const FakeCanvas canvas = paint();
  EXPECT_EQ(canvas.pictures,
            (std::vector<Drawn>{
                {IDB_CALC_BG, 0, 0}, {IDB_MEMORY_M, 24, 73}, {189, 197, 121}, {199, 212, 121}, {194, 227, 121}}));
  EXPECT_TRUE(canvas.notices.empty());
}

TEST_F(CalcScreenTest, ExponentFormUsesItsLetterAndSignPictures) {
  // Equals straight after the operator uses the display as second operand, and the next equals
  // multiplies again, which gives 12345678 cubed.
  touch({KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_MULTIPLY, KEY_EQUALS, KEY_EQUALS});
  ASSERT_EQ(screen.Engine().Display(), "1.881676e+21");
  const FakeCanvas canvas = paint();
  // The background plus twelve characters. Character i is therefore picture i + 1: the "e" at
  // index 8 is picture 9, four slots from the right, at 242 - 60 = 182.
  ASSERT_EQ(canvas.pictures.size(), 13u);
  EXPECT_EQ(canvas.pictures[1], (Drawn{190, 62, 121}));
  EXPECT_EQ(canvas.pictures[9], (Drawn{200, 182, 121}));
  EXPECT_EQ(canvas.pictures[10], (Drawn{204, 197, 121}));
  EXPECT_EQ(canvas.pictures[12], (Drawn{190, 227, 121}));
}

TEST_F(CalcScreenTest, DivisionByZeroIsAnnouncedWithTheMemoryGone) {
  touch({KEY_7, KEY_MS, KEY_CE, KEY_8, KEY_DIVIDE, KEY_0, KEY_EQUALS});
  const FakeCanvas canvas = paint();
  EXPECT_EQ(canvas.notices, std::vector<CalcNotice>{CalcNotice::DivideByZero});
  // No memory picture between background and "0": the division wiped the stored 7 before the
  // indicator was drawn.
  EXPECT_EQ(canvas.pictures, (std::vector<Drawn>{{IDB_CALC_BG, 0, 0}, {189, 227, 121}}));
  // The first frame took the notice, so the second has none.
  EXPECT_TRUE(paint().notices.empty());
}

TEST_F(CalcScreenTest, SquareRootOfANegativeNumberIsInvalid) {
  touch({KEY_4, KEY_SIGN, KEY_SQRT});
  const FakeCanvas canvas = paint();
  EXPECT_EQ(canvas.notices, std::vector<CalcNotice>{CalcNotice::Invalid});
  EXPECT_EQ(canvas.pictures.back(), (Drawn{189, 227, 121}));
}

TEST_F(CalcScreenTest, AMissingBackgroundDrawsNothingAndIsReportedOnce) {
  FakeCanvas canvas;
  canvas.hasBackground = false;
  // Turns the memory indicator on, so a frame that went on without its background would record a
  // picture.
  touch({KEY_MS});
  EXPECT_FALSE(screen.Compose(canvas));
  EXPECT_TRUE(canvas.pictures.empty());
  screen.ReportMissingBackground();
  EXPECT_FALSE(screen.Compose(canvas));
  screen.ReportMissingBackground();
  EXPECT_EQ(host.messages, std::vector<std::string>{"bmp load error !"});
}

}  // namespace
