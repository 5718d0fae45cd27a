// Windows and messages across real processes on a board: finding, sending both
// ways, registered messages, paint through to the screenshot, timers, input,
// message boxes and windows going with their process.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "wm/png_file.h"

namespace {

// Its first argument picks the part it plays, such as window, pingpong or paint, and the tests
// follow it through the lines it logs.
const char* const kProbe = "\\ResidentFlash\\Test\\win_probe.exe";
// An upper limit, since waits return as soon as their condition holds. It stays below the 30 s
// after which zel() kills a command, so that a `zel wait` can report its own time-out.
constexpr int kPatienceMs = 20000;

// Tests start probes as real processes, steer them with `zel` verbs, and read the results from the
// board log, command output or pixels. Log waits also count lines printed earlier, so a repeated
// event needs a number or name of its own in the line.
class WindowScenario : public zel::testing::BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    ASSERT_TRUE(install("win_probe", kProbe));
  }

  // Returns once the window can be found by class and title, which may be before its first paint;
  // tests that depend on painting also wait for its "painted" line.
  void startWindow(const std::string& cls, const std::string& title) {
    ASSERT_NE(start(kProbe, "window " + cls + " " + title), 0u);
    ASSERT_EQ(zel({"wait", "--window", cls + "/" + title, "--timeout", std::to_string(kPatienceMs)}).exitCode, 0);
  }

  // The screen as `zel screenshot` writes it.
  std::vector<uint32_t> screenshot() {
    // Beside the device root, not in it, so the picture takes no room in the device's store. Each
    // shot replaces the last.
    std::string path = root() + "/../shot.png";
    auto r = zel({"screenshot", path});
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    // Callers therefore check the size before they index.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    EXPECT_TRUE(zel::wm::readPng(path, &pixels, &w, &h));
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 272);
    return pixels;
  }

  // The first screenshot that satisfies `ready`, or the last one taken when the
  // patience ran out.
  std::vector<uint32_t> screenshotWhen(const std::function<bool(const std::vector<uint32_t>&)>& ready) {
    // There is no pause in the loop; the screenshot command itself paces it. The size is tested
    // before `ready` is called, so a predicate may index a full screen without checks.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
    for (;;) {
      auto px = screenshot();
      if (px.size() != 480u * 272u || ready(px) || std::chrono::steady_clock::now() > until) return px;
    }
  }

  // Position of the first board output matching `regex`, npos when none.
  size_t positionOf(const std::string& regex) {
    // The match refers into `out`, so the text has to be a named string that outlives it. Offsets
    // count from the start of the board's output, which makes the results of separate calls
    // comparable. A missing line gives npos, the largest size_t, and so compares as later than any
    // line found.
    std::smatch m;
    std::string out = boardOutput();
    if (!std::regex_search(out, m, std::regex(regex))) return std::string::npos;
    return static_cast<size_t>(m.position(0));
  }
};

TEST_F(WindowScenario, TwoProcessesFindEachOtherAndSendBothWaysAtOnceWithoutDeadlock) {
  // The peer does not exist yet when this process starts; it appears with the next one.
  ASSERT_NE(start(kProbe, "pingpong WinPingA WinPingB 40"), 0u);
  ASSERT_NE(start(kProbe, "pingpong WinPingB WinPingA 40"), 0u);
  EXPECT_TRUE(waitForLog("found peer WinPingB by class and title", kPatienceMs));
  EXPECT_TRUE(waitForLog("found peer WinPingA by class and title", kPatienceMs));
  // Each answer takes a send back into the asker, which is itself waiting on a send.
  EXPECT_TRUE(waitForLog("pingpong done WinPingB 40", kPatienceMs)) << boardOutput();
  // Both sides have to finish their 40 rounds. A deadlock would show as a missing line once the
  // patience runs out.
  EXPECT_TRUE(waitForLog("pingpong done WinPingA 40", kPatienceMs)) << boardOutput();
}

TEST_F(WindowScenario, ARegisteredMessageHasOneNumberInEveryProcess) {
  ASSERT_NE(start(kProbe, "atom ZelSharedNotice"), 0u);
  ASSERT_TRUE(waitForLog("atom ZelSharedNotice 0x", kPatienceMs));
  // The same name in other letter case, from a second process: registered message names ignore
  // case, so both must get one number.
  ASSERT_NE(start(kProbe, "atom zelsharednotice"), 0u);
  ASSERT_TRUE(waitForLog("atom zelsharednotice 0x", kPatienceMs));
  std::smatch a, b;
  std::string out = boardOutput();
  // Both matches point into `out`, which has to stay unchanged while a and b are used.
  ASSERT_TRUE(std::regex_search(out, a, std::regex("atom ZelSharedNotice (0x[0-9A-F]{4})")));
  ASSERT_TRUE(std::regex_search(out, b, std::regex("atom zelsharednotice (0x[0-9A-F]{4})")));
  EXPECT_EQ(a[1], b[1]);
  // Registered messages are numbered from 0xC000 to 0xFFFF.
  EXPECT_GE(std::stoul(a[1], nullptr, 16), 0xC000u);

  // The name posted from outside arrives under the same number.
  startWindow("WinAtoms", "atoms");
  // The probe logs the number in decimal, while the atom lines are in hexadecimal: 0xC001 would be
  // awaited as "registered 49153 9", with 9 being the wParam posted here.
  ASSERT_EQ(zel({"post", "--class", "WinAtoms", "ZelSharedNotice", "9", "0"}).exitCode, 0);
  EXPECT_TRUE(waitForLog("registered " + std::to_string(std::stoul(a[1], nullptr, 16)) + " 9", kPatienceMs));
}

TEST_F(WindowScenario, APaintIsComposedAndReadBackAtExactPixels) {
  ASSERT_NE(start(kProbe, "paint"), 0u);
  ASSERT_TRUE(waitForLog("painted", kPatienceMs));
  ASSERT_EQ(zel({"wait", "--window", "WinProbePaint", "--timeout", "20000"}).exitCode, 0);
  auto px = screenshot();
  ASSERT_EQ(px.size(), 480u * 272u);
  // Drops the top byte so that only the colour is compared. Rows are 480 pixels wide: (10, 10) is
  // element 4810.
  auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * 480 + x] & 0xFFFFFF; };
  struct Expect {
    int x, y;
    uint32_t rgb;
    const char* what;
  };
  // Far edges are tested from both sides: red still at (49, 49) and background at (50, 50), so a
  // blit one pixel too large or too small fails. The transparent blit has keyed points before and
  // after its opaque part, which runs from (70, 20) to (89, 39).
  const Expect cases[] = {
      {5, 5, 0x000080, "background"},
      {10, 10, 0xFF0000, "blit, first pixel"},
      {49, 49, 0xFF0000, "blit, last pixel"},
      {50, 50, 0x000080, "beside the blit"},
      {61, 11, 0x000080, "transparent blit, keyed corner"},
      {70, 20, 0x00FF00, "transparent blit, first opaque pixel"},
      {89, 39, 0x00FF00, "transparent blit, last opaque pixel"},
      {90, 40, 0x000080, "transparent blit, keyed again"},
      {100, 100, 0x000000, "text box corner"},
      {199, 139, 0x000000, "text box far corner"},
      {200, 140, 0x000080, "outside the text box"},
  };
  for (const auto& c : cases) EXPECT_EQ(at(c.x, c.y), c.rgb) << c.what << " at " << c.x << "," << c.y;
  // The shape of the letters is left open: more than 30 of the box's 4000 pixels have to be pure
  // white. Below the box all 132 rows are checked at full width, so text running out of it is
  // noticed.
  int white = 0, outside = 0;
  for (int y = 100; y < 140; ++y)
    for (int x = 100; x < 200; ++x) white += at(x, y) == 0xFFFFFF;
  for (int y = 140; y < 272; ++y)
    for (int x = 0; x < 480; ++x) outside += at(x, y) != 0x000080;
  EXPECT_GT(white, 30) << "the text is drawn in its box";
  EXPECT_EQ(outside, 0) << "nothing is drawn below the box";
}

// Had the restarted timer kept its 5 s period, five ticks would take 25 s, more than the 20 s of
// patience, so the wait would fail.
TEST_F(WindowScenario, TimersTickInARealProcessAndARestartedTimerTakesItsNewPeriod) {
  ASSERT_NE(start(kProbe, "timers"), 0u);
  // Five ticks of the restarted timer (40 ms, not 5 s) while the other ticked too.
  EXPECT_TRUE(waitForLog("timers 5 1", kPatienceMs)) << boardOutput();
}

TEST_F(WindowScenario, TouchesAndKeysReachTheWindowAndItsWindowsGoWithTheProcess) {
  unsigned pid = start(kProbe, "window WinInput input");
  ASSERT_NE(pid, 0u);
  ASSERT_EQ(zel({"wait", "--window", "WinInput/input", "--timeout", std::to_string(kPatienceMs)}).exitCode, 0);
  // One tap gives both the down and the up at the same point. The separate touches below use a
  // different point for each step, so each log line belongs to one of them.
  ASSERT_EQ(zel({"tap", "123", "45"}).exitCode, 0);
  EXPECT_TRUE(waitForLog("down 123 45", kPatienceMs));
  EXPECT_TRUE(waitForLog("up 123 45", kPatienceMs));
  ASSERT_EQ(zel({"touch", "down", "10", "20"}).exitCode, 0);
  ASSERT_EQ(zel({"touch", "move", "11", "21"}).exitCode, 0);
  ASSERT_EQ(zel({"touch", "up", "12", "22"}).exitCode, 0);
  EXPECT_TRUE(waitForLog("move 11 21", kPatienceMs));
  EXPECT_TRUE(waitForLog("up 12 22", kPatienceMs));
  // 0x0D is Enter, logged in decimal as 13.
  ASSERT_EQ(zel({"vkey", "0x0D"}).exitCode, 0);
  EXPECT_TRUE(waitForLog("key WinInput 13", kPatienceMs));

  // The probe answers 0x8001 with its wParam plus one, so 41 comes back as 42. This round trip
  // shows that the window procedure really ran, and other tests use it to see whether a window
  // still answers.
  auto sent = zel({"send", "--title", "input", "0x8001", "41", "0"});
  EXPECT_EQ(sent.exitCode, 0);
  EXPECT_EQ(sent.out, "42\n");
  // From outside: the board is the sender, never the receiver itself.
  EXPECT_FALSE(waitForLog("asked 41 by " + std::to_string(pid) + "$", 1));
  auto listed = zel({"windows"});
  EXPECT_NE(listed.out.find("\"WinInput\""), std::string::npos) << listed.out;

  ASSERT_EQ(zel({"kill", "win_probe.exe"}).exitCode, 0);
  // The removal is awaited first, so that the send below cannot still meet the dying window. With
  // no window left to take the message, it exits with 1.
  EXPECT_EQ(zel({"wait", "--gone", "WinInput", "--timeout", "20000"}).exitCode, 0);
  EXPECT_EQ(zel({"send", "--class", "WinInput", "0x8001", "1", "0"}).exitCode, 1);
}

TEST_F(WindowScenario, APointerMessageFromOutsideIsNotFollowed) {
  startWindow("WinText", "original");
  // WM_SETTEXT and WM_GETTEXT with an address of the sender's: refused, not followed.
  auto setText = zel({"send", "--class", "WinText", "0x000C", "0", "4096"});
  // Exit code 0 with the answer 0 means that the message got its answer. A send that nobody takes
  // exits with 1 instead.
  EXPECT_EQ(setText.exitCode, 0);
  EXPECT_EQ(setText.out, "0\n");
  // For WM_GETTEXT, 64 is the buffer size and 4096 the buffer's address.
  EXPECT_EQ(zel({"send", "--class", "WinText", "0x000D", "64", "4096"}).out, "0\n");
  // Looking the window up by its old title shows that the text was not changed.
  EXPECT_EQ(zel({"wait", "--window", "WinText/original", "--timeout", "1000"}).exitCode, 0);
  EXPECT_EQ(zel({"send", "--class", "WinText", "0x8001", "1", "0"}).out, "2\n") << "still running";
}

TEST_F(WindowScenario, KeysGoToTheWindowInFrontNotToAHiddenTopmostWindowWithFocus) {
  startWindow("WinFrontKeys", "front");
  ASSERT_NE(start(kProbe, "hiddenfocus WinHiddenTop"), 0u);
  ASSERT_TRUE(waitForLog("hidden focus taken", kPatienceMs));
  // 0x26 is the Up key, 38 in the log.
  ASSERT_EQ(zel({"vkey", "0x26"}).exitCode, 0);
  EXPECT_TRUE(waitForLog("key WinFrontKeys 38", kPatienceMs));
  // Checked only after the front window has logged the key; before that, a missing line would
  // prove nothing.
  EXPECT_EQ(boardOutput().find("key WinHiddenTop"), std::string::npos);
}

TEST_F(WindowScenario, TheForegroundWindowIsTheSameHandleInEveryProcess) {
  startWindow("WinFront", "front");
  // Asked from a second process, which does not own the window.
  ASSERT_NE(start(kProbe, "foreground WinFront"), 0u);
  EXPECT_TRUE(waitForLog("foreground matches 1", kPatienceMs));
}

TEST_F(WindowScenario, ASendToAThreadBusyInALongCreateWaitsForItWithoutATimeOut) {
  ASSERT_NE(start(kProbe, "slowcreate WinSlow 1500"), 0u);
  ASSERT_TRUE(waitForLog("creating", kPatienceMs));
  unsigned sender = start(kProbe, "sendto WinSlow");
  ASSERT_NE(sender, 0u);
  // Waiting for the reply first means that the output read below already holds the whole exchange.
  ASSERT_TRUE(waitForLog("reply 42", kPatienceMs)) << boardOutput();
  // The receiver knows which process sent it.
  EXPECT_TRUE(waitForLog("asked 41 by " + std::to_string(sender) + "$", kPatienceMs));
  // Found while its WM_CREATE still ran; answered once the thread took messages again.
  size_t found = positionOf("found WinSlow"), created = positionOf("created\n"), replied = positionOf("reply 42");
  // Only `found` needs this check. Were "created" missing, its npos could not be less than
  // `replied`, and the last comparison would fail by itself.
  ASSERT_NE(found, std::string::npos);
  EXPECT_LT(found, created);
  EXPECT_LT(created, replied);
}

TEST_F(WindowScenario, ASendReturnsZeroWhenTheReceivingProcessDies) {
  // With 60000 in place of the 1500 used above, the window is still being created when its process
  // is killed.
  unsigned slow = start(kProbe, "slowcreate WinDying 60000");
  ASSERT_NE(slow, 0u);
  ASSERT_TRUE(waitForLog("creating", kPatienceMs));
  ASSERT_NE(start(kProbe, "sendto WinDying"), 0u);
  // The kill has to wait until the sender has found the window; otherwise the sender might find no
  // window at all, and the test would not cover a send to a dying receiver.
  ASSERT_TRUE(waitForLog("found WinDying", kPatienceMs));
  ASSERT_EQ(zel({"kill", std::to_string(slow)}).exitCode, 0);
  EXPECT_TRUE(waitForLog("reply 0", kPatienceMs)) << boardOutput();
}

TEST_F(WindowScenario, ASendToAWindowWhoseThreadEndedIsTakenByNobody) {
  ASSERT_NE(start(kProbe, "orphan WinOrphan"), 0u);
  ASSERT_TRUE(waitForLog("thread ended", kPatienceMs));
  auto r = zel({"send", "--class", "WinOrphan", "0x8001", "5", "0"});
  // The process lives on and only the thread is gone, so the send must fail with this message and
  // not wait for an answer.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("no window took the message"), std::string::npos) << r.err;
}

TEST_F(WindowScenario, OnlyAWindowWithAVisiblePartIsPainted) {
  startWindow("WinBelow", "below");
  // The number counts the window's paints. The first has to be over before the second window
  // covers this one, or a late first paint would blur the count.
  ASSERT_TRUE(waitForLog("painted WinBelow 1", kPatienceMs));
  startWindow("WinAbove", "above");
  ASSERT_TRUE(waitForLog("painted WinAbove 1", kPatienceMs));
  // Covered: the invalidation waits, while the window goes on answering.
  ASSERT_EQ(zel({"post", "--class", "WinBelow", "0x8004", "0", "0"}).exitCode, 0);
  EXPECT_EQ(zel({"send", "--class", "WinBelow", "0x8001", "1", "0"}).out, "2\n");
  // Nothing announces a paint that does not happen, so one second without the line has to do.
  EXPECT_FALSE(waitForLog("painted WinBelow 2", 1000));
  // Uncovered: painted now.
  ASSERT_EQ(zel({"post", "--class", "WinAbove", "0x0010", "0", "0"}).exitCode, 0);
  // Message 0x0010 is WM_CLOSE. Once the cover is gone, the paint held back above is the one
  // expected next.
  EXPECT_EQ(zel({"wait", "--gone", "WinAbove", "--timeout", "20000"}).exitCode, 0);
  EXPECT_TRUE(waitForLog("painted WinBelow 2", kPatienceMs));
}

// A window that raises itself on every paint (as the home shell does) is covered while
// its thread is busy and has not yet heard of it: its next paint, taken for the screen
// before, does not bring it back over the window that covered it.
TEST_F(WindowScenario, AWindowCoveredBeforeItsPaintDoesNotComeBackOverTheOneThatCoveredIt) {
  // The last argument makes this probe raise itself whenever it paints.
  ASSERT_NE(start(kProbe, "window WinRaiser raiser raise"), 0u);
  ASSERT_TRUE(waitForLog("painted WinRaiser 1", kPatienceMs));
  ASSERT_EQ(zel({"post", "--class", "WinRaiser", "0x8005", "0", "0"}).exitCode, 0);
  // From here the probe's thread is busy until the file "go" appears, so it cannot learn that it
  // is being covered.
  ASSERT_TRUE(waitForLog("waiting for go", kPatienceMs));
  startWindow("WinCover", "cover");
  ASSERT_TRUE(waitForLog("painted WinCover 1", kPatienceMs));
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the next wait begins.
  std::ofstream(hostPath("\\ResidentFlash\\Test\\go")).put('1');
  ASSERT_TRUE(waitForLog("invalidated after go", kPatienceMs));
  // The second paint, with its attempt to raise the window, has to be over before the foreground
  // is asked for; an earlier question would pass without testing anything.
  ASSERT_TRUE(waitForLog("painted WinRaiser 2", kPatienceMs));
  ASSERT_NE(start(kProbe, "foreground WinCover"), 0u);
  EXPECT_TRUE(waitForLog("foreground matches 1", kPatienceMs)) << boardOutput();
}

// Another process hides, shows, moves and sizes a window; after each call returned the
// window is asked (a send through the board) how it sees itself, from its own thread.
// A new size reaches the window as WM_SIZE before that question, and is painted anew.
TEST_F(WindowScenario, AWindowSeesWhatAnotherProcessDidToItAsSoonAsTheCallReturned) {
  startWindow("WinSteered", "steered");
  ASSERT_TRUE(waitForLog("painted WinSteered 1", kPatienceMs));
  ASSERT_NE(start(kProbe, "steer WinSteered"), 0u);
  ASSERT_TRUE(waitForLog("steered", kPatienceMs)) << boardOutput();
  // Rectangles are left, top, right, bottom: moved to (10, 20) at 480 by 272, the window ends at
  // (490, 292); at (30, 40) with 200 by 100, it ends at (230, 140). A "sized" line has to come
  // before the placement that reports the new size.
  const char* const reports[] = {
      "placement 1 visible 0 style 0 rect 0 0 480 272 client 480 272",
      "placement 2 visible 1 style 1 rect 0 0 480 272 client 480 272",
      "placement 3 visible 1 style 1 rect 10 20 490 292 client 480 272",
      "sized WinSteered 200 100",
      "placement 4 visible 1 style 1 rect 30 40 230 140 client 200 100",
      "sized WinSteered 480 272",
      "placement 5 visible 1 style 1 rect 0 0 480 272 client 480 272",
  };
  // Every report must stand further on in the output than the one before. As positionOf finds the
  // first match, a "sized" line logged too early would also fail here.
  size_t previous = 0;
  for (const char* report : reports) {
    size_t at = positionOf(report);
    ASSERT_NE(at, std::string::npos) << report << "\n" << boardOutput();
    EXPECT_GT(at, previous) << report;
    previous = at;
  }
  // Shown again, it was uncovered and painted; sized, it was painted again.
  EXPECT_TRUE(waitForLog("painted WinSteered 2", kPatienceMs));
  EXPECT_TRUE(waitForLog("painted WinSteered 3", kPatienceMs)) << boardOutput();
}

// One request on the board's control socket (for settings no verb of `zel` sets);
// the answer line.
std::string controlLine(const std::string& root, const std::string& request) {
  // The board leaves the path of its control socket in this file. An unreadable file or a missing
  // entry gives an empty answer, as does a failed connection, and the callers' search for
  // "ok":true then fails.
  std::ifstream state(root + "/.zel/board.json");
  std::string json((std::istreambuf_iterator<char>(state)), {});
  std::smatch m;
  if (!std::regex_search(json, m, std::regex("\"control\":\"([^\"]+)\""))) return {};
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string path = m[1];
  // Copies at most one byte less than the field holds; the zeroed structure supplies the
  // terminator.
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  std::string answer;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    std::string line = request + "\n";
    // A newline ends both the request and the answer. The answer is read byte by byte up to it, or
    // until the board closes the connection; there is no time-out.
    if (::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size())) {
      char c;
      while (::read(fd, &c, 1) == 1 && c != '\n') answer += c;
    }
  }
  ::close(fd);
  return answer;
}

TEST_F(WindowScenario, AnOverlayInEachOfferedFormatLiesAboveTheWindowWithBlackTransparent) {
  // One board serves all four rounds. Each offers a single format, so the probe cannot fall back
  // on another one, and the log line names the format, so a line from an earlier round does not
  // count.
  for (const char* format : {"555", "565", "UYVY", "YUY2"}) {
    SCOPED_TRACE(format);
    std::string answer =
        controlLine(root(), std::string(R"({"cmd":"overlay-caps","formats":[")") + format + R"("],"colorKey":true})");
    ASSERT_NE(answer.find("\"ok\":true"), std::string::npos) << answer;
    unsigned pid = start(kProbe, std::string("overlay ") + format);
    ASSERT_NE(pid, 0u);
    ASSERT_TRUE(waitForLog(std::string("overlay shown ") + format, kPatienceMs)) << boardOutput();
    // The window paints once it learns it can be seen, maybe after the overlay is up.
    auto px = screenshotWhen([](const std::vector<uint32_t>& p) { return (p[110 * 480 + 199] & 0xFFFFFF) == 0x80; });
    ASSERT_EQ(px.size(), 480u * 272u);
    auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * 480 + x] & 0xFFFFFF; };
    // The points sit on the edges: the overlay begins at x = 200, is black up to 231, white from
    // 232 to 263, and has ended at 264. Where it is black, the window's blue has to show.
    EXPECT_EQ(at(199, 110), 0x000080u) << "the window beside the overlay";
    EXPECT_EQ(at(200, 100), 0x000080u) << "black of the overlay shows the window";
    EXPECT_EQ(at(231, 131), 0x000080u);
    EXPECT_EQ(at(232, 100), 0xFFFFFFu) << "the overlay's own colour";
    EXPECT_EQ(at(263, 131), 0xFFFFFFu);
    EXPECT_EQ(at(264, 131), 0x000080u);
    ASSERT_EQ(zel({"kill", std::to_string(pid)}).exitCode, 0);
    // The window has to be gone before the next round, or the new overlay would meet the old one.
    ASSERT_EQ(zel({"wait", "--gone", "WinProbeOverlay", "--timeout", "20000"}).exitCode, 0);
  }
}

TEST_F(WindowScenario, AFormatTheControllerDoesNotOfferIsRefused) {
  // The offer is narrowed to 565 before the probe starts, so its request for UYVY has to fail at
  // the surface.
  ASSERT_NE(controlLine(root(), R"({"cmd":"overlay-caps","formats":["565"]})").find("\"ok\":true"), std::string::npos);
  ASSERT_NE(start(kProbe, "overlay UYVY"), 0u);
  EXPECT_TRUE(waitForLog("overlay failed surface", kPatienceMs)) << boardOutput();
}

TEST_F(WindowScenario, AModalDialogKeepsItsOverriddenEnterAndEndsOnEscape) {
  const char* const dialog = "\\ResidentFlash\\Test\\win_dialog.exe";
  ASSERT_TRUE(install("win_dialog", dialog));
  unsigned pid = start(dialog);
  ASSERT_NE(pid, 0u);
  ASSERT_TRUE(waitForLog("dialog up", kPatienceMs));
  ASSERT_EQ(zel({"wait", "--window", "ZelWinDialog/Probe dialog", "--timeout", "20000"}).exitCode, 0);
  // 13 is Enter, which would normally close a dialog through its OK button.
  ASSERT_EQ(zel({"vkey", "13"}).exitCode, 0);
  ASSERT_TRUE(waitForLog("ok overridden", kPatienceMs));
  // The hook saw the key first, and the override kept the dialog.
  EXPECT_LT(positionOf("pretranslate 13"), positionOf("ok overridden"));
  // Message 0x0000 is WM_NULL, which does nothing; the exit code tells whether the window still
  // takes messages.
  EXPECT_EQ(zel({"send", "--class", "ZelWinDialog", "0x0000", "0", "0"}).exitCode, 0) << "still there";
  ASSERT_EQ(zel({"vkey", "27"}).exitCode, 0);
  // 27 is Escape, which ends a dialog with IDCANCEL, the value 2. The process passes it on as its
  // exit code, checked below under its own pid.
  EXPECT_TRUE(waitForLog("dialog result 2", kPatienceMs));
  EXPECT_TRUE(waitForPs(
      [&](const std::string& ps) {
        return ps.find(std::to_string(pid) + " win_dialog.exe ended exit=2") != std::string::npos;
      },
      kPatienceMs, true))
      << zel({"ps", "--all"}).out;
}

TEST_F(WindowScenario, APostedDestroyEndsAModalDialog) {
  const char* const dialog = "\\ResidentFlash\\Test\\win_dialog.exe";
  ASSERT_TRUE(install("win_dialog", dialog));
  ASSERT_NE(start(dialog), 0u);
  ASSERT_EQ(zel({"wait", "--window", "ZelWinDialog", "--timeout", "20000"}).exitCode, 0);
  // 0x0002 is WM_DESTROY, posted without a real DestroyWindow. The modal loop has to end all the
  // same; which result it returns is left open.
  ASSERT_EQ(zel({"post", "--class", "ZelWinDialog", "0x0002", "0", "0"}).exitCode, 0);
  EXPECT_TRUE(waitForLog("dialog destroyed", kPatienceMs));
  EXPECT_TRUE(waitForLog("dialog result", kPatienceMs));
  EXPECT_EQ(zel({"wait", "--gone", "ZelWinDialog", "--timeout", "20000"}).exitCode, 0);
}

// Runs without the `--msgbox` flag, so that boxes stay up until the test answers them.
class MessageBoxScenario : public WindowScenario {};

TEST_F(MessageBoxScenario, ABoxFromAThreadWithoutWindowsBlocksOnlyThatThreadUntilAnswered) {
  ASSERT_NE(start(kProbe, "msgbox Insert_a_card"), 0u);
  ASSERT_TRUE(waitForLog("message box \"Probe\": Insert_a_card", kPatienceMs));
  auto list = zel({"msgbox", "list"});
  EXPECT_NE(list.out.find("\"Probe\": Insert_a_card"), std::string::npos) << list.out;
  // The window's own thread still answers.
  EXPECT_EQ(zel({"send", "--class", "WinProbeBox", "0x8001", "1", "0"}).out, "2\n");
  // The box lies over the screen: its caption bar.
  auto px = screenshot();
  ASSERT_EQ(px.size(), 480u * 272u);
  // A point at (400, 66), compared with the colour of the caption bar.
  EXPECT_EQ(px[66 * 480 + 400] & 0xFFFFFF, 0x183878u);
  ASSERT_EQ(zel({"msgbox", "ok"}).exitCode, 0);
  EXPECT_TRUE(waitForLog("msgbox result 1", kPatienceMs));
  // The answered box has left the list, so a second "ok" finds nothing to answer and exits with 1.
  EXPECT_EQ(zel({"msgbox", "list"}).out, "");
  EXPECT_EQ(zel({"msgbox", "ok"}).exitCode, 1);
}

TEST_F(MessageBoxScenario, TouchingOkAnswersTheBox) {
  ASSERT_NE(start(kProbe, "msgbox Touch_me"), 0u);
  ASSERT_TRUE(waitForLog("message box \"Probe\": Touch_me", kPatienceMs));
  // The point lies on the OK button. The result is 1, IDOK, the same as when the box is answered
  // by command.
  ASSERT_EQ(zel({"tap", "240", "184"}).exitCode, 0);
  EXPECT_TRUE(waitForLog("msgbox result 1", kPatienceMs));
}

TEST_F(MessageBoxScenario, CalibrationReturnsOnceEveryTargetWasTouched) {
  ASSERT_NE(start(kProbe, "calibrate"), 0u);
  ASSERT_TRUE(waitForLog("touch calibration", kPatienceMs));
  // The centre, then the corners an eighth of the screen in, counter-clockwise.
  const char* const targets[][2] = {{"240", "136"}, {"60", "34"}, {"60", "238"}, {"420", "238"}, {"420", "34"}};
  // An eighth of 480 is 60 and of 272 is 34, which puts the far corners at 420 and 238. The taps
  // follow the order of the table.
  for (auto& t : targets) ASSERT_EQ(zel({"tap", t[0], t[1]}).exitCode, 0);
  EXPECT_TRUE(waitForLog("calibrated 1", kPatienceMs));
}

class AutoMessageBoxScenario : public WindowScenario {
 protected:
  // The base SetUp asks for these flags when it starts the board, so the choice holds for the
  // whole test.
  std::vector<std::string> upArguments() const override { return {"--msgbox", "auto"}; }
};

TEST_F(AutoMessageBoxScenario, BoxesAndCalibrationAreLoggedAndAnsweredAtOnce) {
  // The test sends no answer and touches no target here; the results have to come from the board
  // alone.
  ASSERT_NE(start(kProbe, "msgbox Automatic"), 0u);
  EXPECT_TRUE(waitForLog("message box \"Probe\": Automatic", kPatienceMs));
  EXPECT_TRUE(waitForLog("msgbox result 1", kPatienceMs));
  ASSERT_NE(start(kProbe, "calibrate"), 0u);
  EXPECT_TRUE(waitForLog("calibrated 1", kPatienceMs));
}

}  // namespace
