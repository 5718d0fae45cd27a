// The zel command's contract: usage errors, a missing board, and the verbs' output.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <thread>

#include "board_fixture.h"

namespace {

using zel::testing::BoardFixture;
using zel::testing::buildDir;
using zel::testing::runProgram;

std::string zelPath() { return buildDir() + "/bin/zel"; }

TEST(ZelWithoutBoard, EveryVerbButUpSaysThereIsNoBoard) {
  for (auto verb : {"ps", "down", "log", "reboot", "time"}) {
    auto r = runProgram({zelPath(), verb, "--root", "/tmp/zel-no-such-root"});
    EXPECT_EQ(r.exitCode, 3) << verb;
    EXPECT_EQ(r.err, "no board at /tmp/zel-no-such-root\n") << verb;
  }
}

TEST(ZelWithoutBoard, BadArgumentsPrintUsageAndExitTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"nosuchverb"}, {"ps", "--bogus"}, {"kill"}, {"wait", "--timeout", "5"}, {"time", "set"},
      {"up", "--flash-size", "many"}, {"queue", "write", "Q"}, {"card", "insert"},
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
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
}

class ZelVerbs : public BoardFixture {};

TEST_F(ZelVerbs, TimeSetRefusesImpossibleDatesAndKeepsGoodOnes) {
  EXPECT_EQ(zel({"time", "set", "2026-04-31T10:00:00"}).exitCode, 1);
  EXPECT_EQ(zel({"time", "set", "2026-02-29T10:00:00"}).exitCode, 1);
  auto r = zel({"time", "set", "2028-02-29T23:59:30"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(zel({"time"}).out.substr(0, 13), "2028-02-29T23");
}

TEST_F(ZelVerbs, QueueWriteAndWatchSpeakTheRecordLayout) {
  auto watch = std::async(std::launch::async, [&] {
    return zel({"queue", "watch", "ZEL_CLIQ", "--count", "2", "--timeout", "20000"}, 30000);
  });
  // The watcher's reading end makes the queue exist.
  bool listed = false;
  for (int i = 0; i < 500 && !listed; ++i) {
    listed = zel({"queue", "list"}).out.find("ZEL_CLIQ") != std::string::npos;
    if (!listed) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(listed);
  EXPECT_EQ(zel({"queue", "write", "ZEL_CLIQ", "--sender", "2", "--command", "0x40001", "--value", "3", "--data",
                 "0a0b", "--length", "2"})
                .exitCode,
            0);
  EXPECT_EQ(zel({"queue", "write", "ZEL_CLIQ", "--alert", "--hex", std::string(136, '0')}).exitCode, 0);
  auto r = watch.get();
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("sender=2 command=0x00040001 value=3 length=2 data=0a0b"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("alert sender=0 command=0x00000000 value=0 length=0"), std::string::npos) << r.out;
}

TEST_F(ZelVerbs, MalformedControlRequestsLeaveTheBoardUp) {
  EXPECT_EQ(zel({"kill", "no-such.exe"}).exitCode, 1);
  EXPECT_EQ(zel({"queue", "write", "NOQ", "--hex", "00"}).exitCode, 1);
  EXPECT_EQ(zel({"ps"}).exitCode, 0);
}

}  // namespace
