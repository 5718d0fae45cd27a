/*
 * Drives the queue service directly through the ends of one named queue, first with plain reads
 * and writes and then with a standing reader that has records pushed to it. Calls with a zero
 * time-out are answered before they return, so most tests need no running loop; only the two
 * time-out tests run it. Blocked calls are made on the service itself, with a callback that
 * records the outcome when a later step lets them finish.
 */
#include <gtest/gtest.h>

#include "core/queue_service.h"
#include "core/waits.h"
#include "proto/core_values.h"

namespace zel::board {
namespace {

constexpr uint32_t kInvalidHandle = 6;
constexpr uint32_t kTimeout = 1460;
constexpr uint32_t kInsufficientBuffer = 122;
constexpr uint32_t kPipeNotConnected = 233;
constexpr uint32_t kInfinite = 0xFFFFFFFFu;

// Every byte is the tag, so a test can tell records apart by their first byte. The 68 bytes are
// exactly the largest message the queue is opened with.
QueueRecord record(uint8_t tag, bool alert = false) {
  return {std::vector<uint8_t>(68, tag), alert ? Queue::kAlert : 0u};
}

class QueueServiceTest : public ::testing::Test {
 protected:
  // All ends share the queue named "Q", and the first open fixes its limits. A test that wants no
  // limit on the count opens its first end with max 0; a later open with the default 4 does not
  // bring the limit back.
  std::shared_ptr<QueueEnd> open(bool read, uint32_t flags = 3, uint32_t max = 4) {
    bool existed;
    return queues.create("Q", {flags, max, 68, read}, existed);
  }
  uint32_t write(const std::shared_ptr<QueueEnd>& end, QueueRecord r, uint32_t timeout = 0,
                 uint32_t* credits = nullptr) {
    // 999 is no error used here, so it shows a callback that has not run.
    uint32_t result = 999;
    // The callback refers to locals of this helper, so it suits only writes that are answered
    // within the call. Writes that block are made on `queues` directly.
    queues.write(end, std::move(r), timeout, [&](uint32_t e, uint32_t c) {
      result = e;
      if (credits) *credits = c;
    });
    return result;
  }
  // The record's tag, or 1000 + error.
  int read(const std::shared_ptr<QueueEnd>& end, uint32_t size = 68, uint32_t timeout = 0) {
    int got = -1;
    // A tag is at most 255, so it cannot be mistaken for an error: tag 7 gives 7, a time-out gives
    // 1000 + 1460 = 2460.
    queues.read(end, size, timeout,
                [&](uint32_t e, const QueueRecord* r) { got = e ? 1000 + static_cast<int>(e) : r->bytes[0]; });
    return got;
  }
  // The order matters: each member refers to those above it, and they are destroyed in reverse.
  EventLoop loop;
  Waits waits{loop};
  QueueService queues{loop, waits};
};

// Three plain records go in before two alerts, yet the alerts come out first, and within each kind
// the order of writing holds.
TEST_F(QueueServiceTest, AlertsComeFirstAndEachKindKeepsItsOrder) {
  auto w = open(false, 3, 0);
  auto r = open(true);
  for (uint8_t tag : {1, 2, 3}) ASSERT_EQ(write(w, record(tag)), 0u);
  ASSERT_EQ(write(w, record(10, true)), 0u);
  ASSERT_EQ(write(w, record(11, true)), 0u);
  std::vector<int> order;
  for (int i = 0; i < 5; ++i) order.push_back(read(r));
  EXPECT_EQ(order, (std::vector<int>{10, 11, 1, 2, 3}));
  EXPECT_EQ(read(r), 1000 + static_cast<int>(kTimeout));
}

TEST_F(QueueServiceTest, FullQueueRefusesAtOnceAndCreditsNeverPromiseMoreThanTheRoom) {
  auto w = open(false, 3, 4);
  uint32_t credits = 0, written = 0, granted = 0;
  // Spend every credit as a reserved write, as the runtime does.
  while (written < 10) {
    if (granted > 0) {
      queues.writeReserved(w, record(1));
      --granted;
      ++written;
      continue;
    }
    if (write(w, record(1), 0, &credits) != 0) break;
    granted = credits;
    ++written;
  }
  // Fewer than 4 would mean a refusal while there was room. A credit beyond the room would push
  // `written` past 4 or lose a reserved record, which the queue's own count would show.
  EXPECT_EQ(written, 4u);
  EXPECT_EQ(w->queue->count(), 4u);
  EXPECT_EQ(write(w, record(1)), kTimeout);
}

TEST_F(QueueServiceTest, ABlockedWriterGetsInOnceAReaderMakesRoom) {
  auto w = open(false, 3, 1);
  auto r = open(true);
  ASSERT_EQ(write(w, record(1)), 0u);
  uint32_t late = 999;
  queues.write(w, record(2), kInfinite, [&](uint32_t e, uint32_t) { late = e; });
  EXPECT_EQ(late, 999u);
  EXPECT_EQ(read(r), 1);
  // The blocked write finishes inside the read that took record 1, without the loop running.
  EXPECT_EQ(late, 0u);
  EXPECT_EQ(read(r), 2);
}

TEST_F(QueueServiceTest, ClosingAnEndWakesOnlyItsOwnBlockedReader) {
  auto w = open(false);
  auto r1 = open(true);
  auto r2 = open(true);
  int first = -1, second = -1;
  queues.read(r1, 68, kInfinite, [&](uint32_t e, const QueueRecord*) { first = static_cast<int>(e); });
  queues.read(r2, 68, kInfinite, [&](uint32_t e, const QueueRecord* rec) { second = e ? -2 : rec->bytes[0]; });
  // Closing ends the closed end's own read with an invalid handle, while the other reader of the
  // same queue goes on waiting and gets the next record.
  r1->handleClosed();
  EXPECT_EQ(first, static_cast<int>(kInvalidHandle));
  EXPECT_EQ(second, -1);
  ASSERT_EQ(write(w, record(5)), 0u);
  EXPECT_EQ(second, 5);
  EXPECT_EQ(read(r1), 1000 + static_cast<int>(kInvalidHandle));
  EXPECT_EQ(w->queue->readers, 1u);
}

TEST_F(QueueServiceTest, ASmallBufferLeavesTheRecordInTheQueue) {
  auto w = open(false);
  auto r = open(true);
  ASSERT_EQ(write(w, record(7)), 0u);
  // A 10-byte buffer cannot take the 68-byte record. The read fails without removing it, so the
  // next read still finds it.
  EXPECT_EQ(read(r, 10), 1000 + static_cast<int>(kInsufficientBuffer));
  EXPECT_EQ(read(r), 7);
}

// With flags 0 a write fails while nobody reads. Credits are withheld too: a reserved write
// reports no outcome, so the loss of the reader would go unnoticed.
TEST_F(QueueServiceTest, WithoutAllowBrokenAWriteNeedsAReader) {
  auto w = open(false, 0, 4);
  EXPECT_EQ(write(w, record(1)), kPipeNotConnected);
  auto r = open(true);
  EXPECT_EQ(write(w, record(1)), 0u);
  uint32_t credits = 99;
  write(w, record(1), 0, &credits);
  EXPECT_EQ(credits, 0u) << "a queue that can break gets no credits";
}

TEST_F(QueueServiceTest, OversizedRecordIsRefused) {
  auto w = open(false);
  // One byte over the limit of 68.
  EXPECT_EQ(write(w, {std::vector<uint8_t>(69, 0), 0}), kInsufficientBuffer);
}

TEST_F(QueueServiceTest, TheNameLivesWhileAnEndIsOpen) {
  auto w = open(false);
  EXPECT_NE(queues.find("Q"), nullptr);
  bool existed;
  auto again = queues.create("Q", {3, 4, 68, true}, existed);
  EXPECT_TRUE(existed);
  // Dropping the pointers is enough: the service holds the queue weakly, so its name is gone with
  // the last end.
  w.reset();
  again.reset();
  EXPECT_EQ(queues.find("Q"), nullptr);
}

// Adds the three callbacks a standing reader brings into play and records what they report. Pushed
// batches are flattened into one list of tags, so the number of pushes is lost here.
class StandingReaderTest : public QueueServiceTest {
 protected:
  void SetUp() override {
    queues.onPushed([this](QueueEnd&, std::vector<QueueRecord> records) {
      for (auto& r : records) pushed.push_back(r.bytes[0]);
    });
    queues.onStandEnded([this](QueueEnd&) { ++standEnded; });
    queues.onAlertBehindReadAhead([this](QueueEnd&) { ++alertsAnnounced; });
  }
  std::vector<int> pushed;
  int standEnded = 0;
  int alertsAnnounced = 0;
  static constexpr uint32_t kWindow = proto::core::kQueuePushWindow;
};

TEST_F(StandingReaderTest, RecordsArePushedAtMostAWindowAheadOfWhatTheReaderTook) {
  auto w = open(false, 3, 0);
  auto r = open(true);
  // The tag is a single byte, so the window plus 8 must stay below 256 for this loop to end.
  for (uint8_t tag = 0; tag < kWindow + 8; ++tag) ASSERT_EQ(write(w, record(tag)), 0u);
  ASSERT_TRUE(queues.stand(r));
  EXPECT_EQ(pushed.size(), kWindow);
  EXPECT_EQ(w->queue->count(), 8u);
  // Taking 5 makes room for 5 more, up to the tag kWindow + 4, and leaves 3 on the board.
  queues.taken(*r, 5);
  EXPECT_EQ(pushed.size(), kWindow + 5);
  EXPECT_EQ(pushed.front(), 0);
  EXPECT_EQ(pushed.back(), static_cast<int>(kWindow + 4));
  EXPECT_TRUE(r->signaledFor({})) << "pushed records not yet taken wait for the reader";
  // More than was outstanding: the count is held to what was pushed, and the last 3 records
  // follow. The next call again takes more than the 3 outstanding and leaves none.
  queues.taken(*r, kWindow + 8);
  EXPECT_EQ(pushed.size(), kWindow + 8);
  queues.taken(*r, kWindow);
  EXPECT_FALSE(r->signaledFor({}));
}

TEST_F(StandingReaderTest, HeldReservedWritesReachTheReaderInOnePushAtTheRelease) {
  std::vector<size_t> pushes;
  // Replaces the fixture's callback, because here the size of each push matters and not the tags.
  queues.onPushed([&](QueueEnd&, std::vector<QueueRecord> records) { pushes.push_back(records.size()); });
  auto w = open(false, 3, 0);
  auto r = open(true);
  ASSERT_TRUE(queues.stand(r));
  queues.holdPushes();
  for (uint8_t tag = 0; tag < 3; ++tag) queues.writeReserved(w, record(tag));
  EXPECT_TRUE(pushes.empty());
  // The reader counts as signalled while the records are held, although nothing has been pushed to
  // it yet.
  EXPECT_TRUE(r->signaledFor({}));
  queues.releasePushes();
  EXPECT_EQ(pushes, (std::vector<size_t>{3}));
}

TEST_F(StandingReaderTest, ASecondReaderEndsTheStandingAndFindsLaterRecordsOnTheBoard) {
  auto w = open(false, 3, 0);
  auto first = open(true);
  ASSERT_TRUE(queues.stand(first));
  // Opening the second end is what ends the standing. While there are two readers neither may
  // stand, so the next record stays on the board for an ordinary read.
  auto second = open(true);
  EXPECT_EQ(standEnded, 1);
  EXPECT_FALSE(queues.stand(second));
  ASSERT_EQ(write(w, record(4)), 0u);
  EXPECT_TRUE(pushed.empty());
  EXPECT_EQ(read(second), 4);
  second->handleClosed();
  EXPECT_TRUE(queues.stand(first)) << "the sole reader again";
}

// Without MSGQUEUE_ALLOW_BROKEN a read with no writer fails at once: the reader may
// not stand (it would wait for a record that cannot come), and stops when the last
// writer goes.
TEST_F(StandingReaderTest, AReaderOfAQueueThatBreaksStandsOnlyWhileAWriterIsThere) {
  auto r = open(true, 0, 0);
  EXPECT_FALSE(queues.stand(r));
  EXPECT_EQ(read(r), 1000 + static_cast<int>(kPipeNotConnected));
  auto w = open(false, 0, 0);
  ASSERT_TRUE(queues.stand(r));
  // The last writer leaves the queue broken, which ends the standing at once and sends reads back
  // to failing.
  w->handleClosed();
  EXPECT_EQ(standEnded, 1);
  EXPECT_FALSE(r->standing);
  EXPECT_FALSE(queues.stand(r));
  EXPECT_EQ(read(r), 1000 + static_cast<int>(kPipeNotConnected));
}

TEST_F(StandingReaderTest, AnAlertIsPushedAtOnceAndAnnouncedOnlyWhenTheWindowIsFull) {
  auto w = open(false, 3, 0);
  auto r = open(true);
  ASSERT_TRUE(queues.stand(r));
  ASSERT_EQ(write(w, record(1, true)), 0u);
  EXPECT_EQ(pushed, (std::vector<int>{1}));
  EXPECT_EQ(alertsAnnounced, 0);
  // The alert and kWindow - 1 plain records fill the window exactly, so the next alert cannot be
  // pushed. It is announced instead and stays on the board for readAlert.
  for (uint8_t tag = 2; tag <= kWindow; ++tag) ASSERT_EQ(write(w, record(tag)), 0u);
  ASSERT_EQ(write(w, record(99, true)), 0u);
  EXPECT_EQ(alertsAnnounced, 1);
  EXPECT_EQ(pushed.size(), kWindow);
  int alert = -1;
  queues.readAlert(r, 68, [&](uint32_t e, const QueueRecord* rec) { alert = e ? -2 : rec->bytes[0]; });
  EXPECT_EQ(alert, 99);
}

// A finite time-out ends the blocked call and takes it off the queue: what comes
// later is neither handed to the reader that gave up nor lets the given-up record in.
// (The loop runs once per test, as the board's does.)
TEST_F(QueueServiceTest, ATimedOutReaderLeavesTheQueue) {
  auto w = open(false, 3, 1);
  auto r = open(true);
  loop.addTimer(std::chrono::seconds(30), [this] { loop.stop(); });  // a hang fails, not blocks
  int result = -1;
  // The 5 ms wait can end only while the loop runs; the callback then stops the loop so that run
  // returns.
  queues.read(r, 68, 5, [&](uint32_t e, const QueueRecord* rec) {
    result = e ? 1000 + static_cast<int>(e) : rec->bytes[0];
    loop.stop();
  });
  loop.run();
  EXPECT_EQ(result, 1000 + static_cast<int>(kTimeout));
  // Had the reader still been queued, this record would have gone to it and the count would be 0.
  ASSERT_EQ(write(w, record(7)), 0u);
  EXPECT_EQ(w->queue->count(), 1u) << "the record went to a reader that had given up";
}

TEST_F(QueueServiceTest, ATimedOutWriterLeavesTheQueue) {
  auto w = open(false, 3, 1);
  auto r = open(true);
  ASSERT_EQ(write(w, record(7)), 0u);
  loop.addTimer(std::chrono::seconds(30), [this] { loop.stop(); });
  uint32_t result = 999;
  queues.write(w, record(8), 5, [&](uint32_t e, uint32_t) {
    result = e;
    loop.stop();
  });
  loop.run();
  EXPECT_EQ(result, kTimeout);
  // Taking record 7 makes the room record 8 was waiting for. The next read finds nothing, because
  // the writer had already left.
  EXPECT_EQ(read(r), 7);
  EXPECT_EQ(read(r), 1000 + static_cast<int>(kTimeout)) << "the given-up record got in";
}

}  // namespace
}  // namespace zel::board
