/*
 * Enters the RDS settings screen on a chosen page, touches options or sends keys, and compares the
 * recorded link messages and drawn pictures with fixed lists. The fake host stands between the
 * shell and the device: messages land in its command list, and paint returns what was drawn. Pages
 * one and two send plain key values, while page three sends a radio area as a configuration
 * message followed by a request.
 */
#include <gtest/gtest.h>

#include "fake_host.h"
#include "shell_constants.h"

namespace {

using namespace homeshell;

constexpr POINT kTab1{330, 245}, kTab3{440, 245};
// The centre of each option, left then right per row.
constexpr POINT kOptions[8] = {{160, 85},  {270, 85},  {160, 130}, {270, 130},
                               {160, 175}, {270, 175}, {160, 220}, {270, 220}};

class RdsScreenTest : public ShellTest {
 protected:
  // The page is set before the settings button runs, because entering the screen picks its
  // background from it. Whatever the entry sent is dropped, so a test sees its own messages alone.
  void open(int page) {
    shell.m_rds.m_iRdsPage = page;
    shell.GoScreen(SCR_SETUP, IDB_SETUP_BG);
    shell.RunAction(3);
    host.commands.clear();
  }
  // A message that is not a key command fails the test here, yet its value still joins the list.
  std::vector<int32_t> keyValues() const {
    std::vector<int32_t> values;
    for (const LinkMessage& m : host.commands) {
      EXPECT_EQ(m.command, LINK_CMD_KEY);
      values.push_back(m.value);
    }
    return values;
  }
};

TEST_F(RdsScreenTest, OptionsSendTheirKeyValues) {
  // Page two does not count upwards: its first row sends 20 and 21, and its third row sends 14
  // before 13.
  for (auto [page, values] : {std::pair{1, std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}},
                              std::pair{2, std::vector<int32_t>{20, 21, 11, 12, 14, 13, 15, 16}}}) {
    open(page);
    for (POINT option : kOptions) touch(option.x, option.y);
    EXPECT_EQ(keyValues(), values) << "page " << page;
  }
}

TEST_F(RdsScreenTest, EachRowLightsTheReportedOption) {
  open(1);
  // An option lights at x 129 on the left or 237 on the right.
  shell.m_rds.m_bTaAlarm = true;
  shell.m_rds.m_bRegOn = true;
  EXPECT_EQ(paint(), (std::vector<Drawn>{
                         {IDB_RDS1_BG, 0, 0}, {207, 237, 72}, {203, 129, 116}, {202, 129, 161}, {182, 129, 205}}));
  open(2);
  shell.m_rds.m_bMaskAll = true;
  shell.m_rds.m_bDxLocal = true;
  shell.m_iRow = 4;
  EXPECT_EQ(
      paint(),
      (std::vector<Drawn>{
          {IDB_RDS2_BG, 0, 0}, {317, 16, 205}, {197, 237, 72}, {199, 237, 116}, {206, 237, 161}, {212, 129, 205}}));
}

TEST_F(RdsScreenTest, PageThreeThroughItsTabSendsNothingAndLightsTheArea) {
  open(1);
  touch(kTab3.x, kTab3.y);
  EXPECT_EQ(shell.m_iBgBmp, IDB_RDS3_BG);
  EXPECT_TRUE(host.commands.empty());
  shell.m_rds.m_iRadioArea = 2;
  EXPECT_EQ(paint(), (std::vector<Drawn>{{IDB_RDS3_BG, 0, 0}, {290, 199, 145}}));
  shell.m_rds.m_iRadioArea = 7;  // no area of the four
  EXPECT_EQ(paint().size(), 1u);
  touch(kTab3.x, kTab3.y);  // its own tab enters it again
  EXPECT_EQ(shell.m_iScreen, SCR_RDS);
  touch(kTab1.x, kTab1.y);
  EXPECT_EQ(shell.m_iBgBmp, IDB_RDS1_BG);
}

TEST_F(RdsScreenTest, AreaSendsItsConfigurationThenAsksForIt) {
  open(3);
  // The data byte carries the area in its high half and this value in its low half: area 1 gives 1
  // * 16 + 3 = 0x13. The message value is 6 plus the area, here 7.
  shell.m_rds.m_iAreaLow = 3;
  touch(380, 85);  // USA
  ASSERT_EQ(host.commands.size(), 2u);
  EXPECT_EQ(host.commands[0].command, LINK_CMD_PRESET);
  EXPECT_EQ(host.commands[0].value, 7);
  EXPECT_EQ(host.commands[0].length, 1);
  EXPECT_EQ(host.commands[0].data[0], 0x13);
  EXPECT_EQ(host.commands[1].command, LINK_CMD_AUDIO);
  EXPECT_EQ(host.commands[1].value, 15);
}

// The area reported before the key, the key pressed, and the area expected in the message.
struct AreaKey {
  int area;
  int key;
  int sentArea;
};
class AreaKeys : public RdsScreenTest, public ::testing::WithParamInterface<AreaKey> {};
TEST_P(AreaKeys, MoveFromTheReportedAreaAndSendAtOnce) {
  open(3);
  // The first arrow just brings up the cursor, so the key under test is the second one.
  shell.OnKeyCode(KEY_DOWN);  // the key cursor
  EXPECT_TRUE(host.commands.empty());
  shell.m_rds.m_iRadioArea = GetParam().area;
  shell.OnKeyCode(GetParam().key);
  ASSERT_EQ(host.commands.size(), 2u);
  EXPECT_EQ(host.commands[0].value, 6 + GetParam().sentArea);
  EXPECT_EQ(host.commands[0].data[0], GetParam().sentArea * 16);
}
// Left and right move by one and up and down by two, wrapping within four: 1 up is 3, 2 down is 0.
// A reported area outside 0 to 3 counts as 0, so 15 with right sends 1.
INSTANTIATE_TEST_SUITE_P(Rds, AreaKeys,
                         ::testing::Values(AreaKey{0, KEY_LEFT, 3}, AreaKey{3, KEY_RIGHT, 0}, AreaKey{1, KEY_UP, 3},
                                           AreaKey{2, KEY_DOWN, 0}, AreaKey{1, KEY_ENTER, 1}, AreaKey{15, KEY_RIGHT, 1},
                                           AreaKey{9, KEY_ENTER, 0}));

// The first arrow selects row 1 even when it points up, and the next one wraps to row 4. Right
// there sends 8, left on row 1 sends 1, and ENTER adds nothing.
TEST_F(RdsScreenTest, KeysRunTheRowsOptions) {
  open(1);
  shell.OnKeyCode(KEY_UP);  // row 1
  shell.OnKeyCode(KEY_UP);  // row 4
  shell.OnKeyCode(KEY_RIGHT);
  shell.OnKeyCode(KEY_DOWN);  // row 1
  shell.OnKeyCode(KEY_LEFT);
  shell.OnKeyCode(KEY_ENTER);
  EXPECT_EQ(keyValues(), (std::vector<int32_t>{8, 1}));
}

}  // namespace
