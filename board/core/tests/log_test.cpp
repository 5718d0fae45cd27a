/*
 * Exercises the log through what it keeps in memory, what it tells followers and what it writes to
 * disk. The cases cover line splitting and tagging, the rate limit for each source, the cut of
 * long lines, the memory bound and file rotation. Tests that are not about the rate raise its
 * limits out of the way, and the rate test supplies its own clock.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "core/log.h"

namespace zel::board {
namespace {

TEST(Log, EachLineIsTaggedWithTimeAndSource) {
  Log log;
  log.write("ZelHome.exe", "first\r\nsecond\r\n");
  // The line end after "second" starts no third line.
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
  // The callback needs its own id, which follow returns only afterwards; hence the capture by
  // reference. It removes itself during the first write, so the second is not seen.
  id = log.follow([&](const std::string&) {
    ++seen;
    log.unfollow(id);
  });
  log.write("a", "one");
  log.write("a", "two");
  EXPECT_EQ(seen, 1);
}

size_t countOf(const Log& log, const std::string& part) {
  size_t n = 0;
  for (auto& line : log.lines()) n += line.find(part) != std::string::npos;
  return n;
}

TEST(Log, AFloodingSourceIsHeldToItsRateAndTheLossIsCounted) {
  // Milliseconds moved by hand, so the allowance grows only where the test says so.
  int64_t now = 0;
  Log log({.burstLines = 10, .linesPerSecond = 100}, [&] { return now; });
  for (int i = 0; i < 1000; ++i) log.write("flood.exe", "line " + std::to_string(i));
  log.write("quiet.exe", "still heard");
  // The burst of 10 is used up by the first ten lines and the other 990 are lost. The quiet source
  // has an allowance of its own.
  EXPECT_EQ(countOf(log, "flood.exe: line"), 10u);
  EXPECT_EQ(countOf(log, "quiet.exe: still heard"), 1u);
  EXPECT_EQ(countOf(log, "dropped"), 0u);  // not before the source may write again
  now += 50;                               // five more lines may come, and no more than the burst however long it waits
  for (int i = 0; i < 100; ++i) log.write("flood.exe", "later " + std::to_string(i));
  // A minute would earn 6000 lines, but the allowance is capped at the burst of 10.
  now += 60000;
  for (int i = 0; i < 100; ++i) log.write("flood.exe", "much later " + std::to_string(i));
  EXPECT_EQ(countOf(log, "board: 990 lines of flood.exe dropped"), 1u);
  // In 50 ms at 100 lines a second 5 lines are earned, so 95 of the 100 are lost. Each loss is
  // reported once the source may write again.
  EXPECT_EQ(countOf(log, "board: 95 lines of flood.exe dropped"), 1u);
  EXPECT_EQ(countOf(log, "flood.exe: later"), 5u);
  EXPECT_EQ(countOf(log, "flood.exe: much later"), 10u);
}

TEST(Log, AnOverlongLineIsCut) {
  Log log({.maxLineBytes = 16}, nullptr);
  log.write("a.exe", std::string(100, 'x'));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.lines()[0].ends_with("a.exe: " + std::string(16, 'x') + " ... (84 more bytes)")) << log.lines()[0];
}

TEST(Log, LongLinesAreKeptUpToABoundInBytes) {
  Log log({.burstLines = 1e9, .linesPerSecond = 1e9}, nullptr);
  // About 16 MB in all, twice the bound checked below, so older lines have to go while the newest
  // stays.
  for (int i = 0; i < 4000; ++i) log.write("a.exe", std::to_string(i) + " " + std::string(4000, 'x'));
  size_t bytes = 0;
  for (auto& line : log.lines()) bytes += line.size();
  EXPECT_LE(bytes, 8u << 20);
  EXPECT_GT(log.lines().size(), 1000u);
  EXPECT_NE(log.lines().back().find("a.exe: 3999 "), std::string::npos);
}

TEST(Log, TheFileIsRotatedAtItsSizeKeepingTheLastFew) {
  char tmpl[] = "/tmp/zel-logtest-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  std::string path = std::string(tmpl) + "/board.log";
  {
    Log log({.burstLines = 1e9, .linesPerSecond = 1e9, .maxFileBytes = 1000, .keptFiles = 2}, nullptr);
    ASSERT_TRUE(log.openFile(path));
    // These lines exceed 3000 bytes even without their time stamps, more than the current file and
    // two old ones may hold, so the oldest must be deleted.
    for (int i = 0; i < 200; ++i) log.write("a.exe", "line " + std::to_string(i));
  }
  namespace fs = std::filesystem;
  EXPECT_TRUE(fs::exists(path + ".1"));
  EXPECT_TRUE(fs::exists(path + ".2"));
  EXPECT_FALSE(fs::exists(path + ".3"));
  for (auto p : {path, path + ".1", path + ".2"}) EXPECT_LE(fs::file_size(p), 1000u) << p;
  std::ifstream newest(path);
  std::string all((std::istreambuf_iterator<char>(newest)), {});
  EXPECT_NE(all.find("a.exe: line 199\n"), std::string::npos);
  fs::remove_all(tmpl);
}

}  // namespace
}  // namespace zel::board
