// Start-up, the frame check, the start of the video, the driving warning and the
// ways of leaving.
#include "disc/layout.h"
#include "disc_fixture.h"
#include "linkmsg/link_message.h"

namespace disc_test {
namespace {

using namespace disc;

TEST_F(DiscTest, RegistrationSendsTheStartCommandsAndShowsTheSplash) {
  start();
  // The whole list is compared, so order and repeats count: LINK_CMD_AUDIO_QUERY is due twice,
  // once before and once after LINK_CMD_DUAL.
  const std::vector<std::pair<int32_t, int32_t>> expected{{LINK_CMD_APP_OPEN, 0},
                                                          {LINK_CMD_SOURCE_ON, 0},
                                                          {LINK_CMD_AUDIO_QUERY, 0},
                                                          {LINK_CMD_DUAL, 0},
                                                          {LINK_CMD_AUDIO_QUERY, 0}};
  EXPECT_EQ(host.commandWords(), expected);
  for (const LinkMessage& m : host.commands) EXPECT_EQ(m.sender, 5);
  // Index 3 is LINK_CMD_DUAL in the list above; its payload is checked here because the pairs of
  // commandWords() do not show it.
  EXPECT_EQ(host.commands[3].length, 2);
  EXPECT_EQ(host.commands[3].data[0], 1);
  EXPECT_EQ(host.commands[3].data[1], 0);
  EXPECT_EQ(screen.PaintPicture(), IDB_SPLASH);
  // The map must match exactly, so a timer added to the start-up has to be added here too. The
  // second numbers are the intervals in milliseconds.
  EXPECT_EQ(host.timers, (std::map<UINT, UINT>{{103, 1000}, {704, 500}, {705, 500}}));
  EXPECT_EQ(host.videoCodes(), std::vector<DWORD>{VIDEO_READ_VALUES});
}

// The test calls OnTimer by hand for each tick. The first ticks send the queries; once both
// answers have come, the next ticks send nothing and neither timer is left running.
TEST_F(DiscTest, PollsRunUntilTheirAnswersCame) {
  start();
  host.commands.clear();
  screen.OnTimer(TIMER_INFO_POLL);
  screen.OnTimer(TIMER_VERSION_POLL);
  EXPECT_TRUE(host.sentCommand(LINK_CMD_INFO_QUERY));
  EXPECT_TRUE(host.sentCommand(LINK_CMD_KEY, 31));
  frame(Frame(1, 3, std::vector<uint8_t>(32, '0')));
  frame(FirmwareFrame("182"));
  // Drops the queries of the first round, so that the empty list below speaks for the later ticks
  // alone.
  host.commands.clear();
  screen.OnTimer(TIMER_INFO_POLL);
  screen.OnTimer(TIMER_VERSION_POLL);
  EXPECT_TRUE(host.commands.empty());
  EXPECT_FALSE(host.running(TIMER_INFO_POLL));
  EXPECT_FALSE(host.running(TIMER_VERSION_POLL));
  EXPECT_TRUE(screen.Link().m_bNewFirmware);
}

// The name becomes the suffix of the test's name through the generator below, so it must be unique
// and made of letters and digits.
struct BadFrame {
  const char* name;
  std::vector<uint8_t> bytes;
};

class FrameCheck : public DiscTest, public ::testing::WithParamInterface<BadFrame> {};

// An intact first status would start TIMER_VIDEO_START, so its absence shows that the frame was
// dropped. Redraws are compared with the count after start(), which need not be zero.
TEST_P(FrameCheck, RejectedFrameChangesNothing) {
  start();
  const int redraws = host.redraws;
  frame(GetParam().bytes);
  EXPECT_FALSE(host.running(TIMER_VIDEO_START));
  EXPECT_EQ(host.redraws, redraws);
}

// Changes a copy and leaves the other bytes, the checksum included, as they were. The index must
// lie inside the frame, since operator[] does not check it.
std::vector<uint8_t> withByte(std::vector<uint8_t> f, size_t i, uint8_t v) {
  f[i] = v;
  return f;
}

// Byte 0 is the type and byte 1 the length, where 51 is the first value over fifty. The
// badChecksum case needs a status whose right byte 18 is not 0; otherwise the frame would stay
// intact and be accepted.
INSTANTIATE_TEST_SUITE_P(Frames, FrameCheck,
                         ::testing::Values(BadFrame{"wrongType", withByte(TunerStatus().frame(), 0, 0x18)},
                                           BadFrame{"badChecksum", withByte(TunerStatus().frame(), 18, 0)},
                                           // A zero length would put the checksum before the frame.
                                           BadFrame{"lengthZero", {0x17, 0x00, 0x01, 0x00}},
                                           BadFrame{"lengthOverFifty", withByte(TunerStatus().frame(), 1, 51)},
                                           BadFrame{"empty", {}}),
                         [](const ::testing::TestParamInfo<BadFrame>& info) { return std::string(info.param.name); });

TEST_F(DiscTest, FirstStatusStartsTheVideoOnceASecondLater) {
  start();
  frame(TunerStatus().frame());
  ASSERT_TRUE(host.running(TIMER_VIDEO_START));
  EXPECT_EQ(host.timers[TIMER_VIDEO_START], 1000u);
  // Erasing stands for the timer having run out. Left in the map, the old timer could not be told
  // from one started by the second frame.
  host.timers.erase(TIMER_VIDEO_START);
  frame(TunerStatus().frame());
  EXPECT_FALSE(host.running(TIMER_VIDEO_START)) << "started once";

  host.videoCalls.clear();
  screen.OnTimer(TIMER_VIDEO_START);
  EXPECT_EQ(host.videoCodes(), (std::vector<DWORD>{VIDEO_START_FIRST, VIDEO_START_SECOND}));
  EXPECT_EQ(screen.PaintPicture(), kPaintNothing);
  EXPECT_FALSE(screen.Video().m_bSplash);
}

// The device is opened at the start and again when the timer fires. Two opened and one still in
// openHandles means that the first was closed, and the one left must be the handle the viewer
// holds.
TEST_F(DiscTest, VideoStartClosesTheHandleOfTheInitialisation) {
  start();
  frame(TunerStatus().frame());
  screen.OnTimer(TIMER_VIDEO_START);
  EXPECT_EQ(host.opened, 2u);
  ASSERT_EQ(host.openHandles.size(), 1u) << "the first handle is closed";
  EXPECT_EQ(*host.openHandles.begin(), screen.Video().m_hVideo);
  screen.OnDestroy();
  EXPECT_TRUE(host.openHandles.empty());
  EXPECT_EQ(host.videoCodes().back(), VIDEO_STOP);
}

TEST_F(DiscTest, VideoThatCannotBeOpenedAgainEndsTheViewer) {
  start();
  frame(TunerStatus().frame());
  // Taken away after start(), so that the first opening succeeds and the one at the timer fails.
  host.videoPresent = false;
  screen.OnTimer(TIMER_VIDEO_START);
  EXPECT_EQ(host.debug, std::vector<std::string>{"######### INVALID_HANDLE_VALUE == hCISHndl   \r\n"});
  EXPECT_TRUE(host.destroyed);
}

// The warning needs two bits of byte 12 together: 0x41 suspends the video, and 0x01 without 0x40
// resumes it.
TEST_F(DiscTest, DrivingWarningSuspendsAndPaintsUntilTheCarStops) {
  startVideo();
  frame(TunerStatus().set(12, 0x41).frame());
  EXPECT_EQ(host.videoCodes(), std::vector<DWORD>{VIDEO_SUSPEND});
  EXPECT_EQ(screen.PaintPicture(), IDB_DRIVE_WARNING);

  host.videoCalls.clear();
  frame(TunerStatus().set(12, 0x01).frame());
  EXPECT_EQ(host.videoCodes(), std::vector<DWORD>{VIDEO_RESUME});
  EXPECT_EQ(screen.PaintPicture(), kPaintNothing);

  host.videoCalls.clear();
  // Resuming belongs to the change out of the warning, so a further status without it makes no
  // video call.
  frame(TunerStatus().frame());
  EXPECT_TRUE(host.videoCalls.empty()) << "nothing to resume";
}

// The other bit goes this time: from 0x41 to 0x40 the warning ends as well.
TEST_F(DiscTest, DrivingWarningEndsWhenTheWarningIsDisarmed) {
  startVideo();
  frame(TunerStatus().set(12, 0x41).frame());
  host.videoCalls.clear();
  frame(TunerStatus().set(12, 0x40).frame());
  EXPECT_EQ(host.videoCodes(), std::vector<DWORD>{VIDEO_RESUME});
  EXPECT_FALSE(screen.Video().m_bDriveWarn);
}

// The same status comes twice. Before the TIMER_START_GRACE tick it has no effect; after it, the
// video stops, the window is redrawn with erasing and the viewer is destroyed.
TEST_F(DiscTest, NoMediumLeavesOnlyAfterTheGraceSecond) {
  start();
  frame(TunerStatus().clear(10, 0x08).frame());
  EXPECT_FALSE(host.destroyed);
  EXPECT_FALSE(host.sentCommand(LINK_CMD_SOURCE_MEDIA));

  screen.OnTimer(TIMER_START_GRACE);
  EXPECT_FALSE(host.running(TIMER_START_GRACE));
  host.videoCalls.clear();
  frame(TunerStatus().clear(10, 0x08).frame());
  EXPECT_TRUE(host.destroyed);
  EXPECT_EQ(host.videoCodes(), std::vector<DWORD>{VIDEO_STOP});
  EXPECT_EQ(host.erasedRedraws, 1);
  EXPECT_EQ(host.commandWords().back(), std::make_pair(LINK_CMD_SOURCE_MEDIA, 0));
  // The source is handed back here too, but without the mark of a user's closing that the power,
  // home and close cases set.
  EXPECT_FALSE(screen.Video().m_bUserClose);
}

// Bit 0x08 of byte 10 is missing from both frames; 0x80 in byte 13 or 0x02 in byte 12 is enough to
// stay.
TEST_F(DiscTest, AnyOneMediumKeepsTheViewer) {
  startVideo();
  frame(TunerStatus().clear(10, 0x08).set(13, 0x80).frame());
  frame(TunerStatus().clear(10, 0x08).set(12, 0x02).frame());
  EXPECT_FALSE(host.destroyed);
}

struct LeaveCase {
  const char* name;
  // A plain function pointer, so the table's lambdas must capture nothing and get the test object
  // as their argument.
  void (*act)(DiscTest&);
  bool handBack;
  bool userClose;
  bool navigationStarted;
  // True when VIDEO_SUSPEND is the first video code, ahead of the closing VIDEO_STOP.
  bool suspended;
};

// The helpers are public because the table's lambdas call them from outside the class. Their cast
// from DiscTest holds since TEST_P derives its tests from Leaving.
class Leaving : public DiscTest, public ::testing::WithParamInterface<LeaveCase> {
 public:
  void press(uint8_t key) { frame(KeyFrame(key)); }
  void tapAt(int x, int y) { touch(x, y); }
};

TEST_P(Leaving, HandsBackOnlyWhenTheUserLeaves) {
  const LeaveCase& c = GetParam();
  startVideo();
  touch(100, 100);  // the panel
  ASSERT_TRUE(screen.Marks().m_bPanel);
  c.act(*this);
  EXPECT_TRUE(host.destroyed);
  EXPECT_EQ(host.sentCommand(LINK_CMD_SOURCE_MEDIA), c.handBack);
  EXPECT_EQ(screen.Video().m_bUserClose, c.userClose);
  EXPECT_EQ(!host.started.empty(), c.navigationStarted);
  if (c.navigationStarted) {
    EXPECT_EQ(host.started[0], "\\ResidentFlash\\IGO\\RouteStart.exe|");
    EXPECT_TRUE(host.sentCommand(LINK_CMD_KEY, 33));
  }
  const std::vector<DWORD> codes = host.videoCodes();
  // The emptiness check guards front().
  EXPECT_EQ(!codes.empty() && codes.front() == VIDEO_SUSPEND, c.suspended);
  EXPECT_EQ(codes.back(), VIDEO_STOP);
}

// Both navigation ways start the program and leave the source alone, but the button suspends the
// video first and key 198 does not.
INSTANTIATE_TEST_SUITE_P(
    Ways, Leaving,
    ::testing::Values(
        LeaveCase{"power", [](DiscTest& t) { static_cast<Leaving&>(t).tapAt(450, 18); }, true, true, false, false},
        LeaveCase{"home", [](DiscTest& t) { static_cast<Leaving&>(t).press(195); }, true, true, false, false},
        LeaveCase{"close", [](DiscTest& t) { static_cast<Leaving&>(t).press(199); }, true, true, false, false},
        LeaveCase{"naviButton", [](DiscTest& t) { static_cast<Leaving&>(t).tapAt(40, 18); }, false, false, true, true},
        LeaveCase{"naviKey", [](DiscTest& t) { static_cast<Leaving&>(t).press(198); }, false, false, true, false}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

TEST_F(DiscTest, HomeKeyTellsTheShellToShowItsHome) {
  startVideo();
  frame(KeyFrame(195));
  ASSERT_EQ(host.posted.size(), 1u);
  EXPECT_EQ(host.posted[0].window, kShellWindow);
  EXPECT_EQ(host.posted[0].message, kGotoHomeMessage);
}

// The button suspends the video before it tries the program, so a failed start leaves
// VIDEO_SUSPEND as the sole code. Key command 33 goes out just when the program has started.
TEST_F(DiscTest, NavigationThatDoesNotStartKeepsTheViewerWithThePictureSuspended) {
  startVideo();
  host.programsStart = false;
  touch(100, 100);
  touch(40, 18);
  EXPECT_FALSE(host.destroyed);
  EXPECT_EQ(host.debug.back(), "[ZELDISC] Navi Play Failed!!!\n\n\n");
  EXPECT_EQ(host.videoCodes(), std::vector<DWORD>{VIDEO_SUSPEND});
  EXPECT_FALSE(host.sentCommand(LINK_CMD_KEY, 33));
}

// PaintPicture changes state as well as choosing a picture: while the splash is up, it clears both
// mute flags.
TEST_F(DiscTest, PaintingTheSplashForgetsTheMuteMemories) {
  start();
  frame(TunerStatus().set(4, 0x01).set(12, 0x04).frame());
  ASSERT_TRUE(screen.Memory().flags.mute);
  EXPECT_EQ(screen.PaintPicture(), IDB_SPLASH);
  EXPECT_FALSE(screen.Memory().flags.mute);
  EXPECT_FALSE(screen.Memory().flags.telMute);
  // So the next status finds the mute as new.
  frame(TunerStatus().set(4, 0x01).frame());
  EXPECT_EQ(screen.ShownStatus(), STATUS_MUTE);
}

}  // namespace
}  // namespace disc_test
