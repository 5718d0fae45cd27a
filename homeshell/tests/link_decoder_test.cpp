/*
 * Feeds link records to OnLinkRecord and checks what they do to the shell's state and to other
 * windows. A record is clamped and copied, checked for type, length and checksum, then routed by
 * group and subtype; a rejected one leaves no trace, not even a redraw. Groups 0 and 1 mostly fill
 * the sound, tuner, display and system fields, while group 2 carries keys. Source and key frames
 * can also run the back action or post messages to a program, depending on the current
 * application.
 */
#include <gtest/gtest.h>

#include "ce/window.h"
#include "fake_host.h"
#include "linkmsg/app_table.h"
#include "shell_constants.h"

namespace {

using namespace homeshell;

class LinkDecoderTest : public ShellTest {
 protected:
  void receive(uint8_t group, uint8_t subType, std::vector<uint8_t> data) {
    shell.OnLinkRecord(LinkFrame(group, subType, std::move(data)));
  }
  HWND navi = reinterpret_cast<HWND>(0x200);
  HWND calc = reinterpret_cast<HWND>(0x300);
};

TEST_F(LinkDecoderTest, WrongChecksumHasNoEffectNotEvenARedraw) {
  // The last argument spoils the checksum; the data itself would set m_bDualOn and volume 17 if it
  // got through.
  shell.OnLinkRecord(LinkFrame(0, 8, {0x80, 17}, 1));
  EXPECT_EQ(host.invalidations, 0);
  EXPECT_FALSE(shell.m_display.m_bDualOn);
  EXPECT_EQ(shell.m_display.m_iDualVolume, 0);
}

TEST_F(LinkDecoderTest, TypeAndLengthAreChecked) {
  LinkMessage wrongType = LinkFrame(0, 8, {0x80, 17});
  wrongType.data[0] = 0x27;
  LinkMessage tooLong = LinkFrame(0, 8, {0x80, 17});
  // Byte 1 of the frame is its length field: 51 is refused as too long, and 0 as empty.
  tooLong.data[1] = 51;
  LinkMessage empty = LinkFrame(0, 8, {0x80, 17});
  empty.data[1] = 0;
  for (const LinkMessage& record : {wrongType, tooLong, empty}) shell.OnLinkRecord(record);
  EXPECT_EQ(host.invalidations, 0);
  EXPECT_EQ(shell.m_display.m_iDualVolume, 0);
  // Any frame that passes is redrawn, known or not.
  receive(7, 7, {});
  EXPECT_EQ(host.invalidations, 1);
}

TEST_F(LinkDecoderTest, RecordLengthIsClampedBeforeTheCopy) {
  LinkMessage negative = LinkFrame(0, 8, {0x80, 17});
  // This is the record's own byte count, apart from the length field inside the frame. A count of
  // -1 copies nothing, and 1000 is cut to LINK_FRAME_LENGTH, so the frame inside still decodes.
  negative.length = -1;
  shell.OnLinkRecord(negative);
  EXPECT_EQ(host.invalidations, 0);  // nothing copied, nothing valid

  LinkMessage oversized = LinkFrame(0, 8, {0x80, 17});
  oversized.length = 1000;
  oversized.data[51] = 0xAB;  // beyond one frame, never taken
  shell.OnLinkRecord(oversized);
  EXPECT_EQ(host.invalidations, 1);
  EXPECT_EQ(shell.m_display.m_iDualVolume, 17);
  EXPECT_EQ(shell.m_abFrame.size(), size_t{LINK_FRAME_LENGTH});

  // A short length cuts the frame: its checksum is gone.
  LinkMessage cut = LinkFrame(0, 8, {0x80, 18});
  cut.length = 5;
  shell.OnLinkRecord(cut);
  EXPECT_EQ(shell.m_display.m_iDualVolume, 17);
}

struct PresetCase {
  uint8_t d0;
  int eq;
};
class PresetSelection : public LinkDecoderTest, public ::testing::WithParamInterface<PresetCase> {};
TEST_P(PresetSelection, HigherBitIsTestedFirst) {
  receive(0, 1, {GetParam().d0, 0, 0, 0, 5, 5, 0, 0, 0});
  EXPECT_EQ(shell.m_sound.m_iEqSel, GetParam().eq);
  EXPECT_TRUE(shell.m_sound.m_bAudioRcvd);
}
// The bits are tried in the order 0x80, 0x40, 0x10, 0x20: 0x30 holds both of the last two and
// gives 2, as 0x10 alone does. The low four bits do not count, so 0x0F gives 4.
INSTANTIATE_TEST_SUITE_P(Audio, PresetSelection,
                         ::testing::Values(PresetCase{0x80, 0}, PresetCase{0xFF, 0}, PresetCase{0x40, 1},
                                           PresetCase{0x50, 1},  // bits 6 and 4: CLASSIC
                                           PresetCase{0x10, 2}, PresetCase{0x30, 2}, PresetCase{0x20, 3},
                                           PresetCase{0x00, 4}, PresetCase{0x0F, 4}));

TEST_F(LinkDecoderTest, AudioStatusLevelsThroughTheMaps) {
  //            d0    d1 d2 bal d3 fad d4 tre d5 bass d6 TA d7 d8
  receive(0, 1, {0x00, 0, 0x35, 0x20, 9, 1, 23, 0, 0x0C});
  EXPECT_EQ(shell.m_sound.m_iBalance, 0);  // 0x35 is no code of map B
  EXPECT_EQ(shell.m_sound.m_iFader, 2);
  EXPECT_EQ(shell.m_sound.m_iTreble, 8);
  EXPECT_EQ(shell.m_sound.m_iBass, -8);
  EXPECT_EQ(shell.m_sound.m_iTaVolume, 23);
  EXPECT_TRUE(shell.m_sound.m_bLoud);
  EXPECT_TRUE(shell.m_sound.m_bSubwoofer);
  receive(0, 1, {0x00, 0, 0x0F, 0xF0, 5, 10, 0, 0, 0x08});
  EXPECT_EQ(shell.m_sound.m_iBalance, 10);
  EXPECT_EQ(shell.m_sound.m_iFader, 10);
  EXPECT_EQ(shell.m_sound.m_iTreble, 0);
  EXPECT_EQ(shell.m_sound.m_iBass, 10);
  EXPECT_TRUE(shell.m_sound.m_bLoud);
  EXPECT_FALSE(shell.m_sound.m_bSubwoofer);
}

TEST_F(LinkDecoderTest, TunerConfigurationSecondZoneAndVersion) {
  receive(0, 4, {0x53});
  EXPECT_EQ(shell.m_rds.m_iRadioArea, 5);
  EXPECT_EQ(shell.m_rds.m_iAreaLow, 3);
  receive(0, 8, {0xC0, 31});
  EXPECT_TRUE(shell.m_display.m_bDualOn);
  EXPECT_TRUE(shell.m_display.m_bDualKeyDvd);
  EXPECT_EQ(shell.m_display.m_iDualVolume, 31);
  receive(0, 8, {0x40, 2});
  EXPECT_FALSE(shell.m_display.m_bDualOn);
  EXPECT_TRUE(shell.m_display.m_bDualKeyDvd);
  receive(0, 9, {'1', '8', '2'});
  EXPECT_EQ(shell.m_system.m_strRadioVersion, "01.08.02");
  EXPECT_TRUE(shell.m_bVersionRcvd);
}

struct StatusBit {
  int dataIndex;
  uint8_t mask;
  bool& (*field)(CHomeShell&);
  bool whenSet;
};
// The unary plus turns the captureless lambda into a plain function pointer, as StatusBit stores
// it. A lambda can reach nested members such as m_rds.m_bMono, which one pointer to member cannot.
#define FIELD(member) +[](CHomeShell& s) -> bool& { return s.member; }
class TunerStatusBits : public LinkDecoderTest, public ::testing::WithParamInterface<StatusBit> {};
TEST_P(TunerStatusBits, EachBitReachesItsField) {
  const StatusBit& b = GetParam();
  // One bit in an otherwise zero frame, then an all-zero frame, so a field that sticks in either
  // state fails.
  std::vector<uint8_t> data(11, 0);
  data[static_cast<size_t>(b.dataIndex)] = b.mask;
  receive(1, 0, data);
  EXPECT_EQ(b.field(shell), b.whenSet);
  receive(1, 0, std::vector<uint8_t>(11, 0));
  EXPECT_EQ(b.field(shell), !b.whenSet);
}
// m_bPiSound is the inverted one: bit 0x04 of byte 10 clears it and a zero turns it on. m_bDualOn
// is also written by group 0 subtype 8, so the later frame of the two decides.
INSTANTIATE_TEST_SUITE_P(
    Tuner, TunerStatusBits,
    ::testing::Values(
        StatusBit{0, 0x04, FIELD(m_rds.m_bMono), true}, StatusBit{0, 0x02, FIELD(m_rds.m_bDxLocal), true},
        StatusBit{1, 0x02, FIELD(m_rds.m_bRegOn), true}, StatusBit{6, 0x08, FIELD(m_bDiscA), true},
        StatusBit{6, 0x10, FIELD(m_rds.m_bRetuneLong), true}, StatusBit{6, 0x20, FIELD(m_rds.m_bMaskAll), true},
        StatusBit{6, 0x04, FIELD(m_rds.m_bEonLocal), true}, StatusBit{8, 0x02, FIELD(m_bDiscB), true},
        StatusBit{9, 0x40, FIELD(m_sound.m_bNaviVoice), true}, StatusBit{9, 0x80, FIELD(m_bDiscC), true},
        StatusBit{10, 0x08, FIELD(m_rds.m_bTaAlarm), true}, StatusBit{10, 0x04, FIELD(m_rds.m_bPiSound), false},
        StatusBit{10, 0x20, FIELD(m_display.m_bDualOn), true}, StatusBit{10, 0x01, FIELD(m_bNoRestore), true}));

TEST_F(LinkDecoderTest, BeepSelection) {
  // 0x80 outranks 0x40, as 0xC0 shows, and with neither set the result is 1.
  for (auto [d6, beep] : {std::pair{0x80, 0}, {0xC0, 0}, {0x40, 2}, {0x00, 1}}) {
    std::vector<uint8_t> data(11, 0);
    data[6] = static_cast<uint8_t>(d6);
    receive(1, 0, data);
    EXPECT_EQ(shell.m_sound.m_iBeepSel, beep) << d6;
  }
}

TEST_F(LinkDecoderTest, GroupOneSubTypeFour) {
  // These are two of the fields that byte 10 of the tuner status also writes, here from other
  // bits: 0x40 alone turns both on, 0x20 alone leaves both off.
  receive(1, 4, {0x40});
  EXPECT_TRUE(shell.m_rds.m_bTaAlarm);
  EXPECT_TRUE(shell.m_rds.m_bPiSound);
  receive(1, 4, {0x20});
  EXPECT_FALSE(shell.m_rds.m_bTaAlarm);
  EXPECT_FALSE(shell.m_rds.m_bPiSound);
}

TEST_F(LinkDecoderTest, IdentificationTakesAll32Bytes) {
  std::vector<uint8_t> ident(32, 'Z');
  // A different last byte catches a copy that stops early, and 32 filled bytes leave no zero to
  // end the text.
  ident[31] = '9';
  receive(1, 3, ident);
  EXPECT_TRUE(shell.m_bIdentRcvd);
  EXPECT_EQ(shell.m_system.m_abIdent[0], 'Z');
  EXPECT_EQ(shell.m_system.m_abIdent[31], '9');
  EXPECT_EQ(IdentText(shell.m_system.m_abIdent), std::string(31, 'Z') + "9");
}

TEST_F(LinkDecoderTest, OwnMediaSourceChangesNoScreen) {
  shell.GoScreen(SCR_SETUP, IDB_SETUP_BG);
  receive(0, 0, {0x80});
  EXPECT_TRUE(shell.m_bOwnMedia);
  EXPECT_EQ(shell.m_iScreen, SCR_SETUP);
}

TEST_F(LinkDecoderTest, OtherSourceRunsTheBackAction) {
  shell.GoScreen(SCR_SOUND, IDB_SOUND1_BG);
  receive(0, 0, {0x40});
  EXPECT_FALSE(shell.m_bOwnMedia);
  EXPECT_EQ(shell.m_iScreen, SCR_SETUP);
  EXPECT_EQ(shell.m_iBgBmp, IDB_SETUP_BG);

  host.titles["ZEL_CALC"] = calc;
  // Own media is already off here, so the back action runs for such a frame even when the state
  // does not change.
  receive(0, 0, {0x20});
  ASSERT_EQ(host.posts.size(), 1u);
  EXPECT_EQ(host.posts[0].window, calc);
  EXPECT_EQ(host.posts[0].message, UINT{WM_DESTROY});
}

TEST_F(LinkDecoderTest, OtherSourceWhileNavigationIsCurrentGoesToNavigation) {
  host.classes[NAVIGATION_WINDOW_CLASS] = navi;
  host.titles["ZEL_CALC"] = calc;
  shell.m_iCurApp = AppCode::APP_NAVI;
  shell.GoScreen(SCR_SOUND, IDB_SOUND1_BG);
  receive(0, 0, {0x40});
  ASSERT_EQ(host.posts.size(), 1u);
  EXPECT_EQ(host.posts[0].window, navi);
  EXPECT_EQ(host.posts[0].message, UINT{0xC3});
  EXPECT_EQ(shell.m_iScreen, SCR_SOUND);
}

TEST_F(LinkDecoderTest, KeyFramesWhileNavigationIsCurrent) {
  host.classes[NAVIGATION_WINDOW_CLASS] = navi;
  shell.m_iCurApp = AppCode::APP_NAVI;

  receive(2, 0, {37});  // arrows stay with the shell: the cursor wakes
  EXPECT_TRUE(host.posts.empty());
  EXPECT_EQ(shell.m_iKeyIdx, 0);
  EXPECT_TRUE(shell.m_bPressShown);

  receive(2, 0, {211});
  // A forwarded key is posted as a pair, down then up, with one pause of 10.
  ASSERT_EQ(host.posts.size(), 2u);
  EXPECT_EQ(host.posts[0].message, UINT{WM_KEYDOWN});
  EXPECT_EQ(host.posts[1].message, UINT{WM_KEYUP});
  EXPECT_EQ(host.posts[1].wParam, WPARAM{211});
  EXPECT_EQ(host.pauses, std::vector<DWORD>{10});

  receive(2, 0, {199});
  // Key 199 is not passed on as a key but closes the navigation window, so the count grows by one,
  // not two.
  ASSERT_EQ(host.posts.size(), 3u);
  EXPECT_EQ(host.posts[2].window, navi);
  EXPECT_EQ(host.posts[2].message, UINT{WM_DESTROY});

  receive(2, 0, {175});
  EXPECT_EQ(host.posts.size(), 3u);
  EXPECT_EQ(host.debug.back(), "Navi Button code Error[175]\r\n");
}

// What the link manager posts while navigation is in front goes on as its frame would;
// with the shell in front it is an ordinary key.
TEST_F(LinkDecoderTest, PostedKeysFollowTheKeyFramesWhileNavigationIsInFront) {
  host.classes[NAVIGATION_WINDOW_CLASS] = navi;
  shell.m_iCurApp = AppCode::APP_NAVI;
  host.foreground = navi;
  shell.OnPostedKey(212);
  ASSERT_EQ(host.posts.size(), 2u);
  EXPECT_EQ(host.posts[0].window, navi);
  EXPECT_EQ(host.posts[0].message, UINT{WM_KEYDOWN});
  EXPECT_EQ(host.posts[0].wParam, WPARAM{212});
  EXPECT_EQ(host.posts[1].message, UINT{WM_KEYUP});
  shell.OnPostedKey(199);
  ASSERT_EQ(host.posts.size(), 3u);
  EXPECT_EQ(host.posts[2].message, UINT{WM_DESTROY});

  host.posts.clear();
  // m_iCurApp still says navigation, so the front window alone makes the difference: 212 is posted
  // nowhere and 37 wakes the cursor.
  host.foreground = host.shell;
  shell.OnPostedKey(212);
  shell.OnPostedKey(37);
  EXPECT_TRUE(host.posts.empty());
  EXPECT_TRUE(shell.m_bPressShown);
}

TEST_F(LinkDecoderTest, BackKeyFrameWithoutNavigationRunsTheBackAction) {
  host.titles["ZEL_CALC"] = calc;
  receive(2, 0, {199});
  ASSERT_EQ(host.posts.size(), 1u);
  EXPECT_EQ(host.posts[0].window, calc);
  EXPECT_EQ(host.posts[0].message, UINT{WM_DESTROY});
}

TEST_F(LinkDecoderTest, NavigationKeysGoNowhereWhenItsWindowIsGone) {
  // The current application can outlast its window. The class lookup then finds nothing and both
  // keys are dropped.
  shell.m_iCurApp = AppCode::APP_NAVI;
  receive(2, 0, {199});
  receive(2, 0, {212});
  EXPECT_TRUE(host.posts.empty());
}

}  // namespace
