// The board's devices across real processes: the SPI0: stream and its data-ready
// event, several writers, the restart frame, card notifications, and the link and
// microcontroller verbs of `zel`.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <thread>

#include "board_fixture.h"
#include "link_peer.h"
#include "wm/png_file.h"

namespace {

using zel::testing::BoardFixture;
using zel::testing::CommandResult;
using zel::testing::LinkPeer;
using namespace std::chrono_literals;

// Where the tests install and start the probe; its commands ("spi-read", "notify", "video" and so
// on) log their results under the name dev_probe.exe, which the waits look for.
constexpr const char* kProbe = "\\ResidentFlash\\Test\\dev_probe.exe";
// The restart tests install the probe here as well, so the board runs it as its shell and its
// "ZelHome.exe: booted" line shows that a boot got that far.
constexpr const char* kShell = "\\ResidentFlash\\App\\ZelHome.exe";
// The last byte is the sum of the others modulo 256: 71+06+01+00+3B = B3. Frames starting with 71
// in these tests follow the same sum, so a changed byte needs a new last byte.
constexpr const char* kRestart = "710601003BB3";
constexpr auto kPatience = 20s;

// Takes two hex digits at a time, so "AA17" gives AA, 17. An odd last digit is dropped, and a pair
// that does not start with a hex digit makes std::stoul throw. Writing i + 1 < size() keeps the
// empty string from underflowing.
std::vector<uint8_t> bytesOf(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// Milliseconds of the day of a log line's "HH:MM:SS.mmm" stamp, or -1.
int64_t stampOf(const std::string& log, const std::string& text) {
  // `text` goes into the expression unescaped, so callers may pass a pattern and must escape
  // special characters. [^\n]* keeps the stamp and the text on one line, and the first matching
  // line of the log counts.
  std::regex line("(\\d\\d):(\\d\\d):(\\d\\d)\\.(\\d\\d\\d) [^\\n]*" + text);
  std::smatch m;
  if (!std::regex_search(log, m, line)) return -1;
  // Example: 00:01:02.003 gives ((0 * 60 + 1) * 60 + 2) * 1000 + 3 = 62003. The date is not part
  // of it, so a difference between two stamps must allow for midnight.
  return ((std::stoll(m[1]) * 60 + std::stoll(m[2])) * 60 + std::stoll(m[3])) * 1000 + std::stoll(m[4]);
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
size_t countOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class DeviceScenario : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone; without this check the
    // install would go on against a board that is not up.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(install("dev_probe", kProbe));
  }
  std::string log() { return zel({"log"}).out; }
};

// A quiet link: only what the test sends arrives on SPI0:.
class PeerScenario : public DeviceScenario {
 protected:
  // Waits for the board's connection before the test body runs, as bytes sent by a test need a
  // connected far end.
  void SetUp() override {
    DeviceScenario::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(peer_.waitConnected()) << "the board never connected to " << peer_.path();
  }
  std::vector<std::string> upArguments() const override { return {"--link", "unix:" + peer_.path()}; }
  // A member rather than a local of SetUp, so its path exists before SetUp runs and the far end
  // lives as long as the test.
  LinkPeer peer_;
};

TEST_F(PeerScenario, DataReadyIsSetAgainWhileUnreadBytesRemain) {
  // The first argument is the byte sequence that ends the reading, the second the size of a read.
  // The reader has to be ready before the peer sends, hence the wait on the next line.
  ASSERT_NE(start(kProbe, "spi-read AA17060200C3E255AA17060200C8E755AA17060200C7E655 3"), 0u);
  ASSERT_TRUE(waitForLog("dev_probe.exe: spi reader ready"));
  // One delivery of 24 bytes, read 3 at a time: every read after the first finds
  // the event set only because the driver set it again.
  ASSERT_TRUE(peer_.send(bytesOf("AA17060200C3E255AA17060200C8E755AA17060200C7E655")));
  // Accepts the two failure lines as well, so a failing reader ends the wait at once; the search
  // below then tells success from failure and prints the log.
  ASSERT_TRUE(waitForLog("dev_probe.exe: spi (read marker|wait timed out|read failed)"));
  std::string text = log();
  std::smatch m;
  ASSERT_TRUE(std::regex_search(text, m, std::regex("spi read marker waits=(\\d+) largest=(\\d+)"))) << text;
  // 24 bytes at 3 a read take 8 reads, each after its own wait. More waits are allowed, as a read
  // may return fewer than 3 bytes.
  EXPECT_GE(std::stoi(m[1]), 8);
  EXPECT_EQ(m[2], "3");
}

// Two processes write 400 frames each at the same time. The frames differ in length (7 and 6
// bytes) and in their second byte, so neither can be mistaken for the start of the other, and a
// mixed-up pair shows as a byte position where neither fits.
TEST_F(PeerScenario, TwoWritersAtOnceEachFrameArrivesWhole) {
  const std::string a = "71070101610"
                        "1DC",
                    b = "7106010"
                        "03AB2";
  constexpr int kEach = 400;
  ASSERT_NE(start(kProbe, "spi-write " + a + " " + std::to_string(kEach)), 0u);
  ASSERT_NE(start(kProbe, "spi-write " + b + " " + std::to_string(kEach)), 0u);
  // The 400 in both log patterns is kEach written out; change them together.
  ASSERT_TRUE(waitForLog("dev_probe.exe: spi wrote 400 frames of " + a, 60000)) << log();
  ASSERT_TRUE(waitForLog("dev_probe.exe: spi wrote 400 frames of " + b, 60000)) << log();
  auto frameA = bytesOf(a), frameB = bytesOf(b);
  // The writers' log lines tell that the writes returned, not that the bytes reached the far end.
  // The total here is 400 * (7 + 6) = 5200 bytes.
  ASSERT_TRUE(peer_.waitReceived(kEach * (frameA.size() + frameB.size())));
  auto got = peer_.received();
  int countA = 0, countB = 0;
  for (size_t at = 0; at < got.size();) {
    // Captures `at` by reference, so each call looks at the current position. The length is tested
    // first, which keeps std::equal from reading past the end when the last frame is cut short.
    auto whole = [&](const std::vector<uint8_t>& f) {
      return at + f.size() <= got.size() && std::equal(f.begin(), f.end(), got.begin() + static_cast<long>(at));
    };
    if (whole(frameA)) {
      ++countA;
      at += frameA.size();
    } else if (whole(frameB)) {
      ++countB;
      at += frameB.size();
    } else {
      FAIL() << "a frame arrived broken at byte " << at;
    }
  }
  EXPECT_EQ(countA, kEach);
  EXPECT_EQ(countB, kEach);
  // Checks the same counts in the board's own frame log. The line end in the pattern follows the
  // last byte directly, which fits the --raw form; the plain listing adds a description after the
  // bytes.
  std::string frames = zel({"spi", "--raw"}).out;
  EXPECT_EQ(countOf(frames, " tx 71 07 01 01 61 01 DC\n"), size_t{kEach});
  EXPECT_EQ(countOf(frames, " tx 71 06 01 00 3A B2\n"), size_t{kEach});
}

TEST_F(PeerScenario, InjectedNoiseIsLoggedAndTheStreamResynchronises) {
  // The awaited sequence is the noise 01 02 AA followed by the whole frame, so the reader has to
  // receive the noise bytes too, unchanged and in order.
  ASSERT_NE(start(kProbe, "spi-read 0102AAAA17060200C3E255 64"), 0u);
  ASSERT_TRUE(waitForLog("dev_probe.exe: spi reader ready"));
  // The third byte is a frame's start byte with no frame behind it. The real frame follows with
  // its own AA, and the log must still show it whole, with 01 02 as noise.
  EXPECT_EQ(zel({"spi", "inject", "01 02 AA"}).exitCode, 0);
  EXPECT_EQ(zel({"frame", "AA", "17", "06", "02", "00", "C3", "E2", "55"}).exitCode, 0);
  EXPECT_TRUE(waitForLog("dev_probe.exe: spi read marker"));
  std::string frames = zel({"spi"}).out;
  EXPECT_NE(frames.find("rx 01 02  noise"), std::string::npos) << frames;
  EXPECT_NE(frames.find("rx AA 17 06 02 00 C3 E2 55  key"), std::string::npos) << frames;
}

TEST_F(PeerScenario, AFarEndThatGoesIsLoggedAndTheUnitRunsOnUntilItComesBack) {
  peer_.hangUp();
  ASSERT_TRUE(waitForLog("link unix:.*: disconnected \\(closed by the far end\\); the unit runs on without a link"));
  // Commands written meanwhile are taken (and lost), as with no microcontroller listening.
  ASSERT_NE(start(kProbe, "spi-write 710601003CB4 1"), 0u);
  EXPECT_TRUE(waitForLog("dev_probe.exe: spi wrote 1 frames of 710601003CB4"));
  // SetUp has already waited for the first connection, so the return of the board is the second
  // one.
  ASSERT_TRUE(peer_.waitConnected(2)) << "the board did not come back";
  ASSERT_NE(start(kProbe, "spi-read AA17060200C3E255 8"), 0u);
  ASSERT_TRUE(waitForLog("dev_probe.exe: spi reader ready"));
  ASSERT_TRUE(peer_.send(bytesOf("AA17060200C3E255")));
  EXPECT_TRUE(waitForLog("dev_probe.exe: spi read marker"));
  // The count is the one frame written while the link was down: 12 hex digits, 6 bytes.
  EXPECT_TRUE(waitForLog("link unix:.*: connected \\(6 bytes were lost while down\\)")) << log();
}

TEST_F(DeviceScenario, ImageVersionControlAnswersFourBytes) {
  ASSERT_NE(start(kProbe, "spi-version"), 0u);
  // Four bytes must be returned, but the pattern names just the first two and leaves the rest
  // open.
  EXPECT_TRUE(waitForLog("dev_probe.exe: spi version ok=1 returned=4 bytes=0105"));
}

TEST_F(DeviceScenario, RestartFrameEndsEveryProcessAndBootsAgainAfterASecond) {
  ASSERT_TRUE(install("dev_probe", kShell));
  // Does nothing but stay alive, so its end can be put down to the restart. The process id is kept
  // to find this very process in the list later.
  unsigned sleeper = start(kProbe, "sleep");
  ASSERT_NE(sleeper, 0u);
  ASSERT_NE(start(kProbe, std::string("spi-write ") + kRestart + " 1"), 0u);
  // The shell's line comes after the restart and the reboot, so once it is there both stamps read
  // below are in the log.
  ASSERT_TRUE(waitForLog("ZelHome.exe: booted", 30000)) << log();
  std::string text = log();
  int64_t restarted = stampOf(text, "board: restart frame: the unit restarts");
  int64_t booted = stampOf(text, "board: reboot");
  ASSERT_GE(restarted, 0) << text;
  ASSERT_GE(booted, 0) << text;
  // Adding a day before the modulo handles a restart across midnight: from 23:59:59.500 to
  // 00:00:00.600 the plain difference is -86398900, and the result is 1100.
  int64_t pause = (booted - restarted + 86400000) % 86400000;
  // A second is expected; 50 ms less is tolerated, while the upper limit leaves room for a slow
  // machine.
  EXPECT_GE(pause, 950);
  EXPECT_LT(pause, 10000);
  // The id has to stand at the start of a line, otherwise 12 would also match the entry of process
  // 112.
  std::regex ended("(^|\\n)" + std::to_string(sleeper) + " dev_probe.exe ended");
  EXPECT_TRUE(waitForPs([&](const std::string& ps) { return std::regex_search(ps, ended); }, 15000, true))
      << zel({"ps", "--all"}).out;
  // The new run starts with the link working.
  ASSERT_NE(start(kProbe, "spi-version"), 0u);
  EXPECT_TRUE(waitForLog("dev_probe.exe: spi version ok=1"));
}

TEST_F(DeviceScenario, PresetsAndSourceAreKeptAcrossTheRestartFrame) {
  ASSERT_TRUE(install("dev_probe", kShell));
  ASSERT_EQ(zel({"mcu", "set", "source", "radio"}).exitCode, 0);
  ASSERT_EQ(zel({"mcu", "set", "frequency", "98.5"}).exitCode, 0);
  // PRESET store 5 of the current channel.
  ASSERT_NE(start(kProbe,
                  "spi-write 71070101630"
                  "5E2 1"),
            0u);
  // No other spi-write has run yet in this test, so the short pattern can mean just the store
  // frame. It has to be written before the restart frame goes out.
  ASSERT_TRUE(waitForLog("dev_probe.exe: spi wrote 1 frames"));
  ASSERT_NE(start(kProbe, std::string("spi-write ") + kRestart + " 1"), 0u);
  ASSERT_TRUE(waitForLog("ZelHome.exe: booted", 30000)) << log();

  EXPECT_EQ(zel({"mcu", "get", "source"}).out, "source radio\n");
  // Moves the tuner off the stored value, so that 98.50 at the end can come from the recalled
  // preset and not from a frequency that simply survived the restart.
  ASSERT_EQ(zel({"mcu", "set", "frequency", "88.8"}).exitCode, 0);
  // PRESET recall 5.
  ASSERT_NE(start(kProbe,
                  "spi-write 71070101610"
                  "5E0 1"),
            0u);
  // Names the frame, because the log outlives the restart and already holds "wrote 1 frames" lines
  // for the store and the restart frame.
  ASSERT_TRUE(waitForLog("dev_probe.exe: spi wrote 1 frames of 7107010161"));
  EXPECT_EQ(zel({"wait", "--tx", "710701016105", "--timeout", "10000"}).exitCode, 0);
  EXPECT_EQ(zel({"mcu", "get", "frequency"}).out, "frequency 98.50\n");
}

TEST_F(DeviceScenario, CardChangesWakeTheNotificationEventUntilCleared) {
  // The card's directory has to exist before the insert that names it.
  std::filesystem::create_directories(root() + "/cards/ONE");
  ASSERT_NE(start(kProbe, "notify ZEL_CARDS"), 0u);
  // Without this wait the insert could come before the probe has asked for notifications, and the
  // change would be missed.
  ASSERT_TRUE(waitForLog("dev_probe.exe: notify ready"));
  ASSERT_EQ(zel({"card", "insert", "ONE"}).exitCode, 0);
  // A wait result of 0 means the event was signalled. Insert and remove are each awaited before
  // the next step, so the two changes cannot merge into one wake.
  EXPECT_TRUE(waitForLog("dev_probe.exe: notify change 1 wait=0"));
  ASSERT_EQ(zel({"card", "remove"}).exitCode, 0);
  EXPECT_TRUE(waitForLog("dev_probe.exe: notify change 2 wait=0"));
  // The second clear finds nothing: invalid handle.
  ASSERT_TRUE(waitForLog("dev_probe.exe: notify cleared ok=1 again=0 error=6"));
  ASSERT_EQ(zel({"card", "insert", "ONE"}).exitCode, 0);
  // 258 is the Windows time-out result (WAIT_TIMEOUT): after the clear, another insert no longer
  // wakes the event.
  EXPECT_TRUE(waitForLog("dev_probe.exe: notify after clear wait=258"));
}

class ScreenScenario : public DeviceScenario {
 protected:
  struct Shot {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    // Pixels lie row by row: with a width of 480, (372, 40) is index 40 * 480 + 372 = 19572.
    // vector::at throws past the end of the picture, but an x beyond the width lands silently in a
    // later row.
    uint32_t at(int x, int y) const { return pixels.at(static_cast<size_t>(y * width + x)); }
  };
  // Each shot gets a new file name, so an earlier picture is never read by mistake. Failures are
  // EXPECTs: the function still returns, possibly with an empty Shot, and callers must check
  // `pixels` before using at().
  Shot screenshot() {
    Shot s;
    std::string path = root() + "/shot" + std::to_string(++shots_) + ".png";
    auto r = zel({"screenshot", path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(zel::wm::readPng(path, &s.pixels, &s.width, &s.height)) << path;
    return s;
  }
  // Screenshots until one satisfies `test`, or the time runs out.
  bool screenUntil(const std::function<bool(const Shot&)>& test) {
    // Polls because the screen follows a log line with some delay. At least one shot is taken, and
    // a shot that fails marks the test failed even if a later one satisfies the condition.
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    do {
      // The emptiness check comes first, so the conditions may call at() without checking for
      // themselves.
      if (Shot s = screenshot(); !s.pixels.empty() && test(s)) return true;
      std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
  }
  int shots_ = 0;
};

// Pixels hold red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0xC01020 gives 192, 16
// and 32.
int red(uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
int green(uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
int blue(uint32_t p) { return static_cast<int>(p & 0xFF); }
// Inside the red bar of the video picture's colour bars.
constexpr int kRedBarX = 372, kRedBarY = 40;

TEST_F(ScreenScenario, TheVideoInputShowsTheRunningDiscUntilSuspended) {
  ASSERT_EQ(zel({"mcu", "set", "source", "disc"}).exitCode, 0);
  // The reference for the suspended state, so it must be taken after the source is set and before
  // the video starts.
  Shot before = screenshot();
  ASSERT_FALSE(before.pixels.empty());
  ASSERT_NE(start(kProbe, "video"), 0u);
  ASSERT_TRUE(waitForLog("dev_probe.exe: video started ok=1"));
  ASSERT_TRUE(screenUntil([](const Shot& s) {
    uint32_t p = s.at(kRedBarX, kRedBarY);
    return red(p) > 150 && green(p) < 40 && blue(p) < 40;
  })) << "no colour bars on the screen";
  // The picture runs: the scene and the elapsed time change by themselves.
  Shot first = screenshot();
  EXPECT_TRUE(screenUntil([&](const Shot& s) { return s.pixels != first.pixels; })) << "the video picture stands still";

  // The suspend is requested from a separate probe process while the video one is still running.
  ASSERT_NE(start(kProbe, "set-event video-suspend"), 0u);
  ASSERT_TRUE(waitForLog("dev_probe.exe: video suspended ok=1"));
  // Compares the full picture, not just the red bar: nothing of the video may remain. Anything
  // else that changes on the screen in the meantime would break this too.
  EXPECT_TRUE(screenUntil([&](const Shot& s) { return s.pixels == before.pixels; })) << "suspended, it still shows";
  ASSERT_NE(start(kProbe, "set-event video-resume"), 0u);
  ASSERT_TRUE(waitForLog("dev_probe.exe: video resumed ok=1"));
  EXPECT_TRUE(screenUntil([](const Shot& s) { return red(s.at(kRedBarX, kRedBarY)) > 150; }));
}

TEST_F(ScreenScenario, PictureValuesChangeThePicture) {
  // Saturation 0: the red bar turns grey.
  ASSERT_NE(start(kProbe, "video 7 7 7 7 0"), 0u);
  ASSERT_TRUE(waitForLog("dev_probe.exe: video started ok=1"));
  // Grey means the three channels lie within 8 of each other. The lower limit on red rejects a
  // black screen, which would otherwise pass as grey before the picture appears.
  EXPECT_TRUE(screenUntil([](const Shot& s) {
    uint32_t p = s.at(kRedBarX, kRedBarY);
    return red(p) > 20 && std::abs(red(p) - green(p)) < 8 && std::abs(red(p) - blue(p)) < 8;
  })) << "saturation 0 left colour";
}

TEST_F(ScreenScenario, TheBacklightDimsTheScreen) {
  ASSERT_NE(start(kProbe, "video"), 0u);
  ASSERT_TRUE(waitForLog("dev_probe.exe: video started ok=1"));
  ASSERT_NE(start(kProbe, "backlight 10"), 0u);
  ASSERT_TRUE(waitForLog("dev_probe.exe: backlight 10 ok=1"));
  int bright = 0;
  // The condition also stores the red value it tests, so on success `bright` holds the sample that
  // passed the limit and serves as the base for the dimmed value.
  ASSERT_TRUE(screenUntil([&](const Shot& s) { return (bright = red(s.at(kRedBarX, kRedBarY))) > 150; }));
  ASSERT_NE(start(kProbe, "backlight 0"), 0u);
  ASSERT_TRUE(waitForLog("dev_probe.exe: backlight 0 ok=1"));
  // The dimmest level still shows, at a fifth of full brightness.
  EXPECT_TRUE(screenUntil([&](const Shot& s) {
    // Example: with `bright` at 192, a fifth is 38 in whole numbers, so 35 to 41 pass.
    int dim = red(s.at(kRedBarX, kRedBarY));
    return dim > 0 && std::abs(dim - bright / 5) <= 3;
  })) << "bright red "
      << bright;
}

// Keeps the fixture's own link arguments, unlike PeerScenario, so the frames here come from the
// board's model and from the verbs themselves.
class LinkVerbs : public DeviceScenario {};

TEST_F(LinkVerbs, FrameVerbsBuildCheckAndLogFrames) {
  auto built = zel({"frame", "--group", "2", "--sub", "0", "--data", "C3"});
  EXPECT_EQ(built.exitCode, 0) << built.err;
  // The second byte counts from 17 through the checksum (six bytes), and the checksum is the sum
  // of the bytes between AA and itself: 17+06+02+00+C3 = E2.
  EXPECT_EQ(built.out, "AA 17 06 02 00 C3 E2 55\n");
  EXPECT_EQ(zel({"wait", "--rx", "17060200C3", "--timeout", "10000"}).exitCode, 0);

  // `accepted` stands for exit code 0. The failure message prints the first two arguments, so each
  // case needs at least two.
  struct Case {
    std::vector<std::string> args;
    bool accepted;
  };
  const Case cases[] = {
      {{"frame", "AA17060200C8E755"}, true},
      {{"frame", "AA17060200C8E655"}, false},  // checksum
      {{"frame", "AA17060200C8E7"}, false},    // no end byte
      {{"frame", "nothex"}, false},
      {{"frame", "--group", "256", "--sub", "0"}, false},
      {{"frame", "--group", "1", "--sub", "2", "--data", std::string(88, '0')}, false},  // 44 data bytes
      {{"spi", "inject", "zz"}, false},
      {{"spi", "inject", "55 AA"}, true},
  };
  for (auto& c : cases) {
    auto r = zel(c.args);
    EXPECT_EQ(r.exitCode == 0, c.accepted) << c.args[0] << " " << c.args[1] << ": " << r.err;
  }
  std::string frames = zel({"spi"}).out;
  // Exactly one: the accepted frame. The variant without its end byte was refused and must not
  // have left an entry, nor may the one with the wrong checksum, which the next check covers.
  EXPECT_EQ(countOf(frames, " rx AA 17 06 02 00 C8 E7 55"), 1u) << frames;
  EXPECT_EQ(countOf(frames, "E6 55"), 0u) << frames;
}

TEST_F(LinkVerbs, WaitFindsFramesLoggedBeforeAndTimesOutOnNone) {
  ASSERT_EQ(zel({"key", "HOME"}).exitCode, 0);
  // The key command has already ended, so the frame may be in the log before the wait starts. The
  // pattern is given with spaces here and without them in other tests; both forms must match.
  auto found = zel({"wait", "--rx", "17 06 02 00 C3", "--timeout", "10000"});
  EXPECT_EQ(found.exitCode, 0) << found.err;
  EXPECT_NE(found.out.find("rx AA 17 06 02 00 C3 E2 55"), std::string::npos) << found.out;
  // No frame starting with 76 is expected in this test, so the short limit merely keeps the run
  // brief.
  auto none = zel({"wait", "--tx", "76", "--timeout", "300"});
  EXPECT_NE(none.exitCode, 0);
  EXPECT_NE(none.err.find("timed out"), std::string::npos) << none.err;
  // Asking for both directions in one wait is refused.
  EXPECT_NE(zel({"wait", "--rx", "17", "--tx", "71"}).exitCode, 0);
}

TEST_F(LinkVerbs, SpiFollowPrintsTheLogThenEachNewFrame) {
  // Counts the lines logged so far; the follow has to print these first and then add new ones.
  size_t before = countOf(zel({"spi"}).out, "\n");
  // The model reports the tuner every half second; following for three seconds sees
  // what was logged before and some of what came while it ran. It ends only when killed.
  CommandResult followed = zel({"spi", "-f"}, 3000);
  // -1 is what the helper returns for a program it had to stop at the time limit, here the
  // expected outcome.
  EXPECT_EQ(followed.exitCode, -1);
  // Three seconds at two reports a second give about six new lines; asking for three leaves room
  // for a slow start.
  EXPECT_GE(countOf(followed.out, "\n"), before + 3) << followed.out;
  EXPECT_NE(followed.out.find("tuner-status"), std::string::npos);
}

TEST_F(LinkVerbs, KeysAndModelFieldsChangeTheModelAndItsFrames) {
  ASSERT_EQ(zel({"mcu", "set", "volume", "30"}).exitCode, 0);
  EXPECT_EQ(zel({"mcu", "get", "volume"}).out, "volume 30\n");
  ASSERT_EQ(zel({"key", "VOLUP"}).exitCode, 0);
  EXPECT_EQ(zel({"mcu", "get", "volume"}).out, "volume 31\n");
  // The audio status reports the new volume (0x1F) in its second data byte.
  EXPECT_EQ(zel({"wait", "--rx", "170E0001801F", "--timeout", "10000"}).exitCode, 0);
  // A key can also be given as a number: 200 is C8, the data byte awaited next.
  EXPECT_EQ(zel({"key", "200"}).exitCode, 0);
  EXPECT_EQ(zel({"wait", "--rx", "17060200C8", "--timeout", "10000"}).exitCode, 0);

  EXPECT_NE(zel({"key", "NOSUCHKEY"}).exitCode, 0);
  EXPECT_NE(zel({"mcu", "set", "volume", "51"}).exitCode, 0);
  EXPECT_NE(zel({"mcu", "get", "nosuchfield"}).exitCode, 0);
  // The refused 51 must not have touched the volume, which still is 30 plus the one VOLUP.
  EXPECT_EQ(zel({"mcu", "get", "volume"}).out, "volume 31\n");

  ASSERT_EQ(zel({"mcu", "ta", "start"}).exitCode, 0);
  EXPECT_EQ(zel({"mcu", "get", "announcement"}).out, "announcement on\n");
  ASSERT_EQ(zel({"mcu", "ta", "stop"}).exitCode, 0);
  EXPECT_EQ(zel({"mcu", "get", "announcement"}).out, "announcement off\n");
}

TEST_F(LinkVerbs, ScenarioScriptRunsOnTheBoardAndBadLinesAreRefused) {
  std::string good = root() + "/good.scn", bad = root() + "/bad.scn";
  // The temporary stream is closed at the end of the statement, so the script is complete on disk
  // before `zel` reads it.
  std::ofstream(good) << "+0.1 key VOLDOWN\n+0.1 key VOLDOWN\n";
  std::ofstream(bad) << "+0.1 key VOLDOWN\n+x nonsense\n";
  // The first line of this script is valid, so the refusal has to come before anything runs: had
  // its VOLDOWN been carried out, the final volume would be 17 instead of 18.
  auto refused = zel({"mcu", "run", bad});
  EXPECT_NE(refused.exitCode, 0);
  EXPECT_NE(refused.err.find("line 2"), std::string::npos) << refused.err;
  ASSERT_EQ(zel({"mcu", "run", good}).exitCode, 0);
  // Volume 20 less two: the audio status with 0x12.
  EXPECT_EQ(zel({"wait", "--rx", "170E00018012", "--timeout", "10000"}).exitCode, 0);
  EXPECT_EQ(zel({"mcu", "get", "volume"}).out, "volume 18\n");
}

// Uses no fixture, because the board is not meant to come up: `zel up` itself is under test, with
// a root directory of its own.
TEST(DevicesUp, ABadProfileIsRefusedWithItsLineAndField) {
  // An array and not a string constant, since mkdtemp writes the final name over the X's.
  char tmpl[] = "/tmp/zeldu-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  std::string base = tmpl, profile = base + "/bad.json";
  // "area" stands on the third line of the file, which is the line number the message has to give.
  std::ofstream(profile) << "{\n  \"firmware\": \"01.08.02\",\n  \"area\": \"north\"\n}\n";
  auto r = zel::testing::runProgram({zel::testing::buildDir() + "/bin/zel", "up", "--root", base + "/root",
                                     "--headless", "--no-boot", "--profile", profile},
                                    30000);
  // Removed before the checks, so the directory goes away whether or not they pass.
  std::filesystem::remove_all(base);
  EXPECT_NE(r.exitCode, 0);
  // Needed beside the check above: a program stopped at the time limit gives -1, which is also not
  // 0 and would pass as a refusal.
  EXPECT_NE(r.exitCode, -1) << "zel up did not end";
  std::string said = r.out + r.err;
  EXPECT_NE(said.find("line 3"), std::string::npos) << said;
  EXPECT_NE(said.find("area"), std::string::npos) << said;
}

TEST(DevicesUp, ABadLinkIsRefusedWithWhatItShouldBe) {
  const std::pair<std::string, std::string> cases[] = {
      {"bogus:1", "unknown link 'bogus:1'"}, {"tcp:host", "tcp:HOST:PORT"}, {"serial:", "serial"}};
  for (auto& [link, said] : cases) {
    // Declared inside the loop, because mkdtemp needs fresh X's each time; every case gets an
    // empty root of its own.
    char tmpl[] = "/tmp/zeldu-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    std::string base = tmpl;
    auto r = zel::testing::runProgram({zel::testing::buildDir() + "/bin/zel", "up", "--root", base + "/root",
                                       "--headless", "--no-boot", "--link", link},
                                      30000);
    std::filesystem::remove_all(base);
    EXPECT_NE(r.exitCode, 0) << link;
    EXPECT_NE(r.exitCode, -1) << link << ": zel up did not end";
    // The message may come on either output, so both are searched together.
    EXPECT_NE((r.out + r.err).find(said), std::string::npos) << link << ": " << r.out + r.err;
  }
}

}  // namespace
