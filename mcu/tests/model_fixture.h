/*
 * Tests build a Model through start(), feed it bytes and time by hand, and read back what its
 * hooks recorded. Frames are checked, taken apart and appended in sending order, which of() and
 * lastStatus() rely on. start() has to come first, since the model pointer is null until then, and
 * the clock moves only in advanceBy().
 */
#pragma once
// A model driven by a test clock, with every frame it sends captured.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mcu/frame.h"
#include "mcu/model.h"

namespace zel::mcu::testing {

using namespace std::chrono_literals;

struct Sent {
  uint8_t group;
  uint8_t sub;
  Bytes data;
};

class ModelFixture : public ::testing::Test {
 protected:
  // Frames sent while starting are dropped, so a test sees only what it caused itself. The log is
  // kept, because a fault in the state file is reported during the start.
  void start(const Profile& profile = defaultProfile(), const std::string& statePath = "") {
    Model::Hooks hooks;
    hooks.output = [this](std::span<const uint8_t> frame) {
      // A failed ASSERT leaves just this lambda: the test is marked as failed and the frame is not
      // recorded.
      ASSERT_TRUE(isWellFormedWireFrame(frame)) << toHex(frame);
      // AA 17 06 02 00 C3 E2 55 becomes group 2, sub 0 and data C3; the checksum and the end byte
      // are left out.
      sent.push_back({frame[3], frame[4], Bytes(frame.begin() + 5, frame.end() - 2)});
    };
    hooks.log = [this](const std::string& line) { logs.push_back(line); };
    hooks.restart = [this] { ++restarts; };
    // 2010-11-24 10:05:00 UTC; the clock tests only compare with what they set.
    hooks.wallClock = [this] { return std::chrono::system_clock::time_point(1290593100s) + now; };
    model = std::make_unique<Model>(profile, statePath, hooks);
    model->advance(now);
    sent.clear();
  }

  void command(const Bytes& bytes) { model->onCommandBytes(bytes); }
  void key(uint8_t code) { command(buildCommandFrame(1, 0, code)); }
  void advanceBy(std::chrono::milliseconds by) {
    // In small steps, as an event loop woken at nextWakeup() would.
    const auto end = now + by;
    while (now < end) {
      // At least 1 ms per step, so a wakeup that is already due cannot stall the loop, and never
      // past the end.
      now = std::min(end, std::max(now + 1ms, model->nextWakeup()));
      model->advance(now);
    }
  }

  std::vector<Sent> of(uint8_t group, uint8_t sub) const {
    std::vector<Sent> out;
    for (const Sent& s : sent)
      if (s.group == group && s.sub == sub) out.push_back(s);
    return out;
  }
  // Empty when no status has been captured, so a test may index the result only after one was
  // sent.
  Bytes lastStatus() const {
    auto all = of(1, 0);
    return all.empty() ? Bytes{} : all.back().data;
  }
  std::string field(std::string_view name) const { return model->get(name).value_or("?"); }

  std::unique_ptr<Model> model;
  std::vector<Sent> sent;
  std::vector<std::string> logs;
  int restarts = 0;
  std::chrono::milliseconds now{1000};
};

}  // namespace zel::mcu::testing
