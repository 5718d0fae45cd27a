/*
 * Drives Waits with real events, mutexes, threads and processes on one EventLoop. A test changes
 * an object's state directly and then calls changed(), because the state change alone wakes
 * nobody. Answers are collected in a map by wait id, so both the result and the fact that a wait
 * is still blocked can be checked.
 */
#include <gtest/gtest.h>

#include "core/process.h"
#include "core/sync_objects.h"
#include "core/waits.h"

namespace zel::board {
namespace {

// Spelled out as numbers, so the tests also pin the values that callers receive.
constexpr uint32_t kTimeout = 0x102;
constexpr uint32_t kAbandoned = 0x80;
constexpr uint32_t kInfinite = 0xFFFFFFFFu;

class WaitsTest : public ::testing::Test {
 protected:
  // Results land here; an absent entry means the wait is still blocked.
  std::map<int, uint32_t> results;
  void waitOn(int id, Owner who, std::vector<std::shared_ptr<Object>> objects, bool all = false,
              uint32_t timeout = kInfinite) {
    // The callback may run inside this call, when the wait is satisfied or refused at once.
    waits.wait(who, std::move(objects), all, timeout, [this, id](uint32_t r) { results[id] = r; });
  }
  EventLoop loop;
  // Declared after the loop because it keeps a reference to it.
  Waits waits{loop};
  // Process and thread: a and b are two threads of process 1, c belongs to process 2.
  Owner a{1, 10}, b{1, 11}, c{2, 20};
};

TEST_F(WaitsTest, AutoResetEventWakesOneWaiterPerSet) {
  auto e = std::make_shared<Event>(false, false);
  waitOn(1, a, {e});
  waitOn(2, b, {e});
  EXPECT_TRUE(results.empty());
  e->signaled = true;
  waits.changed(*e);
  EXPECT_EQ(results, (std::map<int, uint32_t>{{1, 0}}));
  // Taking the event for wait 1 cleared it, so wait 2 found it unset in the same pass.
  EXPECT_FALSE(e->signaled);
  e->signaled = true;
  waits.changed(*e);
  EXPECT_EQ(results[2], 0u);
}

TEST_F(WaitsTest, ManualResetEventWakesEveryWaiterAndStaysSet) {
  auto e = std::make_shared<Event>(true, false);
  waitOn(1, a, {e});
  waitOn(2, b, {e});
  e->signaled = true;
  waits.changed(*e);
  EXPECT_EQ(results.size(), 2u);
  EXPECT_TRUE(e->signaled);
  // With a zero time-out the wait can only succeed on the state the event has now.
  waitOn(3, c, {e}, false, 0);
  EXPECT_EQ(results[3], 0u);
}

TEST_F(WaitsTest, ZeroTimeoutOnAnUnsignalledObjectTimesOutAtOnce) {
  auto e = std::make_shared<Event>(false, false);
  waitOn(1, a, {e}, false, 0);
  EXPECT_EQ(results[1], kTimeout);
  // A wait that may not block is answered before it is put on any object's list.
  EXPECT_TRUE(e->waiters.empty());
}

TEST_F(WaitsTest, TimeoutFiresFromTheLoop) {
  auto e = std::make_shared<Event>(false, false);
  waitOn(1, a, {e}, false, 20);
  // Stops the loop at 40 ms, well after the 20 ms time-out under test.
  loop.addTimer(std::chrono::milliseconds(40), [&] { loop.stop(); });
  loop.run();
  EXPECT_EQ(results[1], kTimeout);
  e->signaled = true;
  waits.changed(*e);
  EXPECT_TRUE(e->signaled) << "a timed-out wait must not consume a later signal";
}

TEST_F(WaitsTest, MutexIsRecursiveForItsOwnerAndExclusiveForOthers) {
  auto m = std::make_shared<Mutex>();
  waitOn(1, a, {m});
  waitOn(2, a, {m});
  EXPECT_EQ(results[1], 0u);
  EXPECT_EQ(results[2], 0u);
  EXPECT_EQ(m->count, 2u);
  waitOn(3, b, {m});
  EXPECT_FALSE(results.count(3));
  // Drops both levels of the recursion at once; wait 3 is served by the changed() that follows.
  m->count = 0;
  waits.changed(*m);
  EXPECT_EQ(results[3], 0u);
  EXPECT_EQ(m->owner, b);
}

TEST_F(WaitsTest, AbandonedMutexIsReportedOnceToTheNextOwner) {
  auto m = std::make_shared<Mutex>();
  m->acquire(a);
  waitOn(1, c, {m});
  m->abandon();
  waits.changed(*m);
  EXPECT_EQ(results[1], kAbandoned);
  // Frees the mutex from c, which took it with the abandoned result, so b's plain 0 shows that the
  // mark is gone.
  m->count = 0;
  waits.changed(*m);
  waitOn(2, b, {m});
  EXPECT_EQ(results[2], 0u);
}

TEST_F(WaitsTest, WaitAnyReportsTheIndexAndWaitAllNeedsEveryObject) {
  auto e1 = std::make_shared<Event>(true, false);
  auto e2 = std::make_shared<Event>(true, false);
  waitOn(1, a, {e1, e2});
  waitOn(2, b, {e1, e2}, true);
  e2->signaled = true;
  waits.changed(*e2);
  // The second object was the one set, so the result is index 1.
  EXPECT_EQ(results[1], 1u);
  EXPECT_FALSE(results.count(2));
  e1->signaled = true;
  waits.changed(*e1);
  EXPECT_EQ(results[2], 0u);
}

TEST_F(WaitsTest, WaitAllTakesNothingUntilEverythingIsThere) {
  auto m = std::make_shared<Mutex>();
  auto e = std::make_shared<Event>(false, false);
  waitOn(1, a, {m, e}, true);
  EXPECT_EQ(m->count, 0u) << "the mutex must stay free while the event is unset";
  // Wait 1 is still queued on the mutex here, yet b gets it because a queued wait-all reserves
  // nothing.
  waitOn(2, b, {m});
  EXPECT_EQ(results[2], 0u);
}

TEST_F(WaitsTest, CancelledWaitsOfAGoneThreadNeverTakeAnything) {
  auto m = std::make_shared<Mutex>();
  m->acquire(c);
  waitOn(1, a, {m});
  // Thread 10 of process 1 is a, the only waiter on the mutex.
  waits.cancel(1, 10);
  m->count = 0;
  waits.changed(*m);
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(m->count, 0u);
}

TEST_F(WaitsTest, ThreadAndProcessObjectsSignalWhenEnded) {
  auto t = std::make_shared<ThreadObject>(1, 10);
  auto p = std::make_shared<Process>();
  waitOn(1, b, {t});
  waitOn(2, b, {p});
  t->ended = true;
  waits.changed(*t);
  p->ended = true;
  waits.changed(*p);
  EXPECT_EQ(results[1], 0u);
  EXPECT_EQ(results[2], 0u);
  waitOn(3, c, {t}, false, 0);
  EXPECT_EQ(results[3], 0u) << "an ended thread stays signalled";
}

}  // namespace
}  // namespace zel::board
