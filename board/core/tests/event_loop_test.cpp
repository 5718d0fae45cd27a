#include <gtest/gtest.h>

#include <chrono>

#include "core/event_loop.h"

namespace zel::board {
namespace {

using namespace std::chrono_literals;

// A host driving the loop itself gets what is ready now and is never kept waiting for
// what is not due yet.
TEST(EventLoop, RunReadyRunsWhatIsDueWithoutWaitingForTheRest) {
  EventLoop loop;
  int posted = 0, due = 0, later = 0;
  loop.post([&] { ++posted; });
  loop.addTimer(0ms, [&] { ++due; });
  loop.addTimer(1h, [&] { ++later; });
  loop.runReady();
  EXPECT_EQ(posted, 1);
  EXPECT_EQ(due, 1);
  EXPECT_EQ(later, 0);
  loop.runReady();
  EXPECT_EQ(posted, 1);
  EXPECT_EQ(due, 1);
}

}  // namespace
}  // namespace zel::board
