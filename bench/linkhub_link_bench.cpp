// LinkHub on a board, with this process as both ends of it: the microcontroller on the
// board's unix-socket link, and the applications (a home-shell window, a registered
// radio queue, a command writer).
//   bench/linkhub_link_bench  (starts a board of its own in a temporary root)
// Counters: p50/p99 in microseconds from a key frame's emission to WM_KEYDOWN in a
// window of class "ZEV_OZUZMENU"; frames/s cut, ringed, dispatched and forwarded to a
// registered application with the number lost; microseconds from a command record to
// its frame on the link beyond the 3 ms pause the link manager must keep.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "bench_board.h"
#include "ce/ce.h"
#include "linkmsg/app_table.h"
#include "linkmsg/link_message.h"
#include "linkmsg/registration.h"
#include "percentiles.h"
#include "received_frame.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(5);

// The far end of "SPI0:": frames are written to the board, command bytes collected.
class LinkPeer {
 public:
  LinkPeer() {
    char tmpl[] = "/tmp/zellh-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    path_ = dir_ + "/mcu.sock";
    listener_ = zel::bench::listenBlocking(path_);
    acceptor_ = std::thread([this] {
      conn_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      uint8_t buffer[256];
      for (ssize_t n; (n = ::read(conn_, buffer, sizeof buffer)) > 0;) {
        std::lock_guard lock(mutex_);
        received_.insert(received_.end(), buffer, buffer + n);
        arrived_.notify_all();
      }
    });
  }
  ~LinkPeer() {
    if (conn_ >= 0) ::shutdown(conn_, SHUT_RDWR);
    ::shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    if (conn_ >= 0) ::close(conn_);
    ::close(listener_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::string& path() const { return path_; }

  void send(const std::vector<uint8_t>& bytes) {
    if (::write(conn_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  }
  // Waits until `count` bytes arrived since the last take, and takes them.
  bool take(size_t count, std::vector<uint8_t>& out) {
    std::unique_lock lock(mutex_);
    if (!arrived_.wait_for(lock, kPatience, [&] { return received_.size() >= count; })) return false;
    out.assign(received_.begin(), received_.begin() + static_cast<long>(count));
    received_.erase(received_.begin(), received_.begin() + static_cast<long>(count));
    return true;
  }

 private:
  std::string dir_, path_;
  int listener_ = -1;
  std::atomic<int> conn_{-1};
  std::thread acceptor_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<uint8_t> received_;
};

// Windows of this process on a thread of their own: the home shell that keys go to,
// and a radio window to register with.
class Windows {
 public:
  Windows() {
    thread_ = std::thread([this] { run(); });
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return radio_ != nullptr; });
  }
  ~Windows() {
    PostMessage(shell_, WM_CLOSE, 0, 0);
    thread_.join();
  }
  HWND shell() const { return shell_; }
  HWND radio() const { return radio_; }
  bool waitForKey(size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] { return keys_ >= count; });
  }
  size_t keys() {
    std::lock_guard lock(mutex_);
    return keys_;
  }
  Clock::time_point lastKeyAt() {
    std::lock_guard lock(mutex_);
    return lastKey_;
  }

 private:
  static Windows* self_;
  static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN) {
      std::lock_guard lock(self_->mutex_);
      ++self_->keys_;
      self_->lastKey_ = Clock::now();
      self_->changed_.notify_all();
      return 0;
    }
    if (message == WM_CLOSE) {
      PostQuitMessage(0);
      return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
  }
  void run() {
    self_ = this;
    for (const char* name : {HOMESHELL_WINDOW_CLASS, "ZEL_RADIO"}) {
      WNDCLASS wc{};
      wc.lpfnWndProc = Procedure;
      wc.lpszClassName = name;
      RegisterClass(&wc);
    }
    HWND shell = CreateWindow(HOMESHELL_WINDOW_CLASS, "", 0, 0, 0, 480, 272, nullptr, nullptr, nullptr, nullptr);
    HWND radio = CreateWindow("ZEL_RADIO", "", 0, 0, 0, 480, 272, nullptr, nullptr, nullptr, nullptr);
    if (shell == nullptr || radio == nullptr) std::abort();
    ShowWindow(shell, SW_SHOW);
    SetForegroundWindow(shell);
    {
      std::lock_guard lock(mutex_);
      shell_ = shell;
      radio_ = radio;
      changed_.notify_all();
    }
    MSG message;
    while (GetMessage(&message, nullptr, 0, 0)) DispatchMessage(&message);
  }

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  HWND shell_ = nullptr;
  HWND radio_ = nullptr;
  size_t keys_ = 0;
  Clock::time_point lastKey_;
};
Windows* Windows::self_ = nullptr;

LinkPeer* g_peer = nullptr;
Windows* g_windows = nullptr;

void BM_KeyFrameToKeyDown(benchmark::State& state) {
  const auto enter = ReceivedFrame(2, 0, {0x0D});
  // One key untimed: LinkHub's window exists during its WM_CREATE, which waits 1 s
  // before opening "SPI0:", so the first key would measure that wait.
  const size_t warm = g_windows->keys();
  g_peer->send(enter);
  if (!g_windows->waitForKey(warm + 1)) {
    state.SkipWithError("no WM_KEYDOWN reached the home shell's window");
    return;
  }
  std::vector<double> us;
  for (auto _ : state) {
    const size_t before = g_windows->keys();
    const auto sent = Clock::now();
    g_peer->send(enter);
    if (!g_windows->waitForKey(before + 1)) {
      state.SkipWithError("no WM_KEYDOWN reached the home shell's window");
      return;
    }
    us.push_back(std::chrono::duration<double, std::micro>(g_windows->lastKeyAt() - sent).count());
  }
  zel::bench::reportPercentiles(state, us);
}
BENCHMARK(BM_KeyFrameToKeyDown)->Iterations(2000)->UseRealTime();

void BM_FramesForwarded(benchmark::State& state) {
  const size_t burst = static_cast<size_t>(state.range(0));
  MSGQUEUEOPTIONS options{sizeof options, MSGQUEUE_NOPRECOMMIT | MSGQUEUE_ALLOW_BROKEN, 1024, sizeof(LinkMessage),
                          TRUE};
  HANDLE radioQueue = CreateMsgQueue(kAppTable[5].queueName, &options);
  if (RegisterWithLinkHub(APP_RADIO, g_windows->radio()) == 0) {
    state.SkipWithError("the link manager is not running");
    return;
  }
  std::vector<uint8_t> stream;
  for (size_t i = 0; i < burst; ++i) {
    const auto frame = ReceivedFrame(3, 7, {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)});
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  size_t forwarded = 0, lost = 0;
  const auto start = Clock::now();
  for (auto _ : state) {
    g_peer->send(stream);
    size_t got = 0;
    LinkMessage record;
    DWORD read = 0, flags = 0;
    while (got < burst && ReadMsgQueue(radioQueue, &record, sizeof record, &read, 2000, &flags)) ++got;
    forwarded += got;
    lost += burst - got;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  state.counters["frames_per_s"] = static_cast<double>(forwarded) / seconds;
  state.counters["lost"] = static_cast<double>(lost);
  CloseMsgQueue(radioQueue);
}
BENCHMARK(BM_FramesForwarded)->Arg(100)->Arg(1000)->Iterations(30)->UseRealTime();

void BM_CommandToLink(benchmark::State& state) {
  MSGQUEUEOPTIONS options{sizeof options, MSGQUEUE_NOPRECOMMIT | MSGQUEUE_ALLOW_BROKEN, 1024, sizeof(LinkMessage),
                          FALSE};
  HANDLE commands = CreateMsgQueue(COMMAND_QUEUE_NAME, &options);
  LinkMessage query;
  BuildLinkMessage(&query, APP_HOMESHELL, LINK_CMD_KEY, 31);  // 71 06 01 00 3D B5
  std::vector<double> beyondPause;
  std::vector<uint8_t> frame;
  for (auto _ : state) {
    const auto sent = Clock::now();
    WriteMsgQueue(commands, &query, sizeof query, 0, 0);
    if (!g_peer->take(6, frame) || frame[4] != 0x3D) {
      state.SkipWithError("the command frame did not arrive");
      return;
    }
    beyondPause.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count() - 3000.0);
  }
  zel::bench::reportPercentiles(state, beyondPause);
  CloseMsgQueue(commands);
}
BENCHMARK(BM_CommandToLink)->Iterations(500)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  LinkPeer peer;
  zel::bench::BenchBoard board({"LinkHub"}, {"--link", "unix:" + peer.path()});
  if (board.zel({"start", "\\ResidentFlash\\Bench\\LinkHub.exe"}) != 0) return 1;
  // The window exists once its creation (port and command queue included) is done.
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (FindWindow(LINKHUB_WINDOW_CLASS, nullptr) == nullptr) {
    if (Clock::now() > deadline) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  Windows windows;
  g_peer = &peer;
  g_windows = &windows;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
