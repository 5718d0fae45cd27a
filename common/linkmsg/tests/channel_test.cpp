// CJMsgQue on a real board: this test process connects to one board as a device
// process, owns a window on a thread of its own and reads its channel into it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "board_fixture.h"
#include "ce/ce.h"
#include "linkmsg/delivery.h"
#include "linkmsg/msg_queue.h"

namespace {

class SharedBoard : public zel::testing::BoardFixture {
 public:
  void up() { SetUp(); }
  void down() { TearDown(); }
  void TestBody() override {}
  using BoardFixture::deviceEnvironment;
};

SharedBoard* g_board = nullptr;

class BoardEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    g_board = new SharedBoard;
    g_board->up();
    // putenv keeps the pointer it is given instead of copying the text, so the entry is duplicated
    // and the duplicate stays allocated while the process runs.
    for (const std::string& entry : g_board->deviceEnvironment()) putenv(strdup(entry.c_str()));
  }
  void TearDown() override {
    g_board->down();
    delete g_board;
  }
};
// Registered during static initialisation, before RUN_ALL_TESTS, so the board is up before the
// first test. GoogleTest owns the environment object and deletes it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new BoardEnvironment);

// How the receiving window treats what it is handed.
enum class Handling { AT_ONCE, SLOWLY, GONE_AFTER_FIRST };

// A window on its own thread that collects every delivered record.
class Receiver {
 public:
  explicit Receiver(Handling handling = Handling::AT_ONCE) : m_handling(handling) {
    // Started in the body, not in the initialiser list: m_thread is declared before the lock and
    // the condition variable that run uses, and those must exist first. The wait below keeps the
    // constructor from returning until window() has its value.
    m_thread = std::thread([this] { run(); });
    std::unique_lock<std::mutex> lock(m_lock);
    m_changed.wait(lock, [this] { return m_window != nullptr || m_failed; });
  }
  ~Receiver() {
    // WM_CLOSE makes the window thread destroy its window and leave its loop, which lets the join
    // return. After GONE_AFTER_FIRST the loop may have ended already.
    PostMessage(m_window, WM_CLOSE, 0, 0);
    m_thread.join();
  }
  HWND window() const { return m_window; }

  bool waitFor(size_t count, int timeoutMs = 10000) {
    std::unique_lock<std::mutex> lock(m_lock);
    // The count is the total since construction, not the number of new records, so records that
    // came before the call satisfy it too.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_records.size() >= count; });
  }
  std::vector<LinkMessage> records() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_records;
  }
  // Runs on the window's thread, as a program's own teardown would.
  void onThread(std::function<void()> work) {
    // SendMessage returns after the window thread has run the work, so m_work needs no lock and
    // the work may refer to the caller's locals.
    m_work = std::move(work);
    SendMessage(m_window, WM_USER, 0, 0);
  }

 private:
  static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until run has stored the Receiver, so messages that arrive during CreateWindow fall
    // through to DefWindowProc.
    auto* self = reinterpret_cast<Receiver*>(GetWindowLongPtr(window, GWL_USERDATA));
    if (self != nullptr && message == UM_LINKMSG) {
      LinkMessage record;
      if (TakeLinkMessage(wParam, &record)) {
        if (self->m_handling == Handling::SLOWLY) Sleep(50);
        if (self->m_handling == Handling::GONE_AFTER_FIRST) {
          // Long enough for the reader to have sent the next record to this busy
          // thread; that one then finds the window gone.
          Sleep(200);
          DestroyWindow(window);
          PostQuitMessage(0);
        }
        // Taken after the sleeps, so a slow window does not hold up waitFor or records. With
        // GONE_AFTER_FIRST the window is already destroyed when the first record is counted.
        std::lock_guard<std::mutex> guard(self->m_lock);
        self->m_records.push_back(record);
        self->m_changed.notify_all();
      }
      return 0;
    }
    if (self != nullptr && message == WM_USER) {
      self->m_work();
      return 0;
    }
    if (message == WM_CLOSE) {
      DestroyWindow(window);
      PostQuitMessage(0);
      return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
  }

  void run() {
    static std::once_flag registered;
    std::call_once(registered, [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = Procedure;
      wc.lpszClassName = "LINKMSG_TEST_RECEIVER";
      RegisterClass(&wc);
    });
    HWND window = CreateWindow("LINKMSG_TEST_RECEIVER", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Stored before the handle is published below, so that Procedure can find its Receiver by the
    // time a reader knows the window.
    if (window != nullptr) SetWindowLongPtr(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_window = window;
      // A failed creation is published too, or the constructor would wait forever.
      m_failed = window == nullptr;
      m_changed.notify_all();
    }
    MSG message;
    while (window != nullptr && GetMessage(&message, nullptr, 0, 0)) DispatchMessage(&message);
  }

  Handling m_handling;
  std::thread m_thread;
  std::mutex m_lock;
  std::condition_variable m_changed;
  HWND m_window = nullptr;
  bool m_failed = false;
  std::vector<LinkMessage> m_records;
  std::function<void()> m_work;
};

// The tests share one board, so the counter keeps their queue names apart: a first call with ORDER
// gives LINKMSG_TEST_ORDER_1, and the next call ends in _2 whatever its word.
std::string UniqueName(const char* what) {
  static std::atomic<int> counter{0};
  return std::string("LINKMSG_TEST_") + what + "_" + std::to_string(++counter);
}

LinkMessage Record(int32_t command, int32_t value = 0) {
  LinkMessage m;
  BuildLinkMessage(&m, 7, command, value);
  return m;
}

// A forwarded frame with the given group, sub-type and first data byte.
LinkMessage Frame(uint8_t group, uint8_t subType, uint8_t firstData = 0x01) {
  // The group lands in data[2], the sub-type in data[3] and the first data byte in data[4], where
  // takenFirstByte reads it. The last byte stays 0 instead of holding a sum.
  const uint8_t bytes[6] = {0x17, 0x06, group, subType, firstData, 0x00};
  LinkMessage m;
  BuildLinkMessage(&m, 1, 0, 0, bytes, sizeof bytes);
  return m;
}

// With waitMs 0 the write does not wait for an answer; otherwise it succeeds when the reply event
// is signalled in time.
BOOL Send(CJMsgQue& channel, const LinkMessage& record, DWORD waitMs) { return channel.Write(&record, waitMs); }
BOOL SendAlert(CJMsgQue& channel, const LinkMessage& record) { return channel.WriteAlert(&record); }

TEST(Channel, DeliversInOrderToTheOwnerWindow) {
  const std::string name = UniqueName("ORDER");
  // Declared before the queues and so destroyed after them: the reader is gone before its window
  // is.
  Receiver receiver;
  CJMsgQue reader, writer;
  ASSERT_TRUE(reader.Open(name.c_str(), receiver.window(), TRUE));
  ASSERT_TRUE(writer.Open(name.c_str(), nullptr, FALSE));
  for (int i = 1; i <= 5; ++i) ASSERT_TRUE(Send(writer, Record(0x100, i), 0));
  ASSERT_TRUE(receiver.waitFor(5));
  const auto got = receiver.records();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(got[i].value, i + 1);
}

TEST(Channel, CloseRecordEndsTheReader) {
  const std::string name = UniqueName("CLOSE");
  Receiver receiver;
  CJMsgQue reader, writer;
  ASSERT_TRUE(reader.Open(name.c_str(), receiver.window(), TRUE));
  ASSERT_TRUE(writer.Open(name.c_str(), nullptr, FALSE));
  Send(writer, Record(0x100, 1), 0);
  // The record with value 2 is queued behind the close record and must not reach the window.
  Send(writer, Record(LINK_CTL_CLOSE), 0);
  Send(writer, Record(0x100, 2), 0);
  ASSERT_TRUE(receiver.waitFor(1));
  for (int i = 0; i < 200 && reader.IsReaderAlive(); ++i) Sleep(50);
  EXPECT_FALSE(reader.IsReaderAlive());
  ASSERT_EQ(receiver.records().size(), 1u);
  EXPECT_EQ(receiver.records()[0].value, 1);
}

TEST(Channel, PurgeKeepsOnlyTheNewestWaitingRecord) {
  const std::string name = UniqueName("PURGE");
  CJMsgQue writer;
  ASSERT_TRUE(writer.Open(name.c_str(), nullptr, FALSE));
  // No reader is open yet, so all three records are waiting when the purge is written. The reader
  // must then drop 1 and 2, deliver 3 and swallow the purge itself.
  for (int i = 1; i <= 3; ++i) Send(writer, Record(0x100, i), 0);
  SendAlert(writer, Record(LINK_CTL_PURGE));
  Receiver receiver;
  CJMsgQue reader;
  ASSERT_TRUE(reader.Open(name.c_str(), receiver.window(), TRUE));
  ASSERT_TRUE(receiver.waitFor(1));
  // The 9 must come directly after the 3, which shows that neither an older record nor the purge
  // was delivered in between.
  Send(writer, Record(0x100, 9), 0);
  ASSERT_TRUE(receiver.waitFor(2));
  const auto got = receiver.records();
  EXPECT_EQ(got[0].value, 3);
  EXPECT_EQ(got[1].value, 9);
}

TEST(Channel, PurgeWithNothingWaitingIsDeliveredItself) {
  const std::string name = UniqueName("PURGE_ALONE");
  Receiver receiver;
  CJMsgQue reader, writer;
  ASSERT_TRUE(reader.Open(name.c_str(), receiver.window(), TRUE));
  ASSERT_TRUE(writer.Open(name.c_str(), nullptr, FALSE));
  SendAlert(writer, Record(LINK_CTL_PURGE));
  ASSERT_TRUE(receiver.waitFor(1));
  EXPECT_EQ(receiver.records()[0].command, LINK_CTL_PURGE);
}

// The request side of a program (the command queue with the reply event) and its own
// queue, into which `answer` writes what the link manager would forward.
struct ReplyChannels {
  ReplyChannels() {
    commands = UniqueName("COMMANDS");
    own = UniqueName("OWN");
    // The command writer opens first because it supplies replyEvent, which SetNotifyEvent then
    // gives to the reader of the other queue. That is how a frame arriving in own ends a wait in
    // request.
    ok = commandWriter.Open(commands.c_str(), nullptr, FALSE, &replyEvent) && replyEvent != nullptr &&
         ownReader.Open(own.c_str(), receiver.window(), TRUE) && answer.Open(own.c_str(), nullptr, FALSE);
    ownReader.SetNotifyEvent(replyEvent);
  }
  // Writes the frames, then an unarmed marker, and returns once the marker was
  // delivered: the reader has handled every frame before it.
  bool answerAndSettle(std::initializer_list<LinkMessage> frames) {
    for (const LinkMessage& frame : frames)
      if (!Send(answer, frame, 0)) return false;
    // Counted after the frames are sent, so they must be frames the reader holds; a delivered one
    // could be counted in place of the marker.
    const size_t delivered = receiver.records().size();
    // Group 0 with sub-type 1 differs from the id the tests arm, so the marker goes to the window.
    return Send(answer, Frame(0x00, 0x01), 0) && receiver.waitFor(delivered + 1);
  }
  BOOL request(DWORD waitMs) {
    LinkMessage query = Record(LINK_CMD_SOURCE_ON);
    return commandWriter.Write(&query, waitMs);
  }
  int takenFirstByte() {
    LinkMessage reply;
    return ownReader.TakeReply(&reply) ? reply.data[4] : -1;
  }

  std::string commands, own;
  Receiver receiver;
  CJMsgQue commandWriter, ownReader, answer;
  HANDLE replyEvent = nullptr;
  bool ok = false;
};

TEST(Channel, ArmedReplyIsHeldNotDeliveredAndWakesTheWriter) {
  ReplyChannels c;
  ASSERT_TRUE(c.ok);
  // Armed before the request goes out, since a reply that meets nothing armed is delivered to the
  // window. The answer comes from a second thread because request blocks this one.
  c.ownReader.ArmReply(LinkReplyId(LINK_CMD_SOURCE_ON));
  std::thread answer([&] {
    Sleep(100);
    Send(c.answer, Frame(0x01, 0x00, 0x07), 0);
  });
  EXPECT_TRUE(c.request(10000));
  answer.join();
  EXPECT_EQ(c.takenFirstByte(), 0x07);
  // Taking copies: the reply stays until the next one or the next request.
  EXPECT_EQ(c.takenFirstByte(), 0x07);
  ASSERT_TRUE(c.answerAndSettle({}));
  // The one record is the marker, with 1 in data[3]; the reply has 0 there.
  ASSERT_EQ(c.receiver.records().size(), 1u);
  EXPECT_EQ(c.receiver.records()[0].data[3], 0x01);
}

TEST(Channel, NewestOfSeveralRepliesIsHandedOver) {
  ReplyChannels c;
  ASSERT_TRUE(c.ok);
  // Arming once covers all 23 replies of this test.
  c.ownReader.ArmReply(LinkReplyId(LINK_CMD_SOURCE_ON));
  // More replies than any store of untaken ones would keep.
  std::vector<LinkMessage> many;
  for (int i = 1; i <= 20; ++i) many.push_back(Frame(0x01, 0x00, static_cast<uint8_t>(i)));
  ASSERT_TRUE(c.answerAndSettle({Frame(0x01, 0x00, 0x01), Frame(0x01, 0x00, 0x02), Frame(0x01, 0x00, 0x03)}));
  EXPECT_EQ(c.takenFirstByte(), 0x03);
  for (const LinkMessage& frame : many) ASSERT_TRUE(Send(c.answer, frame, 0));
  ASSERT_TRUE(c.answerAndSettle({}));
  EXPECT_EQ(c.takenFirstByte(), 20);
  // None of them was delivered as a window message: only the two markers.
  EXPECT_EQ(c.receiver.records().size(), 2u);
}

TEST(Channel, LateReplyIsHeldAndTheNextRequestWaitsForItsOwn) {
  ReplyChannels c;
  ASSERT_TRUE(c.ok);
  c.ownReader.ArmReply(LinkReplyId(LINK_CMD_SOURCE_ON));
  // No answer comes within 300 ms, so the request fails, but the id stays armed and 0x0A is still
  // held when it arrives later.
  EXPECT_FALSE(c.request(300));
  ASSERT_TRUE(c.answerAndSettle({Frame(0x01, 0x00, 0x0A)}));
  EXPECT_EQ(c.takenFirstByte(), 0x0A);
  EXPECT_EQ(c.receiver.records().size(), 1u);

  // Arming again drops the held 0x0A, so an old answer cannot be taken for the new one.
  c.ownReader.ArmReply(LinkReplyId(LINK_CMD_SOURCE_ON));
  EXPECT_EQ(c.takenFirstByte(), -1);
  std::thread answer([&] {
    Sleep(300);
    Send(c.answer, Frame(0x01, 0x00, 0x0B), 0);
  });
  // If a signal left over from 0x0A ended this wait, the request would return before the 300 ms
  // were up and 0x0B would not be held yet.
  EXPECT_TRUE(c.request(10000));
  EXPECT_EQ(c.takenFirstByte(), 0x0B);
  answer.join();
}

TEST(Channel, ReplyArrivingDuringTheCopyNeverTearsIt) {
  ReplyChannels c;
  ASSERT_TRUE(c.ok);
  c.ownReader.ArmReply(LinkReplyId(LINK_CMD_SOURCE_ON));
  // Must fit in a byte, as a reply carries its number in all bytes but the group and sub-type. A
  // copy torn between replies 41 and 42 would show both numbers.
  constexpr int kReplies = 250;
  std::thread answer([&] {
    for (int k = 1; k <= kReplies; ++k) {
      uint8_t bytes[LINK_FRAME_LENGTH];
      std::fill(std::begin(bytes), std::end(bytes), static_cast<uint8_t>(k));
      bytes[2] = 0x01;
      bytes[3] = 0x00;
      LinkMessage frame;
      BuildLinkMessage(&frame, 1, 0, 0, bytes, sizeof bytes);
      Send(c.answer, frame, 0);
    }
  });
  int last = 0;
  LinkMessage reply;
  // The newest reply stays held, so the loop can reach 250 even when it misses numbers in between;
  // the 20 seconds bound a failing run.
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       last < kReplies && std::chrono::steady_clock::now() < end;) {
    if (!c.ownReader.TakeReply(&reply)) continue;
    const int k = reply.data[4];
    for (int i = 4; i < LINK_FRAME_LENGTH; ++i) ASSERT_EQ(reply.data[i], k) << "byte " << i;
    // The same reply may be taken many times, so equal numbers are fine, but an older one must not
    // come back.
    ASSERT_GE(k, last);
    last = k;
  }
  answer.join();
  EXPECT_EQ(last, kReplies);
}

TEST(Channel, ReplyWhileNothingIsArmedIsDelivered) {
  const std::string name = UniqueName("UNARMED");
  Receiver receiver;
  CJMsgQue reader, writer;
  ASSERT_TRUE(reader.Open(name.c_str(), receiver.window(), TRUE));
  ASSERT_TRUE(writer.Open(name.c_str(), nullptr, FALSE));
  Send(writer, Frame(0x01, 0x00), 0);
  ASSERT_TRUE(receiver.waitFor(1));
  LinkMessage reply;
  EXPECT_FALSE(reader.TakeReply(&reply));
}

TEST(Channel, UnansweredWaitFailsAfterItsTime) {
  const std::string name = UniqueName("TIMEOUT");
  CJMsgQue writer;
  HANDLE replyEvent = nullptr;
  ASSERT_TRUE(writer.Open(name.c_str(), nullptr, FALSE, &replyEvent));
  // No reader is open, so nothing signals the reply event and the wait runs out. With a wait of 0
  // the same command succeeds, as queueing it is enough.
  EXPECT_FALSE(Send(writer, Record(LINK_CMD_CLOCK), 300));
  EXPECT_TRUE(Send(writer, Record(LINK_CMD_CLOCK), 0));
}

TEST(Channel, FullQueueFailsAtOnce) {
  const std::string name = UniqueName("FULL");
  CJMsgQue writer;
  ASSERT_TRUE(writer.Open(name.c_str(), nullptr, FALSE));
  LinkMessage record = Record(0x100);
  // Nothing drains the queue without a reader, so it is full at 1024 records and the next write
  // fails.
  for (int i = 0; i < 1024; ++i) ASSERT_TRUE(writer.Write(&record, 0)) << i;
  EXPECT_FALSE(writer.Write(&record, 0));
}

TEST(Channel, TwoWritersReachOneReader) {
  const std::string name = UniqueName("TWO");
  Receiver receiver;
  CJMsgQue reader, first, second;
  ASSERT_TRUE(reader.Open(name.c_str(), receiver.window(), TRUE));
  ASSERT_TRUE(first.Open(name.c_str(), nullptr, FALSE));
  ASSERT_TRUE(second.Open(name.c_str(), nullptr, FALSE));
  Send(first, Record(0x100, 1), 0);
  Send(second, Record(0x100, 2), 0);
  EXPECT_TRUE(receiver.waitFor(2));
}

TEST(Channel, DestroyOnTheWindowThreadWhileTheReaderDelivers) {
  const std::string name = UniqueName("DESTROY");
  Receiver receiver(Handling::SLOWLY);
  auto reader = std::make_unique<CJMsgQue>();
  CJMsgQue writer;
  ASSERT_TRUE(reader->Open(name.c_str(), receiver.window(), TRUE));
  ASSERT_TRUE(writer.Open(name.c_str(), nullptr, FALSE));
  for (int i = 0; i < 20; ++i) Send(writer, Record(0x100, i), 0);
  // At 50 ms a record the slow window still has up to 19 to come, so Destroy meets a reader that
  // is delivering.
  ASSERT_TRUE(receiver.waitFor(1));
  // Runs on the very thread the reader sends to, so a Destroy that blocked it until the reader
  // ended could wait forever.
  receiver.onThread([&] { reader->Destroy(); });
  EXPECT_FALSE(reader->IsReaderAlive());
  EXPECT_FALSE(Send(*reader, Record(0x100), 0));
  reader.reset();
}

// The copies sent to a window that went away before taking them are the reader's
// to free (a sanitizer build shows a leak or a double free here).
TEST(Channel, CopiesAWindowNeverTookAreFreedByTheReader) {
  const std::string name = UniqueName("GONE");
  Receiver receiver(Handling::GONE_AFTER_FIRST);
  CJMsgQue reader;
  CJMsgQue writer;
  ASSERT_TRUE(reader.Open(name.c_str(), receiver.window(), TRUE));
  ASSERT_TRUE(writer.Open(name.c_str(), nullptr, FALSE));
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(Send(writer, Record(0x100, i), 0));
  ASSERT_TRUE(receiver.waitFor(1));
  // The window was destroyed before the first record was counted, so none of the other four can
  // arrive.
  EXPECT_FALSE(receiver.waitFor(2, 500));
  // The reader goes on reading and stops when asked.
  ASSERT_TRUE(Send(writer, Record(0x100, 5), 0));
  reader.Destroy();
  EXPECT_FALSE(reader.IsReaderAlive());
  EXPECT_EQ(receiver.records().size(), 1u);
}

TEST(Channel, WriterCloses) {
  const std::string name = UniqueName("CLOSEWRITER");
  CJMsgQue writer;
  ASSERT_TRUE(writer.Open(name.c_str(), nullptr, FALSE));
  EXPECT_TRUE(writer.CloseWriter());
  // A second close reports FALSE, and a write after closing fails as well.
  EXPECT_FALSE(writer.CloseWriter());
  EXPECT_FALSE(Send(writer, Record(0x100), 0));
}

}  // namespace
