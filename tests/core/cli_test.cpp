// The zel command's contract: usage errors, a missing board, and the verbs' output.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "board_fixture.h"

namespace {

using zel::testing::BoardFixture;
using zel::testing::buildDir;
using zel::testing::CommandResult;
using zel::testing::runProgram;

// Runs the built zel command as a separate process and checks its exit codes and text, and also
// talks to a board directly over its Unix sockets with malformed input. Exit code 2 stands for bad
// arguments, 3 for no board at the root and 1 for a refused or failed request. Some tests use the
// fixture's board; others start their own under a temporary root, where "up" keeps running until
// "down" is sent and therefore runs in a background task. After bad input a plain "ps" serves as
// proof that the board still answers.
std::string zelPath() { return buildDir() + "/bin/zel"; }

// The message is compared whole, with the root's path and the line end, so a change of wording
// shows up here.
TEST(ZelWithoutBoard, EveryVerbButUpSaysThereIsNoBoard) {
  for (auto verb : {"ps", "down", "log", "reboot", "time"}) {
    auto r = runProgram({zelPath(), verb, "--root", "/tmp/zel-no-such-root"});
    EXPECT_EQ(r.exitCode, 3) << verb;
    EXPECT_EQ(r.err, "no board at /tmp/zel-no-such-root\n") << verb;
  }
}

// Covers an unknown verb, an unknown option, missing operands and values that do not parse, such
// as "98.5x" with text after the number. Code 2 keeps these apart from the 3 of a missing board.
TEST(ZelWithoutBoard, BadArgumentsPrintUsageAndExitTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"nosuchverb"},
      {"ps", "--bogus"},
      {"kill"},
      {"wait", "--timeout", "5"},
      {"time", "set"},
      {"up", "--flash-size", "many"},
      {"queue", "write", "Q"},
      {"card", "insert"},
      {"mcu", "station", "98.5x"},
      {"mcu", "station", "98.5", "pty=x"},
      {"mcu", "station", "98.5", "bogus"},
  };
  for (auto& c : cases) {
    std::vector<std::string> argv{zelPath()};
    argv.insert(argv.end(), c.begin(), c.end());
    auto r = runProgram(argv);
    EXPECT_EQ(r.exitCode, 2) << c[0];
    EXPECT_NE(r.err.find("usage: zel"), std::string::npos) << c[0];
  }
}

TEST(ProgramOutsideABoard, FailsAtOnceWithOneLineSayingHowToStartOne) {
  auto r = runProgram({buildDir() + "/bin/ceprobe", "hello"}, 30000, {"ZEL_BOARD="});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("zel up"), std::string::npos);
  // One line end in the whole error output means one line, however many calls the program would
  // have made.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
}

class ZelVerbs : public BoardFixture {};

// April has 30 days and 2026 is no leap year, so both dates are refused; 2028 is one, so its 29
// February is kept.
TEST_F(ZelVerbs, TimeSetRefusesImpossibleDatesAndKeepsGoodOnes) {
  EXPECT_EQ(zel({"time", "set", "2026-04-31T10:00:00"}).exitCode, 1);
  EXPECT_EQ(zel({"time", "set", "2026-02-29T10:00:00"}).exitCode, 1);
  auto r = zel({"time", "set", "2028-02-29T23:59:30"});
  EXPECT_EQ(r.exitCode, 0);
  // Only the part up to the hour is compared, because the clock runs on: from 23:59:30 there are
  // 30 seconds before the hour and the date change.
  EXPECT_EQ(zel({"time"}).out.substr(0, 13), "2028-02-29T23");
}

TEST_F(ZelVerbs, QueueWriteAndWatchSpeakTheRecordLayout) {
  // The watcher blocks until it has two records, so it runs beside the test. Its future comes from
  // std::async and waits in its destructor, so an early return from the test still waits for the
  // command to end.
  auto watch = std::async(std::launch::async, [&] {
    return zel({"queue", "watch", "ZEL_CLIQ", "--count", "2", "--timeout", "20000"}, 30000);
  });
  // The watcher's reading end makes the queue exist.
  bool listed = false;
  // Writing before the queue exists would fail, as the write to NOQ in a later test does, so the
  // list is polled every 20 ms for up to 500 tries.
  for (int i = 0; i < 500 && !listed; ++i) {
    listed = zel({"queue", "list"}).out.find("ZEL_CLIQ") != std::string::npos;
    if (!listed) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(listed);
  EXPECT_EQ(zel({"queue", "write", "ZEL_CLIQ", "--sender", "2", "--command", "0x40001", "--value", "3", "--data",
                 "0a0b", "--length", "2"})
                .exitCode,
            0);
  // 136 hex digits are 68 zero bytes, a raw record whose fields must all be printed as zero, with
  // the alert mark in front.
  EXPECT_EQ(zel({"queue", "write", "ZEL_CLIQ", "--alert", "--hex", std::string(136, '0')}).exitCode, 0);
  auto r = watch.get();
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The command 0x40001 is printed padded to eight hex digits, and the two data bytes come back as
  // they were given.
  EXPECT_NE(r.out.find("sender=2 command=0x00040001 value=3 length=2 data=0a0b"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("alert sender=0 command=0x00000000 value=0 length=0"), std::string::npos) << r.out;
}

TEST_F(ZelVerbs, MalformedControlRequestsLeaveTheBoardUp) {
  EXPECT_EQ(zel({"kill", "no-such.exe"}).exitCode, 1);
  EXPECT_EQ(zel({"kill", "nk.exe"}).exitCode, 1) << "system entries cannot be ended";
  EXPECT_EQ(zel({"wait", "--log", "no line says this", "--timeout", "200"}).exitCode, 1);
  // Nobody has opened NOQ, so there is no queue to write to.
  EXPECT_EQ(zel({"queue", "write", "NOQ", "--hex", "00"}).exitCode, 1);
  EXPECT_EQ(zel({"ps"}).exitCode, 0);
}

}  // namespace

namespace {

// Adds raw socket access to the fixture's board, for messages that the zel command would not send
// itself.
class BoardRobustness : public BoardFixture {
 protected:
  // Returns a connected descriptor that the caller closes. The address starts zeroed, which also
  // ends the copied path, so the path must be shorter than sun_path.
  int connectRaw() {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string path = boardSocket();
    std::memcpy(addr.sun_path, path.data(), path.size());
    // A fatal assertion needs a void function, so a failed connection is only recorded here and
    // the descriptor is still returned.
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    return fd;
  }
  // True once the board has closed the connection.
  static bool closedByBoard(int fd) {
    pollfd p{fd, POLLIN, 0};
    // A closed connection also counts as readable. The read then tells the cases apart: 0 is the
    // end of the stream, while a byte means that the board answered instead.
    if (::poll(&p, 1, 20000) != 1) return false;
    char c;
    return ::read(fd, &c, 1) == 0;
  }
};

TEST_F(BoardRobustness, MalformedClientMessagesDisconnectOnlyThatClient) {
  // Numbers are little-endian: FF FF FF 7F announces 2147483647 bytes of payload. The last case
  // has a correct payload length of 9, but its inner string claims 65535 bytes where only five
  // follow.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // header: u32 length, u16 kind, u16 op, u32 seq, u32 thread
  const Case cases[] = {
      {"unknown kind", {0, 0, 0, 0, 9, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0}},
      {"a reply sent to the board", {0, 0, 0, 0, 2, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0}},
      {"oversized payload", {0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0}},
      {"short CreateEvent", {1, 0, 0, 0, 1, 0, 4, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {"string past the end",
       {9, 0, 0, 0, 1, 0, 5, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0, 0, 'a', 'b', 'c', 'd', 'e'}},
  };
  // Connected before the bad clients and left silent, to show that their disconnection does not
  // touch others.
  int bystander = connectRaw();
  for (const auto& c : cases) {
    // Each case gets a new connection, since the board is expected to close the one before.
    int fd = connectRaw();
    ASSERT_EQ(::write(fd, c.bytes.data(), c.bytes.size()), static_cast<ssize_t>(c.bytes.size()));
    EXPECT_TRUE(closedByBoard(fd)) << c.what;
    ::close(fd);
  }
  EXPECT_TRUE(waitForLog("malformed message"));
  EXPECT_EQ(zel({"ps"}).exitCode, 0);
  pollfd p{bystander, POLLIN, 0};
  // With a zero timeout, 0 means neither data nor a hang-up is pending.
  EXPECT_EQ(::poll(&p, 1, 0), 0) << "a well-behaved client stays connected";
  ::close(bystander);
}

TEST_F(BoardRobustness, ACardAppearsAndDisappearsAsStorageCard) {
  // A card is a folder of the root; the device sees it only once inserted.
  std::filesystem::create_directories(root() + "/cards/sd1");
  std::filesystem::copy_file(buildDir() + "/bin/ceprobe", root() + "/cards/sd1/probe.exe");
  // The file is already in the card's folder, but start returns 0 because the card is not
  // inserted.
  EXPECT_EQ(start("\\Storage Card\\probe.exe", "hello"), 0u);
  ASSERT_EQ(zel({"card", "insert", "sd1"}).exitCode, 0);
  EXPECT_NE(zel({"card", "list"}).out.find("sd1 (inserted)"), std::string::npos);
  EXPECT_NE(start("\\Storage Card\\probe.exe", "hello card"), 0u);
  EXPECT_TRUE(waitForLog("probe.exe: hello card"));
  ASSERT_EQ(zel({"card", "remove"}).exitCode, 0);
  EXPECT_EQ(start("\\Storage Card\\probe.exe", "hello"), 0u);
  // A card name must not lead out of the cards folder.
  EXPECT_EQ(zel({"card", "insert", "../escape"}).exitCode, 1);
}

TEST_F(BoardRobustness, RebootEndsEveryProcessAndBootsTheShell) {
  ASSERT_TRUE(install("ceprobe", "\\ResidentFlash\\Test\\ceprobe.exe"));
  unsigned sleeper = start("\\ResidentFlash\\Test\\ceprobe.exe", "sleep");
  ASSERT_NE(sleeper, 0u);
  // The image holds the shell only when it is built; take it away first.
  std::filesystem::remove(hostPath("\\ResidentFlash\\App\\ZelHome.exe"));
  ASSERT_EQ(zel({"reboot"}).exitCode, 0);
  // The pattern is a regular expression inside a C++ string, so four backslashes match a single
  // one in the log.
  EXPECT_TRUE(waitForLog("boot: \\\\ResidentFlash\\\\App\\\\ZelHome.exe is absent"));
  EXPECT_TRUE(waitForPs([&](const std::string& ps) { return ps.find(std::to_string(sleeper)) == std::string::npos; }));
  // The probe program stands in for the shell, so the second reboot can be checked whether or not
  // the shell was built.
  ASSERT_TRUE(install("ceprobe", "\\ResidentFlash\\App\\ZelHome.exe"));
  ASSERT_EQ(zel({"reboot"}).exitCode, 0);
  EXPECT_TRUE(waitForLog("started \\\\ResidentFlash\\\\App\\\\ZelHome.exe"));
}

TEST(BoardsSideBySide, DeepRootsAndTwoBoardsAtOnce) {
  char tmpl[] = "/tmp/zelt-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  std::string base = tmpl;
  // With the 16 characters of the base this makes a 138-character root, too long for a Unix socket
  // address, which holds 108 bytes on Linux.
  std::string deep = base + "/" + std::string(60, 'd') + "/" + std::string(60, 'e');
  std::string other = base + "/other";
  auto up = [&](const std::string& root) {
    // The root is copied into the task because the task goes on after this call has returned.
    return std::async(std::launch::async, [&, root] {
      return runProgram({zelPath(), "up", "--root", root, "--headless", "--no-boot"}, 60000);
    });
  };
  auto first = up(deep);
  auto second = up(other);
  // Tries "ps" until it succeeds, because "up" gives no result while its board is running. After
  // 1000 tries, 20 ms apart, the board counts as failed.
  auto ready = [&](const std::string& root) {
    for (int i = 0; i < 1000; ++i) {
      if (runProgram({zelPath(), "ps", "--root", root}).exitCode == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  };
  EXPECT_TRUE(ready(deep));
  EXPECT_TRUE(ready(other));
  EXPECT_EQ(runProgram({zelPath(), "time", "set", "2030-01-01T00:00:00", "--root", deep}).exitCode, 0);
  // Setting one board's clock must leave the other's alone.
  EXPECT_NE(runProgram({zelPath(), "time", "--root", other}).out.substr(0, 4), "2030");
  auto third = runProgram({zelPath(), "up", "--root", other, "--headless", "--no-boot"}, 20000);
  EXPECT_EQ(third.exitCode, 1) << "a second board on the same root is refused";
  // Both boards must be told to stop before their futures are read, or get() would wait on an "up"
  // that is still running.
  runProgram({zelPath(), "down", "--root", deep});
  runProgram({zelPath(), "down", "--root", other});
  auto a = first.get();
  auto b = second.get();
  EXPECT_EQ(a.exitCode, 0) << a.err;
  EXPECT_EQ(b.exitCode, 0) << b.err;
  EXPECT_NE(a.out.find("control=/tmp/zel-"), std::string::npos) << "a deep root's sockets go to a short folder";
  std::filesystem::remove_all(base);
}

}  // namespace

namespace {

TEST_F(BoardRobustness, MalformedControlLinesGetAnErrorAndTheBoardStaysUp) {
  std::string state;
  {
    std::ifstream in(root() + "/.zel/board.json");
    state.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The search text is 11 characters long, so adding 11 lands on the first character of the path,
  // which runs to the next quote.
  auto at = state.find("\"control\":\"") + 11;
  std::string path = state.substr(at, state.find('"', at) - at);
  // From text that is no JSON, through wrong types, a missing field and a wrong top-level shape,
  // to a well-formed request with an impossible date.
  const char* lines[] = {"not json\n",
                         "{\"cmd\":5}\n",
                         "{\"cmd\":\"kill\",\"target\":7}\n",
                         "{\"cmd\":\"start\"}\n",
                         "[1,2]\n",
                         "{\"cmd\":\"time-set\",\"time\":\"2026-04-31T00:00:00\"}\n"};
  for (const char* line : lines) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.data(), path.size());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_GT(::write(fd, line, std::strlen(line)), 0);
    std::string answer;
    char buf[512];
    pollfd p{fd, POLLIN, 0};
    // The answer may arrive in pieces, so reading goes on until a line end, a closed connection or
    // 20 seconds without data.
    while (answer.find('\n') == std::string::npos && ::poll(&p, 1, 20000) == 1) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) break;
      answer.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    EXPECT_NE(answer.find("\"ok\":false"), std::string::npos) << line << " -> " << answer;
  }
  EXPECT_EQ(zel({"ps"}).exitCode, 0);
}

TEST(DeviceClock, SurvivesARestartOfTheBoard) {
  char tmpl[] = "/tmp/zelt-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  std::string root = std::string(tmpl) + "/root";
  // Runs one verb on a board of its own: starts it, repeats the verb until the board takes it,
  // stops it and returns the verb's result. Two calls on the same root are thus a restart.
  auto session = [&](const std::vector<std::string>& verb) {
    auto board = std::async(std::launch::async, [&] {
      return runProgram({zelPath(), "up", "--root", root, "--headless", "--no-boot"}, 60000);
    });
    CommandResult r;
    for (int i = 0; i < 1000; ++i) {
      r = runProgram([&] {
        std::vector<std::string> argv{zelPath()};
        argv.insert(argv.end(), verb.begin(), verb.end());
        argv.insert(argv.end(), {"--root", root});
        return argv;
      }());
      // 3 only means that the board is not up yet; any other code is the verb's real outcome, good
      // or bad, and ends the retries.
      if (r.exitCode != 3) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    runProgram({zelPath(), "down", "--root", root});
    EXPECT_EQ(board.get().exitCode, 0);
    return r;
  };
  EXPECT_EQ(session({"time", "set", "2031-07-04T08:00:00"}).exitCode, 0);
  auto later = session({"time", "get"});
  // Compared to the hour, which leaves the clock nearly 60 minutes to run on from 08:00:00.
  EXPECT_EQ(later.out.substr(0, 13), "2031-07-04T08") << later.out;
  std::filesystem::remove_all(tmpl);
}

TEST(ZelImage, CopiesTheBuiltProgramsUnderTheirDeviceNames) {
  char tmpl[] = "/tmp/zelt-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  std::string root = std::string(tmpl) + "/root";
  // No board is started for this root; the image is built from files alone.
  auto r = runProgram({zelPath(), "image", "--root", root});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  namespace fs = std::filesystem;
  for (auto folder : {"ResidentFlash/App", "ResidentFlash/IGO", "Windows", "cards/update/__swup__"})
    EXPECT_TRUE(fs::is_directory(root + "/" + folder)) << folder;
  // Every line but the summary names a copied program: a real file, not a link.
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    // rfind with position 0 can match only at the start, so this is a prefix test that skips the
    // summary line.
    if (line.rfind("device image at", 0) == 0) continue;
    fs::path p = root + "/" + line;
    // symlink_status looks at the entry itself and does not follow it, so a symbolic link fails
    // here even if its target is a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(p))) << line;
    // A count of 1 rules out a hard link, through which changing the image's program would change
    // the built one too.
    EXPECT_EQ(fs::hard_link_count(p), 1u) << line;
  }
  // The shell may be missing from a partial build, so its presence in the image has to match the
  // build folder.
  bool homeBuilt = fs::exists(buildDir() + "/bin/ZelHome");
  EXPECT_EQ(fs::exists(root + "/ResidentFlash/App/ZelHome.exe"), homeBuilt);
  EXPECT_FALSE(fs::exists(root + "/ResidentFlash/App/ceprobe.exe")) << "only programs of the device are copied";
  // Refreshing over an existing image works too.
  EXPECT_EQ(runProgram({zelPath(), "image", "--root", root}).exitCode, 0);
  fs::remove_all(tmpl);
}

}  // namespace
