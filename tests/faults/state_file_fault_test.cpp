// The unit's state files under a hard kill of their writer at random points: each
// of last.dat, SerialNum.bin, TimeSystem.bin, Examine.txt and swver.dat holds the
// old or the new content afterwards, never a mix, a cut or nothing.
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "fault_scenario.h"

namespace {

using namespace fault_scenario;

class StateFileFaults : public zel::testing::BoardFixture {};

// A file that is missing or cannot be opened reads as an empty vector, which equals neither
// expected content, so the comparison in the test fails for it too.
std::vector<uint8_t> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Three copies of n, low byte first, to match the {n, n, n} that state_writer passes to its
// version writer: 2 gives 02 00 00 00 three times, 12 bytes.
std::vector<uint8_t> versionBytes(int32_t n) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 3; ++i)
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(n) >> (8 * b)));
  return bytes;
}

TEST_F(StateFileFaults, EachFileHoldsTheOldOrTheNewContentAfterAKill) {
  auto random = seededRandom("StateFileFaults");
  ASSERT_TRUE(install("state_writer", "\\ResidentFlash\\Test\\state_writer.exe"));
  // Must equal the contents in state_writer.cpp. With 4 and 5000 bytes of different letters, a cut
  // file or one with "AAAA" over the start of the B's matches neither.
  const std::vector<uint8_t> shellContents[] = {std::vector<uint8_t>(4, 'A'), std::vector<uint8_t>(5000, 'B')};
  const std::vector<uint8_t> versionContents[] = {versionBytes(1), versionBytes(2)};
  const struct {
    const char* cePath;
    const std::vector<uint8_t>* contents;
  } files[] = {{"\\ResidentFlash\\last.dat", shellContents},
               {"\\ResidentFlash\\SerialNum.bin", shellContents},
               {"\\ResidentFlash\\TimeSystem.bin", shellContents},
               {"\\ResidentFlash\\Examine.txt", shellContents},
               {"\\ResidentFlash\\swver.dat", versionContents}};

  for (int round = 1; round <= 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const unsigned pid = start("\\ResidentFlash\\Test\\state_writer.exe", std::to_string(round));
    ASSERT_NE(pid, 0u);
    // From here on each file has been written once, so the kill has no excuse to leave one
    // missing. The round number keeps an earlier round's line from matching.
    ASSERT_TRUE(waitForLog("state_writer " + std::to_string(round) + ": written"));
    std::this_thread::sleep_for(std::chrono::microseconds(uniform(random, 0, 150000)));
    ASSERT_TRUE(hardKill(pid));
    ASSERT_TRUE(waitForPs([&](const std::string& ps) { return !running(ps).count("state_writer.exe"); }));
    for (const auto& file : files) {
      const auto bytes = readAll(hostPath(file.cePath));
      EXPECT_TRUE(bytes == file.contents[0] || bytes == file.contents[1])
          << file.cePath << " holds " << bytes.size() << " bytes of neither content";
    }
  }
}

}  // namespace
