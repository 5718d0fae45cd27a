// The board's system boxes: message boxes answered by their button, calibration by
// its targets, and the boxes of a process that went.
#include <gtest/gtest.h>

#include "wm/system_boxes.h"

namespace {

using zel::wm::BoxRequest;
using zel::wm::Point;
using zel::wm::SystemBoxes;
using zel::wm::TouchAction;

struct Answer {
  uint64_t clientId;
  uint32_t result;
};

class SystemBoxesTest : public ::testing::Test {
 protected:
  // The callback records into `answers`, which is declared later; that works because it runs only
  // when a box is answered, not during construction.
  SystemBoxes boxes{[this](const BoxRequest& r, uint32_t result) { answers.push_back({r.clientId, result}); }};
  std::vector<Answer> answers;

  uint64_t open(uint64_t clientId, uint32_t type = 0, uint32_t pid = 10) {
    BoxRequest r;
    r.pid = pid;
    r.clientId = clientId;
    r.caption = "Player";
    r.text = "Disc error";
    r.type = type;
    return boxes.open(r);
  }
  void tap(Point p) {
    boxes.touch(TouchAction::Down, p);
    boxes.touch(TouchAction::Up, p);
  }
};

// The middle of the message box's button, which spans 195,169 to 285,199 on the screen.
constexpr Point kOk{240, 184};

TEST_F(SystemBoxesTest, TouchingTheButtonAnswersOnlyAPressThatEndsOnIt) {
  open(7);
  struct Case {
    Point down, up;
    bool answered;
  };
  const Case cases[] = {
      {{10, 10}, {10, 10}, false},  // beside the box
      {{240, 100}, kOk, false},     // pressed on the text, let go on the button
      {kOk, {10, 10}, false},       // pressed on the button, slid off
      {kOk, kOk, true},
  };
  // The cases share one box, so each unanswered one must leave it unpressed for the next, and the
  // answering case has to come last.
  for (const Case& c : cases) {
    boxes.touch(TouchAction::Down, c.down);
    boxes.touch(TouchAction::Move, c.up);
    boxes.touch(TouchAction::Up, c.up);
    EXPECT_EQ(!answers.empty(), c.answered) << c.down.x << "," << c.down.y << " -> " << c.up.x << "," << c.up.y;
  }
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].clientId, 7u);
  EXPECT_EQ(answers[0].result, 1u);  // IDOK
  EXPECT_TRUE(boxes.empty());
}

TEST_F(SystemBoxesTest, TheTopmostBoxIsAnsweredFirstAndAYesNoBoxSaysYes) {
  open(1);
  open(2, 0x04 /* MB_YESNO */);
  // Id 0 picks the topmost box, so the second one opened is answered first; the third call finds
  // none left.
  ASSERT_TRUE(boxes.answer(0));
  ASSERT_TRUE(boxes.answer(0));
  EXPECT_FALSE(boxes.answer(0));
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].clientId, 2u);
  EXPECT_EQ(answers[0].result, 6u);  // IDYES
  EXPECT_EQ(answers[1].clientId, 1u);
}

TEST_F(SystemBoxesTest, ABoxIsAnsweredByItsIdAndABoxOfAProcessThatWentIsClosedUnanswered) {
  uint64_t first = open(1, 0, 10);
  open(2, 0, 20);
  // An id that was not handed out must leave both boxes standing.
  EXPECT_FALSE(boxes.answer(first + 100));
  ASSERT_TRUE(boxes.answer(first));
  boxes.closeProcess(20);
  EXPECT_TRUE(boxes.empty());
  // Just the first box reported; closing process 20 removed the other without a callback.
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].clientId, 1u);
}

TEST_F(SystemBoxesTest, CalibrationEndsOnceEveryTargetWasTouchedNearItAndCoversTheScreen) {
  BoxRequest r;
  r.clientId = 9;
  r.calibration = true;
  boxes.open(r);
  ASSERT_EQ(boxes.layers().size(), 1u);
  EXPECT_EQ(boxes.layers()[0].screen.width(), 480);
  EXPECT_EQ(boxes.layers()[0].screen.height(), 272);
  // Stops one short of the last target to show that no answer comes before all are touched.
  for (int i = 0; i < SystemBoxes::kCalibrationTargets - 1; ++i) {
    Point t = zel::wm::calibrationTarget(i);
    // The miss is 200 pixels sideways, to whichever side stays on screen: 240 becomes 440, 60
    // becomes 260 and 420 becomes 220. All are far beyond the reach of 24.
    tap({t.x + 200 > 479 ? t.x - 200 : t.x + 200, t.y});  // far from the cross: no point
    // Five pixels off on each axis is still within reach, so this one counts.
    tap({t.x + 5, t.y - 5});
  }
  EXPECT_TRUE(answers.empty());
  tap(zel::wm::calibrationTarget(SystemBoxes::kCalibrationTargets - 1));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].result, 1u);
}

TEST_F(SystemBoxesTest, TouchActionsAreParsedByName) {
  EXPECT_EQ(zel::wm::parseTouchAction("down"), TouchAction::Down);
  EXPECT_EQ(zel::wm::parseTouchAction("move"), TouchAction::Move);
  EXPECT_EQ(zel::wm::parseTouchAction("up"), TouchAction::Up);
  // Names are compared exactly, so a capital letter is refused.
  EXPECT_FALSE(zel::wm::parseTouchAction("Down"));
  EXPECT_FALSE(zel::wm::parseTouchAction(""));
}

}  // namespace
