// The runtime's side of the devices against a scripted board: what CreateFile,
// ReadFile, WriteFile, DeviceIoControl, the notification calls and PlaySound send,
// and how they treat the board's answers, good and bad.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "ce/ce.h"
#include "proto/core_ops.h"
#include "proto/device_ops.h"
#include "proto/frame.h"

namespace {

namespace proto = zel::proto;
namespace op = zel::proto::device;

// The scripted board gives this one handle for every successful open, so a test can check that
// later requests carry the board's number in their payload.
constexpr uint32_t kSpiHandle = 0x1234;
constexpr uint32_t kIoctlSpiVersion = 0x40074;
// A control the scripted board answers with more bytes than were asked for.
constexpr uint32_t kIoctlOversized = 0x7777;

// A copy of one received frame. It has to own its payload because serve() reads every frame into
// the same Frame object.
struct Seen {
  proto::Op op = 0;
  std::vector<uint8_t> payload;
};

// A board that runs on its own thread and serves a single connection. serve() turns each frame
// into a reply through answer() and records it in seen_, while the test thread looks there through
// last(). What both threads touch, seen_ and pending_, is guarded by mutex_.
class ScriptedBoard {
 public:
  ScriptedBoard() {
    // The process id keeps test processes that run at the same time on separate sockets.
    path_ = "/tmp/zel-devc-" + std::to_string(::getpid()) + ".sock";
    listen_ = proto::listenUnix(path_);
    // Started in the constructor body, when the socket is listening and every member exists. In
    // the initializer list the thread could reach mutex_ and seen_ before they are constructed,
    // since they are declared after thread_.
    thread_ = std::thread([this] { serve(); });
  }

  // The last request (or notice) of this op, waiting for it when it has not come yet.
  std::optional<Seen> last(proto::Op wanted) {
    std::unique_lock lock(mutex_);
    std::optional<Seen> found;
    // Returns at once when a matching frame is already recorded, otherwise sleeps until serve()
    // signals one. After 20 seconds without a match the result is empty.
    changed_.wait_for(lock, std::chrono::seconds(20), [&] {
      // Searches from the newest frame back, so a repeated op yields its latest request. The comma
      // expression stores the match and then returns true to end the wait.
      for (auto it = seen_.rbegin(); it != seen_.rend(); ++it)
        if (it->op == wanted) return found = *it, true;
      return false;
    });
    return found;
  }
  // The last payload of this op (empty when it never came), to read with a Reader.
  std::vector<uint8_t> lastPayload(proto::Op wanted) {
    auto seen = last(wanted);
    return seen ? seen->payload : std::vector<uint8_t>{};
  }
  // The board is shared by all tests in the process, so a test calls this before a step whose
  // request must not be confused with an earlier one of the same op.
  void forget() {
    std::lock_guard lock(mutex_);
    seen_.clear();
  }
  // Replaces what is left from earlier reads instead of adding to it, so a test starts with
  // exactly these bytes.
  void setPending(std::vector<uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    pending_ = std::move(bytes);
  }
  const std::string& path() const { return path_; }

 private:
  void serve() {
    pollfd p{listen_, POLLIN, 0};
    ::poll(&p, 1, -1);
    // Only this one connection is ever accepted. Setting its status flags to 0 clears O_NONBLOCK,
    // so reading a frame blocks until data comes.
    int fd = ::accept(listen_, nullptr, nullptr);
    ::fcntl(fd, F_SETFL, 0);
    proto::Frame f;
    while (proto::readFrame(fd, f)) {
      // Must run before the lock below is taken: the read branch of answer() locks mutex_ itself,
      // and a std::mutex locked twice by one thread can deadlock.
      proto::Writer w = answer(f);
      {
        // Recorded before the reply goes out, so once a runtime call has its answer, its request
        // can already be found by last().
        std::lock_guard lock(mutex_);
        seen_.push_back({f.op, f.payload});
      }
      changed_.notify_all();
      // Notices are recorded but get no reply. A reply repeats the sequence and thread numbers of
      // its request.
      if (f.kind == proto::Kind::Request) proto::writeFrame(fd, {proto::Kind::Reply, 0, f.seq, f.thread, w.data()});
    }
    ::close(fd);
  }

  // Builds a reply payload: first the result code, 0 for success, then the fields of the op. The
  // Reader moves forward with each call, so fields that don't matter here must still be read, in
  // order, to reach the later ones.
  proto::Writer answer(const proto::Frame& f) {
    auto in = f.reader();
    if (f.op == proto::core::Hello::id) {
      proto::Writer w = proto::replyPayload(0);
      w.str("test.exe").str("\\test.exe").i64(0).u64(0);
      return w;
    }
    if (f.op == op::Open::id) {
      if (in.str() != "SPI0:") return proto::replyPayload(ERROR_FILE_NOT_FOUND);
      proto::Writer w = proto::replyPayload(0);
      w.u32(kSpiHandle);
      return w;
    }
    if (f.op == op::Read::id) {
      in.u32();
      uint32_t max = in.u32();
      std::lock_guard lock(mutex_);
      // Hands out at most what was asked for and keeps the rest: with 8 bytes pending and a
      // maximum of 3, it sends 3 and leaves 5 for the next read.
      size_t n = std::min<size_t>(max, pending_.size());
      proto::Writer w = proto::replyPayload(0);
      w.bytes(pending_.data(), n);
      pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(n));
      return w;
    }
    if (f.op == op::Write::id) {
      in.u32();
      proto::Writer w = proto::replyPayload(0);
      // Reports every received byte as written, so a write always counts as complete.
      w.u32(static_cast<uint32_t>(in.bytes().size()));
      return w;
    }
    if (f.op == op::Control::id) {
      // The fields are handle, code, a flag for an input buffer, the input bytes, a flag for an
      // output buffer, and the output size.
      in.u32();
      uint32_t code = in.u32();
      in.u8();
      in.bytes();
      in.u8();
      uint32_t outSize = in.u32();
      proto::Writer w = proto::replyPayload(0);
      // Any other output size falls through to ERROR_INVALID_PARAMETER below, which gives the
      // tests a control that the board itself refuses.
      if (code == kIoctlSpiVersion && outSize == 4) {
        const uint8_t version[4] = {0x01, 0x05, 0x00, 0x00};
        w.bytes(version, 4);
        return w;
      }
      // Reports success but sends 8 bytes too many, so 4 requested bytes bring 12.
      if (code == kIoctlOversized) {
        std::vector<uint8_t> more(outSize + 8, 0xEE);
        w.bytes(more);
        return w;
      }
      return proto::replyPayload(ERROR_INVALID_PARAMETER);
    }
    if (f.op == op::SetNotification::id) {
      proto::Writer w = proto::replyPayload(0);
      w.u32(nextNotification_++);
      return w;
    }
    // Every other op, such as closing a handle or clearing a notification, succeeds without
    // further fields.
    return proto::replyPayload(0);
  }

  std::string path_;
  int listen_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Seen> seen_;
  std::vector<uint8_t> pending_;
  // Counts up for the life of the process. The notification test expects 7 and then 8, so a test
  // that sets a notification before it would shift those numbers.
  uint32_t nextNotification_ = 7;
};

// Creates the board on first use and names its socket in ZEL_BOARD, so a test has to come through
// here before its first device call. The object is never deleted, because destroying a std::thread
// that is still joinable ends the program.
ScriptedBoard& board() {
  static ScriptedBoard* b = [] {
    auto* s = new ScriptedBoard;
    ::setenv("ZEL_BOARD", s->path().c_str(), 1);
    return s;
  }();
  return *b;
}

HANDLE openSpi() {
  board();
  return CreateFile("SPI0:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                    0, nullptr);
}

TEST(DeviceClient, CreateFileOpensTheBoardsDeviceAndCloseHandleClosesIt) {
  HANDLE spi = openSpi();
  ASSERT_NE(spi, INVALID_HANDLE_VALUE);
  auto open = board().last(op::Open::id);
  ASSERT_TRUE(open);
  auto in = proto::Reader(open->payload);
  EXPECT_EQ(in.str(), "SPI0:");
  EXPECT_EQ(in.u32(), GENERIC_READ | GENERIC_WRITE);

  board().forget();
  EXPECT_TRUE(CloseHandle(spi));
  auto close = board().last(proto::core::CloseHandle::id);
  ASSERT_TRUE(close);
  EXPECT_EQ(proto::Reader(close->payload).u32(), kSpiHandle);
  // A second close of the same handle has to fail, which shows that the first one really released
  // it.
  EXPECT_FALSE(CloseHandle(spi));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(DeviceClient, AnUnknownDeviceFailsWithTheBoardsError) {
  board();
  HANDLE h = CreateFile("XYZ9:", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(DeviceClient, ReadAsksForAtMostTheBufferAndWriteReportsTheBoardsCount) {
  HANDLE spi = openSpi();
  ASSERT_NE(spi, INVALID_HANDLE_VALUE);
  board().setPending({0xAA, 0x17, 0x06, 0x02, 0x00, 0xC3, 0xE2, 0x55});
  uint8_t buffer[5];
  std::memset(buffer, 0, sizeof buffer);
  // Starts at a value no correct read can give, so a count that was never stored is noticed.
  DWORD got = 99;
  ASSERT_TRUE(ReadFile(spi, buffer, 3, &got, nullptr));
  EXPECT_EQ(got, 3u);
  EXPECT_EQ(buffer[2], 0x06);
  // The fourth pending byte is 0x02, so a zero here means that nothing beyond the 3 requested
  // bytes was copied.
  EXPECT_EQ(buffer[3], 0x00) << "wrote past the size asked for";
  auto inPayload = board().lastPayload(op::Read::id);
  auto in = proto::Reader(inPayload);
  EXPECT_EQ(in.u32(), kSpiHandle);
  EXPECT_EQ(in.u32(), 3u);

  const uint8_t restart[] = {0x71, 0x06, 0x01, 0x00, 0x3B, 0xB3};
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(spi, restart, sizeof restart, &written, nullptr));
  EXPECT_EQ(written, sizeof restart);
  auto wPayload = board().lastPayload(op::Write::id);
  auto w = proto::Reader(wPayload);
  w.u32();
  auto sent = w.bytes();
  EXPECT_EQ(std::vector<uint8_t>(sent.begin(), sent.end()), std::vector<uint8_t>(restart, restart + 6));
  CloseHandle(spi);
}

TEST(DeviceClient, ControlForwardsCodeBuffersAndSizes) {
  HANDLE spi = openSpi();
  ASSERT_NE(spi, INVALID_HANDLE_VALUE);
  uint8_t out[4] = {};
  DWORD returned = 0;
  ASSERT_TRUE(DeviceIoControl(spi, kIoctlSpiVersion, nullptr, 0, out, sizeof out, &returned, nullptr));
  EXPECT_EQ(returned, 4u);
  EXPECT_EQ(out[0], 0x01);
  EXPECT_EQ(out[1], 0x05);
  auto inPayload = board().lastPayload(op::Control::id);
  auto in = proto::Reader(inPayload);
  EXPECT_EQ(in.u32(), kSpiHandle);
  EXPECT_EQ(in.u32(), kIoctlSpiVersion);
  EXPECT_EQ(in.u8(), 0);  // no input buffer
  EXPECT_TRUE(in.bytes().empty());
  EXPECT_EQ(in.u8(), 1);
  EXPECT_EQ(in.u32(), 4u);

  // The board refuses the size; its error comes back as the last error.
  uint8_t small[2];
  EXPECT_FALSE(DeviceIoControl(spi, kIoctlSpiVersion, nullptr, 0, small, sizeof small, &returned, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  CloseHandle(spi);
}

TEST(DeviceClient, BadBuffersAreRefusedBeforeTheBoardAndOversizedAnswersNeverOverflow) {
  HANDLE spi = openSpi();
  ASSERT_NE(spi, INVALID_HANDLE_VALUE);
  DWORD returned = 0;
  board().forget();
  // A null buffer with a size other than zero is refused, first for the input and then for the
  // output.
  EXPECT_FALSE(DeviceIoControl(spi, kIoctlSpiVersion, nullptr, 4, nullptr, 0, &returned, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(DeviceIoControl(spi, kIoctlSpiVersion, nullptr, 0, nullptr, 4, &returned, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  // Sized for the whole 12-byte answer, so a runtime that copied too much would change the 0x11
  // bytes after the first 4 without leaving the array.
  uint8_t guarded[12];
  std::memset(guarded, 0x11, sizeof guarded);
  // The board answers with success here, so this error comes from the runtime's own check of the
  // length.
  EXPECT_FALSE(DeviceIoControl(spi, kIoctlOversized, nullptr, 0, guarded, 4, &returned, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  for (size_t i = 4; i < sizeof guarded; ++i) EXPECT_EQ(guarded[i], 0x11) << "byte " << i;
  // Only the oversized control reached the board.
  auto control = board().last(op::Control::id);
  ASSERT_TRUE(control);
  auto in = proto::Reader(control->payload);
  in.u32();
  EXPECT_EQ(in.u32(), kIoctlOversized);
  CloseHandle(spi);
}

TEST(DeviceClient, NotificationsNeedTheDeviceChangeEventTrigger) {
  board();
  std::string application = "\\\\.\\Notifications\\NamedEvents\\CARDS";
  CE_NOTIFICATION_TRIGGER trigger{};
  trigger.dwSize = sizeof trigger;
  trigger.dwType = CNT_EVENT;
  trigger.dwEvent = NOTIFICATION_EVENT_DEVICE_CHANGE;
  trigger.lpszApplication = application.data();

  struct Case {
    DWORD type, event;
    bool withApplication;
  };
  // Each case spoils exactly one condition of the valid trigger: the type, the event, or the
  // application name.
  for (const Case& c : {Case{2, NOTIFICATION_EVENT_DEVICE_CHANGE, true}, Case{CNT_EVENT, 1, true},
                        Case{CNT_EVENT, NOTIFICATION_EVENT_DEVICE_CHANGE, false}}) {
    CE_NOTIFICATION_TRIGGER t = trigger;
    t.dwType = c.type;
    t.dwEvent = c.event;
    if (!c.withApplication) t.lpszApplication = nullptr;
    EXPECT_EQ(CeSetUserNotificationEx(nullptr, &t, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  EXPECT_EQ(CeSetUserNotificationEx(nullptr, nullptr, nullptr), nullptr);

  HANDLE n = CeSetUserNotificationEx(nullptr, &trigger, nullptr);
  ASSERT_NE(n, nullptr);
  auto setPayload = board().lastPayload(op::SetNotification::id);
  auto set = proto::Reader(setPayload);
  EXPECT_EQ(set.u32(), uint32_t{NOTIFICATION_EVENT_DEVICE_CHANGE});
  EXPECT_EQ(set.str(), application);

  // Replacing a notification clears the old one first.
  board().forget();
  HANDLE replaced = CeSetUserNotificationEx(n, &trigger, nullptr);
  ASSERT_NE(replaced, nullptr);
  EXPECT_NE(replaced, n);
  auto cleared = board().last(op::ClearNotification::id);
  ASSERT_TRUE(cleared);
  // The first notification got number 7 from the board and its replacement got 8, so this shows
  // that the old one was cleared.
  EXPECT_EQ(proto::Reader(cleared->payload).u32(), 7u);

  EXPECT_TRUE(CeClearUserNotification(replaced));
  auto clearedAgain = board().lastPayload(op::ClearNotification::id);
  EXPECT_EQ(proto::Reader(clearedAgain).u32(), 8u);
  EXPECT_FALSE(CeClearUserNotification(reinterpret_cast<HANDLE>(uintptr_t{5})));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(DeviceClient, PlaySoundSendsAWaveFromMemoryWholeAndRefusesOtherData) {
  board();
  // "RIFF", size of what follows, "WAVE", then a little data.
  std::vector<uint8_t> wave{'R', 'I', 'F', 'F', 8, 0, 0, 0, 'W', 'A', 'V', 'E', 1, 2, 3, 4, 0xFF, 0xFF};
  ASSERT_TRUE(PlaySound(reinterpret_cast<LPCTSTR>(wave.data()), nullptr, SND_MEMORY | SND_ASYNC));
  auto sound = board().last(op::PlaySound::id);
  ASSERT_TRUE(sound);
  auto in = proto::Reader(sound->payload);
  EXPECT_EQ(in.u32(), SND_MEMORY | SND_ASYNC);
  EXPECT_EQ(in.str(), "");
  // The vector holds 18 bytes, so the two 0xFF bytes at its end must not be sent.
  EXPECT_EQ(in.bytes().size(), 16u) << "the RIFF size says 8 + 8";

  std::vector<uint8_t> notWave(16, 'x');
  EXPECT_FALSE(PlaySound(reinterpret_cast<LPCTSTR>(notWave.data()), nullptr, SND_MEMORY));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  // The size field is little-endian and claims 0x10000000 bytes, far more than the 12 present, so
  // the call must fail on the size alone.
  std::vector<uint8_t> huge{'R', 'I', 'F', 'F', 0, 0, 0, 0x10, 'W', 'A', 'V', 'E'};
  EXPECT_FALSE(PlaySound(reinterpret_cast<LPCTSTR>(huge.data()), nullptr, SND_MEMORY));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);

  board().forget();
  // A resource travels as its name with no bytes, the reverse of a wave from memory, which has an
  // empty name.
  ASSERT_TRUE(PlaySound("IDR_CLICK", nullptr, SND_RESOURCE | SND_ASYNC));
  auto namedPayload = board().lastPayload(op::PlaySound::id);
  auto named = proto::Reader(namedPayload);
  EXPECT_EQ(named.u32(), SND_RESOURCE | SND_ASYNC);
  EXPECT_EQ(named.str(), "IDR_CLICK");
  EXPECT_TRUE(named.bytes().empty());
}

}  // namespace
