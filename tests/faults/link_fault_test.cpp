// The link to the microcontroller under faults, with the link manager reading it: a
// byte stream corrupted at random (every later well-formed frame still reaches the
// shell's queue), a far end that goes and comes back at random moments, and a flood
// of frames (nothing lost beyond the drops the ring reports). The far end is the
// test's own socket (`zel up --link unix:PATH`); what the link manager forwards to
// the shell's queue is read by link_listener, registered in the shell's place.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <numeric>
#include <regex>
#include <thread>

#include "fault_scenario.h"
#include "link_peer.h"

namespace {

using namespace fault_scenario;
using Clock = std::chrono::steady_clock;

constexpr const char* kLinkHub = "\\ResidentFlash\\App\\LinkHub.exe";
constexpr unsigned kTally = 0xFFFFFF;

// A clock frame of the form the link manager copies to the shell's queue (the 0x40
// bit of its first byte), carrying a marker in the next three bytes.
std::vector<uint8_t> markerFrame(unsigned marker) {
  std::vector<uint8_t> frame = {0xAA,
                                0x17,
                                0x0C,
                                0x00,
                                0x05,
                                0x40,
                                static_cast<uint8_t>(marker >> 16),
                                static_cast<uint8_t>(marker >> 8),
                                static_cast<uint8_t>(marker),
                                0x2A,
                                0xD1,
                                0x07};
  unsigned sum = 0;
  for (size_t i = 1; i < frame.size(); ++i) sum += frame[i];
  frame.push_back(static_cast<uint8_t>(sum));
  frame.push_back(0x55);
  return frame;
}
// The markers the listener logged, in order.
std::vector<unsigned> markersIn(const std::string& log) {
  static const std::regex line("link_listener: marker (\\d+)");
  std::vector<unsigned> markers;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
    markers.push_back(static_cast<unsigned>(std::stoul((*it)[1])));
  return markers;
}

// Kilobytes resident of a process, or -1.
long residentKb(unsigned pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

class LinkFaults : public zel::testing::BoardFixture {
 protected:
  std::vector<std::string> upArguments() const override {
    return {"--link", "unix:" + peer_.path(), "--msgbox", "auto"};
  }
  void SetUp() override {
    BoardFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(peer_.waitConnected()) << "the board never connected to " << peer_.path();
    ASSERT_TRUE(install("link_listener", "\\ResidentFlash\\Test\\link_listener.exe"));
    ASSERT_NE(linkHub_ = start(kLinkHub), 0u);
    ASSERT_EQ(zel({"wait", "--window", "ZEL_LINKHUB", "--timeout", "20000"}).exitCode, 0);
    ASSERT_NE(start("\\ResidentFlash\\Test\\link_listener.exe"), 0u);
    ASSERT_TRUE(waitForLog("link_listener: registered"));
    // Marker 0 shows that forwarding works.
    ASSERT_TRUE(peer_.send(markerFrame(0)));
    ASSERT_TRUE(allThrough(0)) << "the link manager forwarded nothing";
  }
  bool allThrough(unsigned last) { return waitForLog("link_listener: marker " + std::to_string(last) + "$", 20000); }
  unsigned boardPid() const {
    std::ifstream in(root() + "/.zel/board.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::smatch m;
    return std::regex_search(text, m, std::regex("\"pid\"\\s*:\\s*(\\d+)")) ? std::stoul(m[1]) : 0;
  }
  // The markers logged after marker 0.
  std::vector<unsigned> delivered() {
    auto m = markersIn(zel({"log"}).out);
    m.erase(m.begin(), std::find(m.begin(), m.end(), 0u) + (m.empty() ? 0 : 1));
    return m;
  }
  static std::vector<unsigned> oneTo(unsigned last) {
    std::vector<unsigned> all(last);
    std::iota(all.begin(), all.end(), 1u);
    return all;
  }

  mutable zel::testing::LinkPeer peer_;
  unsigned linkHub_ = 0;
};

TEST_F(LinkFaults, EveryWellFormedFrameAfterCorruptBytesIsDelivered) {
  auto random = seededRandom("LinkFaults.Corrupt");
  constexpr unsigned kRounds = 60;
  std::vector<uint8_t> stream;
  for (unsigned round = 1; round <= kRounds; ++round) {
    // Any bytes, start and end bytes among them; then more than one frame's worth
    // without a start byte, which ends any frame the noise began.
    for (int n = uniform(random, 0, 80); n > 0; --n) {
      const int pick = uniform(random, 0, 9);
      stream.push_back(pick == 0 ? 0xAA : pick == 1 ? 0x55 : static_cast<uint8_t>(uniform(random, 0, 255)));
    }
    stream.insert(stream.end(), 52, 0x00);
    const auto frame = markerFrame(round);
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  // In pieces of any size, as a serial line would deliver them.
  for (size_t at = 0; at < stream.size();) {
    const size_t n = std::min(stream.size() - at, static_cast<size_t>(uniform(random, 1, 200)));
    ASSERT_TRUE(peer_.send(
        std::vector<uint8_t>(stream.begin() + static_cast<long>(at), stream.begin() + static_cast<long>(at + n))));
    at += n;
  }
  allThrough(kRounds);
  EXPECT_EQ(delivered(), oneTo(kRounds));
}

TEST_F(LinkFaults, AFarEndThatGoesAndComesBackCarriesEveryFrameSentWhileUp) {
  auto random = seededRandom("LinkFaults.Reconnect");
  constexpr unsigned kRounds = 5;
  for (unsigned round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::this_thread::sleep_for(std::chrono::milliseconds(uniform(random, 0, 300)));
    peer_.hangUp();
    ASSERT_TRUE(peer_.waitConnected(static_cast<int>(round) + 1)) << "the board did not come back";
    ASSERT_TRUE(peer_.send(markerFrame(round)));
    EXPECT_TRUE(allThrough(round));
  }
  EXPECT_EQ(delivered(), oneTo(kRounds));
  EXPECT_TRUE(running(zel({"ps"}).out).count("LinkHub.exe")) << "the link manager did not run on";
}

// 10,000 frames a second for ten seconds: what reaches the shell's queue comes once
// and in order, with what the ring reports dropped no more than was sent (the log
// keeps only part of the ring's lines at this rate, so the drops are a lower bound),
// and once the flood ends the next frame comes through. Resident sizes are printed,
// not judged.
TEST_F(LinkFaults, AFloodKeepsOrderAndTheLinkComesThrough) {
  constexpr unsigned kPerSecond = 10000, kSeconds = 10, kBatch = 100;
  const unsigned board = boardPid();
  const long boardBefore = residentKb(board), hubBefore = residentKb(linkHub_);
  unsigned sent = 0;
  const auto begin = Clock::now();
  for (unsigned batch = 0; batch < kPerSecond * kSeconds / kBatch; ++batch) {
    std::this_thread::sleep_until(begin + std::chrono::microseconds(uint64_t{batch} * kBatch * 1000000 / kPerSecond));
    std::vector<uint8_t> bytes;
    for (unsigned i = 0; i < kBatch; ++i) {
      const auto frame = markerFrame(++sent);
      bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    ASSERT_TRUE(peer_.send(bytes));
  }
  const auto elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
  // Once the ring has drained, a frame after the flood comes through, then the tally
  // (both sent again, a new marker each time, while the ring is still too full).
  unsigned last = sent;
  int tries = 0;
  bool after = false;
  while (!after && tries++ < 20) {
    ASSERT_TRUE(peer_.send(markerFrame(++last)));
    ASSERT_TRUE(peer_.send(markerFrame(kTally)));
    after = waitForLog("link_listener: \\d+ markers, \\d+ out of order, last " + std::to_string(last) + "$", 1000);
  }
  ASSERT_TRUE(after) << "no frame came through after the flood";
  std::cout << "flood: " << sent << " frames in " << elapsed << " s; resident kB board " << boardBefore << " -> "
            << residentKb(board) << ", LinkHub " << hubBefore << " -> " << residentKb(linkHub_) << std::endl;

  // The ring's own count of its drops, as far as the log kept its lines.
  const std::string log = zel({"log"}).out;
  size_t ringDrops = 0;
  static const std::regex dropped("queue is full, frame dropped \\((\\d+) dropped\\)");
  for (auto it = std::sregex_iterator(log.begin(), log.end(), dropped); it != std::sregex_iterator(); ++it)
    ringDrops = std::max<size_t>(ringDrops, std::stoul((*it)[1]));
  std::smatch tally;
  ASSERT_TRUE(std::regex_search(
      log, tally,
      std::regex("link_listener: (\\d+) markers, (\\d+) out of order, last " + std::to_string(last) + "\n")));
  const size_t got = std::stoul(tally[1]);
  std::cout << "flood: " << got << " markers delivered, at least " << ringDrops << " frames dropped by the ring"
            << std::endl;
  EXPECT_EQ(tally[2], "0") << "frames came twice or overtook each other";
  // Markers 0 to `last` and the tallies were sent: none came from nowhere.
  EXPECT_LE(got + ringDrops, size_t{last} + 1 + static_cast<size_t>(tries));
  EXPECT_TRUE(running(zel({"ps"}).out).count("LinkHub.exe")) << "the link manager did not run on";
}

}  // namespace
