/*
 * Exercises the three pages of the sound settings screen with touches, keys and timers fired by
 * hand. Levels change in the shell's sound state first, and the tests then compare what reached
 * the fake host as command, value and data bytes. Held buttons step a level through a first timer
 * and a repeat timer and send it on release, and bass and treble are then sent again until a
 * status arrives. The paint tests set that state directly and check picture numbers and positions.
 */
#include <gtest/gtest.h>

#include "fake_host.h"
#include "shell_constants.h"

namespace {

using namespace homeshell;

constexpr POINT kBassDown{130, 80}, kBassUp{430, 80}, kTrebleUp{430, 120}, kBalanceDown{130, 165};
constexpr POINT kTaDown{120, 200}, kTaUp{420, 200}, kFlat{140, 90};
constexpr POINT kTab1{330, 245}, kTab2{390, 245}, kTab3{440, 245};

class SoundScreenTest : public ShellTest {
 protected:
  // The page must be set before the settings button opens the screen, and clearing the commands
  // afterwards removes what the entry sent.
  void open(int page) {
    shell.m_sound.m_iSoundPage = page;
    shell.GoScreen(SCR_SETUP, IDB_SETUP_BG);
    shell.RunAction(0);
    host.commands.clear();
  }
  // The command words and values sent, and each one's data bytes.
  struct Sent {
    int32_t command, value;
    std::vector<uint8_t> data;
    // The defaulted comparison covers command, value and data bytes, which lets whole message
    // lists be compared in one expectation.
    bool operator==(const Sent&) const = default;
  };
  // Flattens the recorded messages into comparable values. A negative length counts as no data,
  // since it would otherwise put the end of the copied range before its start.
  std::vector<Sent> sent() const {
    std::vector<Sent> out;
    for (const LinkMessage& m : host.commands)
      out.push_back({m.command, m.value, std::vector<uint8_t>(m.data, m.data + std::max(0, m.length))});
    return out;
  }
  // Walks the timer ids from the up repeat to the down first one, both included, so it relies on
  // the hold timers having neighbouring numbers.
  bool holdTimersStopped() const {
    for (UINT id = TIMER_HOLD_UP_REPEAT; id <= TIMER_HOLD_DOWN_FIRST; ++id)
      if (host.timerRuns(id)) return false;
    return true;
  }
  // Feeds in a nine-byte audio status record, the answer that ends the repeated sending of a tone
  // level.
  void receiveAudioStatus() { shell.OnLinkRecord(LinkFrame(0, 1, std::vector<uint8_t>(9, 5))); }
};

// Bass moves by 2: the press gives 2, the first timer 4, and the repeats 6, 8 and 10, where it
// stays. The first timer runs once, after 450 ms, and hands over to a repeat every 90 ms.
TEST_F(SoundScreenTest, HoldingBassUpFromZeroStepsThenSendsTheLevelReachedOnce) {
  open(2);
  shell.m_sound.m_iBass = 0;
  shell.OnTouchDown(kBassUp);
  EXPECT_EQ(shell.m_sound.m_iBass, 2);
  EXPECT_EQ(host.timers[TIMER_HOLD_UP_FIRST], 450u);
  fire(TIMER_HOLD_UP_FIRST);
  EXPECT_EQ(shell.m_sound.m_iBass, 4);
  EXPECT_FALSE(host.timerRuns(TIMER_HOLD_UP_FIRST));
  EXPECT_EQ(host.timers[TIMER_HOLD_UP_REPEAT], 90u);
  for (int expected : {6, 8, 10, 10, 10}) {
    fire(TIMER_HOLD_UP_REPEAT);
    EXPECT_EQ(shell.m_sound.m_iBass, expected);
  }
  // Nothing goes out while the finger is down, so a long hold costs one message with the final
  // level instead of one for every step.
  EXPECT_TRUE(host.commands.empty());

  shell.OnTouchUp(kBassUp);
  // Tone levels travel as four bytes, lowest first, so 10 becomes 10, 0, 0, 0.
  EXPECT_EQ(sent(), (std::vector<Sent>{{LINK_CMD_AUDIO, 7, {10, 0, 0, 0}}}));
  EXPECT_TRUE(holdTimersStopped());
  EXPECT_EQ(shell.m_ptHold.x, 0);
  EXPECT_EQ(shell.m_ptHold.y, 0);
  EXPECT_EQ(host.timers[TIMER_TONE_RESEND], 500u);
}

// Balance moves by 1 and has its own shorter periods, 250 ms and then 60 ms.
TEST_F(SoundScreenTest, HoldingBalanceDownReachesMinusTenAndStays) {
  open(2);
  shell.OnTouchDown(kBalanceDown);
  EXPECT_EQ(shell.m_sound.m_iBalance, -1);
  EXPECT_EQ(host.timers[TIMER_HOLD_DOWN_FIRST], 250u);
  fire(TIMER_HOLD_DOWN_FIRST);
  EXPECT_EQ(host.timers[TIMER_HOLD_DOWN_REPEAT], 60u);
  // Twelve repeats are more than the scale has left below -1, so the level must stop at -10 rather
  // than run on.
  for (int i = 0; i < 12; ++i) fire(TIMER_HOLD_DOWN_REPEAT);
  EXPECT_EQ(shell.m_sound.m_iBalance, -10);
  shell.OnTouchUp(kBalanceDown);
  // The same four-byte form in two's complement: -10 is 0xFFFFFFF6, sent as F6 FF FF FF.
  EXPECT_EQ(sent(), (std::vector<Sent>{{LINK_CMD_AUDIO, 9, {0xF6, 0xFF, 0xFF, 0xFF}}}));
  EXPECT_FALSE(host.timerRuns(TIMER_TONE_RESEND));  // balance is not repeated
}

TEST_F(SoundScreenTest, ToneResendRepeatsExactlyTheTrebleSentUntilAStatusArrives) {
  open(2);
  shell.m_sound.m_iTreble = 0;
  touch(kTrebleUp.x, kTrebleUp.y);
  fire(TIMER_TONE_RESEND);
  fire(TIMER_TONE_RESEND);
  // One step up from 0 gives treble 2. The touch sends it once and two timer ticks send it twice
  // more, hence three equal messages.
  const Sent treble{LINK_CMD_AUDIO, 8, {2, 0, 0, 0}};
  EXPECT_EQ(sent(), (std::vector<Sent>{treble, treble, treble}));
  // After the status the next tick must stop the timer without sending, so the count stays at
  // three.
  receiveAudioStatus();
  fire(TIMER_TONE_RESEND);
  EXPECT_FALSE(host.timerRuns(TIMER_TONE_RESEND));
  EXPECT_EQ(sent().size(), 3u);
}

// A pending resend belongs to the page it was started on. Both ways of leaving are tried: another
// tab, and the back key to the settings menu.
TEST_F(SoundScreenTest, ToneResendStopsOnAPageOrScreenChange) {
  open(2);
  touch(kBassUp.x, kBassUp.y);
  ASSERT_TRUE(host.timerRuns(TIMER_TONE_RESEND));
  touch(kTab3.x, kTab3.y);
  EXPECT_FALSE(host.timerRuns(TIMER_TONE_RESEND));
  EXPECT_EQ(shell.m_iBgBmp, IDB_SOUND3_BG);

  open(2);
  touch(kBassUp.x, kBassUp.y);
  shell.OnKeyCode(KEY_BACK);
  EXPECT_EQ(shell.m_iScreen, SCR_SETUP);
  EXPECT_FALSE(host.timerRuns(TIMER_TONE_RESEND));
}

// The first touch steps 1 to 0 and sends it. The second is held back because the last value sent
// was already at the low end, while a step up from there goes out again as 1. This volume travels
// as one byte, unlike the tone levels.
TEST_F(SoundScreenTest, TaVolumeSendsTheSteppedValueUnlessTheLastSentWasAtItsEnd) {
  open(1);
  shell.m_sound.m_iTaVolume = 1;
  touch(kTaDown.x, kTaDown.y);
  EXPECT_EQ(shell.m_sound.m_iTaVolume, 0);
  EXPECT_EQ(shell.m_sound.m_iTaSent, 0);
  touch(kTaDown.x, kTaDown.y);  // the last one sent was 0
  EXPECT_EQ(sent(), (std::vector<Sent>{{LINK_CMD_AUDIO, 6, {0}}}));
  touch(kTaUp.x, kTaUp.y);
  EXPECT_EQ(sent().back(), (Sent{LINK_CMD_AUDIO, 6, {1}}));
}

TEST_F(SoundScreenTest, PageOneButtonsSendTheirCommands) {
  open(1);
  struct Case {
    POINT at;
    Sent sent;
  };
  // One of the buttons below sends the current bass level, so -4 must appear in its message as FC
  // FF FF FF.
  shell.m_sound.m_iBass = -4;
  for (const Case& c : {Case{kFlat, {LINK_CMD_AUDIO, 1, {}}}, Case{{370, 90}, {LINK_CMD_AUDIO, 4, {}}},
                        Case{{440, 90}, {LINK_CMD_AUDIO, 7, {0xFC, 0xFF, 0xFF, 0xFF}}},
                        Case{{140, 145}, {LINK_CMD_KEY, 35, {}}}, Case{{220, 145}, {LINK_CMD_KEY, 36, {}}}}) {
    // Emptied for each button, so the comparison also fails if a touch sends more than its one
    // message.
    host.commands.clear();
    touch(c.at.x, c.at.y);
    EXPECT_EQ(sent(), std::vector<Sent>{c.sent}) << c.at.x << "," << c.at.y;
  }
}

TEST_F(SoundScreenTest, PageThreeButtonsSendTheirCommands) {
  open(3);
  const std::pair<POINT, Sent> cases[] = {
      {{160, 90}, {LINK_CMD_KEY, 17, {}}},    {{280, 90}, {LINK_CMD_KEY, 18, {}}},
      {{400, 90}, {LINK_CMD_KEY, 19, {}}},    {{160, 145}, {LINK_CMD_AUDIO, 11, {}}},
      {{280, 145}, {LINK_CMD_AUDIO, 12, {}}}, {{160, 200}, {LINK_CMD_AUDIO, 13, {}}},
      {{280, 200}, {LINK_CMD_AUDIO, 14, {}}},
  };
  // The position is printed with a failure, as the cases have no names.
  for (const auto& [at, expected] : cases) {
    host.commands.clear();
    touch(at.x, at.y);
    EXPECT_EQ(sent(), std::vector<Sent>{expected}) << at.x << "," << at.y;
  }
  EXPECT_TRUE(holdTimersStopped());  // page III holds nothing
}

TEST_F(SoundScreenTest, TabsChangeThePageAndAskForTheStatus) {
  open(1);
  touch(kTab1.x, kTab1.y);
  // Touching the tab of the page already shown asks for nothing.
  EXPECT_TRUE(host.commands.empty());
  // A selected row must not carry over to the next page, so the tab change has to put it back to
  // 0.
  shell.m_iRow = 2;
  touch(kTab2.x, kTab2.y);
  EXPECT_EQ(shell.m_iBgBmp, IDB_SOUND2_BG);
  EXPECT_EQ(shell.m_iRow, 0);
  EXPECT_EQ(host.commandWords(), (std::vector<int32_t>{LINK_CMD_AUDIO_QUERY, LINK_CMD_AUDIO_QUERY}));
  touch(450, 20);  // BACK
  EXPECT_EQ(shell.m_iScreen, SCR_SETUP);
}

// The stored volume, the bar width in pixels expected for it, and the number expected beside the
// bar.
struct BarCase {
  int taVolume;
  int width;
  const char* text;
};
class TaBar : public SoundScreenTest, public ::testing::WithParamInterface<BarCase> {};
TEST_P(TaBar, WidthFollowsTheVolumeWithinItsScale) {
  open(1);
  shell.m_sound.m_iTaVolume = GetParam().taVolume;
  const auto drawn = paint();
  ASSERT_GE(drawn.size(), 2u);
  // The background is drawn first, so the bar is the second picture. Its last figure is the width
  // drawn.
  EXPECT_EQ(drawn[1], (Drawn{IDB_TA_BAR, 151, 190, GetParam().width}));
  ASSERT_EQ(canvas.texts.size(), 1u);
  EXPECT_EQ(canvas.texts[0].text, GetParam().text);
  EXPECT_EQ(canvas.texts[0].height, 25);
  EXPECT_EQ(canvas.texts[0].format, DT_CENTER | DT_TOP | DT_SINGLELINE);
}
// The width is volume * 248 / 50 with the fraction dropped: 49 gives 243.04, so 243. Volumes
// outside 0 to 50 are held at the ends for the bar, but the text still shows the number as stored,
// such as 200 or -3.
INSTANTIATE_TEST_SUITE_P(Sound, TaBar,
                         ::testing::Values(BarCase{25, 124, "25"}, BarCase{0, 0, "0"}, BarCase{50, 248, "50"},
                                           BarCase{49, 243, "49"}, BarCase{200, 248, "200"}, BarCase{-3, 0, "-3"}));

TEST_F(SoundScreenTest, PageOneLightsThePresetAndTheNavigationVoice) {
  open(1);
  shell.m_sound.m_iEqSel = 4;
  shell.m_sound.m_bNaviVoice = false;
  shell.m_iRow = 3;
  const auto drawn = paint();
  // The background and the volume bar are skipped. What remains comes from the row, the preset and
  // the voice setting made above.
  EXPECT_EQ(std::vector<Drawn>(drawn.begin() + 2, drawn.end()),
            (std::vector<Drawn>{{306, 14, 187}, {334, 407, 73}, {286, 184, 130}}));
}

// One level with the x position expected on the tone scale and on the balance and fader scale.
struct MarkerCase {
  int level;
  int toneX, balanceX;
};
class Markers : public SoundScreenTest, public ::testing::WithParamInterface<MarkerCase> {};
TEST_P(Markers, SitAtTheirLevel) {
  open(2);
  const int level = GetParam().level;
  // The four levels get the same value, so a single paint checks both scales.
  shell.m_sound.m_iBass = shell.m_sound.m_iTreble = shell.m_sound.m_iBalance = shell.m_sound.m_iFader = level;
  const int tone = GetParam().toneX, balance = GetParam().balanceX;
  EXPECT_EQ(paint(),
            (std::vector<Drawn>{
                {IDB_SOUND2_BG, 0, 0}, {296, tone, 69}, {296, tone, 113}, {244, balance, 157}, {244, balance, 200}}));
}
// Zero sits at 276 for tones and 280 for balance, with 11.5 and 12 pixels per step. The tone
// offset is cut towards zero: 5 gives 57.5, so 276 + 57 = 333, and -3 gives -34.5, so 276 - 34 =
// 242. Level 40 is drawn at the place of 10.
INSTANTIATE_TEST_SUITE_P(Sound, Markers,
                         ::testing::Values(MarkerCase{0, 276, 280}, MarkerCase{10, 391, 400}, MarkerCase{-10, 161, 160},
                                           MarkerCase{-3, 242, 244}, MarkerCase{5, 333, 340},
                                           MarkerCase{40, 391, 400}));

TEST_F(SoundScreenTest, PageThreeLightsTheReportedOptions) {
  open(3);
  shell.m_sound.m_iBeepSel = 1;
  shell.m_sound.m_bLoud = true;
  EXPECT_EQ(paint(), (std::vector<Drawn>{{IDB_SOUND3_BG, 0, 0}, {210, 234, 72}, {214, 117, 128}, {217, 234, 186}}));
}

// Up from row 1 leads to row 3, the last on this page, and down from there leads back to row 1.
// Moving between rows sends nothing.
TEST_F(SoundScreenTest, FirstArrowOnlySelectsRowOneThenRowsWrap) {
  open(1);
  shell.OnKeyCode(KEY_DOWN);  // the key cursor
  EXPECT_EQ(shell.m_iRow, 1);
  shell.OnKeyCode(KEY_UP);
  EXPECT_EQ(shell.m_iRow, 3);
  shell.OnKeyCode(KEY_DOWN);
  EXPECT_EQ(shell.m_iRow, 1);
  EXPECT_TRUE(host.commands.empty());
}

// A preset's message value is its index plus one, so right from preset 0 sends 2. Left from preset
// 0 stops at the end instead of wrapping as the rows do.
TEST_F(SoundScreenTest, KeysOnPageOneWalkThePresetsAndStepTheTaVolume) {
  open(1);
  shell.OnKeyCode(KEY_DOWN);
  shell.m_sound.m_iEqSel = 0;
  shell.OnKeyCode(KEY_LEFT);  // nothing left of FLAT
  EXPECT_TRUE(host.commands.empty());
  shell.OnKeyCode(KEY_RIGHT);
  EXPECT_EQ(sent(), (std::vector<Sent>{{LINK_CMD_AUDIO, 2, {}}}));
  shell.OnKeyCode(KEY_UP);  // row 3
  shell.m_sound.m_iTaVolume = 30;
  shell.OnKeyCode(KEY_RIGHT);
  EXPECT_EQ(sent().back(), (Sent{LINK_CMD_AUDIO, 6, {31}}));
}

// A key step sends at once, with no release to wait for. Treble goes from 4 to 2 and balance from
// 0 to 1, the same steps as by touch.
TEST_F(SoundScreenTest, KeysOnPageTwoStepAndSendTheRowsLevel) {
  open(2);
  shell.OnKeyCode(KEY_DOWN);
  shell.OnKeyCode(KEY_DOWN);  // treble
  shell.m_sound.m_iTreble = 4;
  shell.OnKeyCode(KEY_LEFT);
  EXPECT_EQ(shell.m_sound.m_iTreble, 2);
  shell.OnKeyCode(KEY_DOWN);  // balance
  shell.OnKeyCode(KEY_RIGHT);
  EXPECT_EQ(sent(), (std::vector<Sent>{{LINK_CMD_AUDIO, 8, {2, 0, 0, 0}}, {LINK_CMD_AUDIO, 9, {1, 0, 0, 0}}}));
}

// Option 2 is the last one, so right sends nothing and left sends 17 + 1 = 18. On the second row,
// right sends audio value 12.
TEST_F(SoundScreenTest, KeysOnPageThreeWalkTheBeepOptions) {
  open(3);
  shell.OnKeyCode(KEY_DOWN);
  shell.m_sound.m_iBeepSel = 2;
  shell.OnKeyCode(KEY_RIGHT);  // nothing right of ALL
  shell.OnKeyCode(KEY_LEFT);
  shell.OnKeyCode(KEY_DOWN);
  shell.OnKeyCode(KEY_RIGHT);
  EXPECT_EQ(sent(), (std::vector<Sent>{{LINK_CMD_KEY, 18, {}}, {LINK_CMD_AUDIO, 12, {}}}));
}

}  // namespace
