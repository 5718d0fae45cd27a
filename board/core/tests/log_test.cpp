#include <gtest/gtest.h>

#include <regex>

#include "core/log.h"

namespace zel::board {
namespace {

TEST(Log, EachLineIsTaggedWithTimeAndSource) {
  Log log;
  log.write("ZelHome.exe", "first\r\nsecond\r\n");
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_TRUE(std::regex_match(log.lines()[0], std::regex(R"(\d\d:\d\d:\d\d\.\d\d\d ZelHome\.exe: first)")))
      << log.lines()[0];
  EXPECT_TRUE(log.lines()[1].ends_with("ZelHome.exe: second"));
}

TEST(Log, AnEmptyTextIsOneEmptyLine) {
  Log log;
  log.write("x.exe", "");
  ASSERT_EQ(log.lines().size(), 1u);
}

TEST(Log, AFollowerMayStopFollowingWhileBeingTold) {
  Log log;
  int seen = 0;
  uint64_t id = 0;
  id = log.follow([&](const std::string&) {
    ++seen;
    log.unfollow(id);
  });
  log.write("a", "one");
  log.write("a", "two");
  EXPECT_EQ(seen, 1);
}

}  // namespace
}  // namespace zel::board
