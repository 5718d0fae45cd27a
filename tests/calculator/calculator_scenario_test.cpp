// The calculator on a booted board, opened from the shell's utility menu by touch: keys
// touched as a driver would, the display read back at its digit cells.
#include <initializer_list>
#include <string>
#include <utility>

#include "shell_program_fixture.h"

namespace {

using zel::testing::Screen;
using zel::testing::ShellProgramFixture;

// Drives the calculator program on a board by touching key positions and sending key codes, then
// judges the result from pixels, the foreground window and the process list. The fixture installs
// the calculator and the navigation program, and each test then opens the calculator from the
// shell or has the shell restore it. Key names become taps through one table, and expected text
// becomes a row of fixed cells compared by colour. Waits return a screen whose nonzero width the
// tests take as success, so it is checked before the pixels are.
constexpr const char* kCalculator = "\\ResidentFlash\\App\\RidEdiruzO2.exe";
constexpr const char* kClass = "ZEL_CALCULATOR";
constexpr uint32_t kPanel = 0x12221E;    // the display panel
constexpr uint32_t kSegment = 0x96FFC4;  // the digits' strokes
constexpr uint32_t kWhite = 0xFFFFFF;

// Key centres on the keypad.
const std::pair<const char*, std::pair<int, int>> kKeys[] = {
    {"7", {286, 71}},  {"8", {338, 71}},  {"9", {390, 71}},   {"/", {442, 71}},     {"4", {286, 111}},
    {"5", {338, 111}}, {"6", {390, 111}}, {"*", {442, 111}},  {"1", {286, 151}},    {"2", {338, 151}},
    {"3", {390, 151}}, {"-", {442, 151}}, {"0", {286, 191}},  {"+/-", {338, 191}},  {".", {390, 191}},
    {"+", {442, 191}}, {"C", {37, 191}},  {"MS", {150, 235}}, {"SQRT", {268, 242}}, {"=", {437, 242}},
};

// Character i of n in the display line.
int cellX(int i, int n) { return 242 - 15 * (n - i); }

// Holds what the tests share: installing the two programs, opening the calculator, touching keys
// by label and waiting for a display pattern.
class CalculatorScenario : public ShellProgramFixture {
 protected:
  void SetUp() override {
    ShellProgramFixture::SetUp();
    // A fatal failure in the base set-up returns only from that function, so it has to be looked
    // for here before installing anything.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(install("RidEdiruzO2", kCalculator));
    // The tests that send key 198 need a navigation program to switch to, and others check that it
    // was not started.
    ASSERT_TRUE(install("igopna", "\\ResidentFlash\\IGO\\igopna.exe"));
  }

  void openCalculator() {
    bootShell();
    openUtilityEntry(0, kClass);
    // A single drawn cell at the right edge marks the calculator as ready for touches.
    ASSERT_TRUE(shows({"0"}).width);
  }

  // Labels are compared as text with kKeys, so a name must be spelled exactly as in the table to
  // produce a tap.
  void touch(std::initializer_list<const char*> keys) {
    for (const char* name : keys)
      for (const auto& [label, at] : kKeys)
        if (std::string(label) == name) tap(at.first, at.second);
  }

  // The screen once the display line holds exactly `cells` (each a digit drawn, or "" for
  // an empty cell), right-aligned.
  Screen shows(std::initializer_list<const char*> cells) {
    return waitScreen([&](const Screen& s) {
      // The count fixes the layout: cells are 15 pixels apart and end at a fixed right edge, so
      // with n = 2 they start at x = 212 and 227, and the cell at 197 must be bare panel.
      const int n = static_cast<int>(cells.size());
      // The cell left of the text is empty.
      if (s.count(cellX(-1, n), 121, 14, 15, kPanel) != 14 * 15) return false;
      int i = 0;
      for (const char* c : cells) {
        // Only whether strokes are present is compared, not which character they form; tests that
        // care about the shape compare cut-out cells.
        const bool drawn = s.count(cellX(i, n), 121, 14, 15, kSegment) > 0;
        if (drawn != (*c != '\0')) return false;
        ++i;
      }
      return true;
    });
  }
  std::vector<uint32_t> cell(const Screen& s, int i, int n) { return s.cut(cellX(i, n), 121, 14, 15); }
};

// 5 + 3 gives 8, and the second "=" adds the 3 once more for 11. The extra cell is what tells the
// new result from the old one.
TEST_F(CalculatorScenario, RepeatedEqualsAddsTheLastOperandAgain) {
  openCalculator();
  touch({"5", "+", "3", "="});
  const Screen eight = shows({"8"});
  ASSERT_TRUE(eight.width);
  touch({"="});
  const Screen eleven = shows({"1", "1"});
  ASSERT_TRUE(eleven.width);
  // Both ones are the same picture, and not the eight.
  EXPECT_EQ(cell(eleven, 0, 2), cell(eleven, 1, 2));
  // Both pictures come from the same place, x = 227, so a difference can only be in the character
  // drawn.
  EXPECT_NE(cell(eleven, 1, 2), cell(eight, 0, 1));
  EXPECT_EQ(zel({"ps"}).out.find("igopna"), std::string::npos);
}

// 99999999 squared is 9999999800000001, which rounds up to 1.000000e+16 at six decimals.
TEST_F(CalculatorScenario, LongProductInExponentForm) {
  openCalculator();
  touch({"9", "9", "9", "9", "9", "9", "9", "9", "*", "9", "9", "9", "9", "9", "9", "9", "9", "="});
  // 1.000000e+16: twelve characters, the point and the sign drawn too.
  const Screen shot = shows({"1", ".", "0", "0", "0", "0", "0", "0", "e", "+", "1", "6"});
  ASSERT_TRUE(shot.width);
  // Cells 0 and 10 both hold a "1", the leading digit and the first digit of the exponent.
  EXPECT_EQ(cell(shot, 0, 12), cell(shot, 10, 12));
  EXPECT_NE(cell(shot, 8, 12), cell(shot, 9, 12));
}

TEST_F(CalculatorScenario, DivisionByZeroShowsItsNoticeAndClearsTheMemory) {
  openCalculator();
  touch({"7", "MS"});
  // Any pixel that is not panel colour in the indicator's area means that the memory is in use.
  const Screen held = waitScreen([](const Screen& s) { return s.count(24, 73, 14, 18, kPanel) < 14 * 18; });
  ASSERT_TRUE(held.width) << "no memory indicator";
  touch({"C", "8", "/", "0", "="});
  // The notice is looked for in x 61 to 212, which ends left of the last digit cell at 227, so
  // both can be checked on one picture.
  const Screen shot = waitScreen([](const Screen& s) { return s.count(61, 121, 152, 15, kWhite) > 0; });
  ASSERT_TRUE(shot.width) << "no notice";
  EXPECT_GT(shot.count(227, 121, 14, 15, kSegment), 0);    // the "0"
  EXPECT_EQ(shot.count(24, 73, 14, 18, kPanel), 14 * 18);  // memory gone
  // The next key clears the notice; the calculation starts afresh.
  touch({"2"});
  const Screen next = shows({"2"});
  ASSERT_TRUE(next.width);
  EXPECT_EQ(next.count(61, 121, 152, 15, kWhite), 0);
}

// The root of 9 first proves that the key works; then 4 is negated so that the same key gets -4.
TEST_F(CalculatorScenario, SquareRootOfANegativeNumberIsInvalid) {
  openCalculator();
  touch({"9", "SQRT"});
  ASSERT_TRUE(shows({"3"}).width);
  touch({"C", "4", "+/-", "SQRT"});
  const Screen shot = waitScreen([](const Screen& s) { return s.count(69, 115, 135, 27, kWhite) > 0; });
  ASSERT_TRUE(shot.width) << "no INVALID";
  EXPECT_GT(shot.count(227, 121, 14, 15, kSegment), 0);
}

TEST_F(CalculatorScenario, BackArrowEndsTheProgramAndTheShellComesBack) {
  openCalculator();
  tap(461, 18);
  ASSERT_EQ(zel({"wait", "--gone", kClass}).exitCode, 0);
  // The window can vanish before its process has ended, so the exit code is waited for separately.
  EXPECT_TRUE(waitForPs(
      [](const std::string& ps) { return ps.find("RidEdiruzO2.exe ended exit=0") != std::string::npos; }, 15000, true));
  EXPECT_TRUE(waitScreen([&](const Screen&) { return foregroundClass() == "ZEV_OZUZMENU"; }).width);
}

TEST_F(CalculatorScenario, CloseKeyEndsTheProgramWithoutStartingNavigation) {
  openCalculator();
  keyTo(kClass, 194);
  ASSERT_EQ(zel({"wait", "--gone", kClass}).exitCode, 0);
  // Something that must not happen cannot be waited for, so a wrongly started navigation gets half
  // a second to appear.
  pause(500);
  EXPECT_EQ(zel({"ps", "--all"}).out.find("igopna"), std::string::npos);
}

TEST_F(CalculatorScenario, NaviKeyFlipsToNavigationAndBack) {
  openCalculator();
  keyTo(kClass, 198);
  ASSERT_EQ(zel({"wait", "--window", "iGO 2006"}).exitCode, 0);
  EXPECT_TRUE(waitScreen([&](const Screen&) { return foregroundClass() == "iGO 2006"; }).width);
  // The second key also goes to the calculator's window, although navigation is in front by now.
  keyTo(kClass, 198);
  EXPECT_TRUE(waitScreen([&](const Screen&) { return foregroundClass() == kClass; }).width);
  EXPECT_TRUE(shows({"0"}).width);
}

TEST_F(CalculatorScenario, TheShellBringsItBackByTheLastApplication) {
  // Written before the boot, because the shell is expected to open the calculator by itself,
  // without a touch on the menu.
  writeLastApp(7);
  bootShell();
  ASSERT_EQ(zel({"wait", "--window", kClass}).exitCode, 0);
  EXPECT_TRUE(shows({"0"}).width);
}

TEST_F(CalculatorScenario, ASecondStartBringsTheFirstForwardAndEnds) {
  openCalculator();
  keyTo(kClass, 198);
  ASSERT_TRUE(waitScreen([&](const Screen&) { return foregroundClass() == "iGO 2006"; }).width);
  const unsigned second = start(kCalculator);
  ASSERT_NE(second, 0u);
  // 4294967295 is -1 read as an unsigned 32-bit exit code. The process id in front ties the line
  // to the second start and not to the first.
  EXPECT_TRUE(waitForPs(
      [&](const std::string& ps) {
        return ps.find(std::to_string(second) + " RidEdiruzO2.exe ended exit=4294967295") != std::string::npos;
      },
      15000, true));
  EXPECT_TRUE(waitScreen([&](const Screen&) { return foregroundClass() == kClass; }).width);
  EXPECT_EQ(zel({"ps"}).out.find(std::to_string(second) + " "), std::string::npos);
}

}  // namespace
