// The board: one process per virtual head unit. It owns the event loop, the client
// and control sockets, the object server's tables, the clock and the log, and lets
// modules (window manager, devices, storage, web page) plug in:
//
//   void install(zel::board::Board& b) {
//     b.registerHandler(zel::proto::window::CreateWindow, [&](zel::board::Call& c) { ... });
//     b.registerControl("windows", [&](std::shared_ptr<zel::board::ControlRequest> r) { ... });
//     b.onProcessGone([&](zel::board::Process& p) { /* release what p held */ });
//   }
//   ZEL_BOARD_MODULE(window_manager, install);   // see module.h
//
// Everything runs on the loop's thread; a module with threads of its own hands work
// over with loop().post().
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/call.h"
#include "core/clock.h"
#include "core/control.h"
#include "core/event_loop.h"
#include "core/log.h"
#include "core/named_objects.h"
#include "core/process_table.h"
#include "core/queue_service.h"
#include "core/waits.h"

namespace zel::board {

struct BoardConfig {
  std::string root;             // the device root (absolute)
  uint64_t flashBytes = 0;      // the flash store's size
  bool boot = true;             // start the shell when up
  std::string http;             // ADDR:PORT for the page, empty for the module's default
  bool headless = false;
  std::string programPath;      // this program, for modules that need to find the build
  std::string msgbox;           // "auto": message boxes are logged and answered at once
  std::string link = "sim";     // the far end of SPI0: (see devices/link_backend.h)
  std::string profile;          // the built-in microcontroller's profile file, empty: the default
};

struct Settings {
  bool priorityChangesFail = false;
};

class Board {
 public:
  using Handler = std::function<void(Call&)>;

  explicit Board(BoardConfig config);
  ~Board();

  // Creates the state folder and the sockets and installs the modules.
  bool start(std::string& error);
  void run();
  // Thread-safe.
  void stop();
  // Ends every device process and starts the shell again.
  void reboot();
  // Starts "\ResidentFlash\App\ZelHome.exe" when present.
  void boot();

  void registerHandler(proto::Op op, Handler handler);
  void registerControl(const std::string& verb, ControlHandler handler) { control_.registerVerb(verb, std::move(handler)); }
  ControlServer& control() { return control_; }
  // Called when a process has gone (crashed, ended, killed or disconnected), after
  // the core has released its own objects.
  void onProcessGone(std::function<void(Process&)> hook) { goneHooks_.push_back(std::move(hook)); }
  // A module that cannot work with the configuration makes start() fail with `why`.
  void refuseStart(std::string why) { startRefusal_ = std::move(why); }
  // Called when reboot() begins, before the processes are ended.
  void onReboot(std::function<void()> hook) { rebootHooks_.push_back(std::move(hook)); }
  // Called after an SD card was inserted or removed.
  void onDeviceChange(std::function<void()> hook) { deviceChangeHooks_.push_back(std::move(hook)); }
  void deviceChanged() {
    for (auto& hook : deviceChangeHooks_) hook();
  }
  // Pushes an event to one thread of a process (thread 0: to the process).
  void sendEvent(const Process& process, uint32_t thread, proto::Op op, const proto::Writer& payload);
  void broadcastEvent(proto::Op op, const proto::Writer& payload);

  // Releases everything a process holds; called once per process.
  void releaseProcess(Process& process);

  const BoardConfig& config() const { return config_; }
  const std::string& root() const { return config_.root; }
  std::string stateDir() const { return config_.root + "/.zel"; }
  const std::string& clientSocket() const { return clientSocket_; }
  const std::string& controlSocket() const { return controlSocket_; }
  // The page's address once a module serves it ("none" otherwise).
  std::string httpAddress() const { return httpAddress_; }
  void setHttpAddress(std::string address) { httpAddress_ = std::move(address); }
  Settings& settings() { return settings_; }
  void saveSettings();

  EventLoop& loop() { return loop_; }
  Log& log() { return log_; }
  Waits& waits() { return waits_; }
  QueueService& queues() { return queues_; }
  ProcessTable& processes() { return processes_; }
  NamedObjects& names() { return names_; }
  Clock& clock() { return clock_; }

 private:
  void acceptClient();
  void onClientReadable(const std::shared_ptr<Connection>& conn);
  void handleFrame(const std::shared_ptr<Connection>& conn, const proto::Frame& frame);
  void dropClient(std::shared_ptr<Connection> conn, const std::string& why);
  void onChildExit(int pid, int status);
  void loadSettings();
  bool chooseSocketPaths(std::string& error);

  BoardConfig config_;
  EventLoop loop_;
  Log log_;
  Waits waits_;
  QueueService queues_;
  ProcessTable processes_;
  NamedObjects names_;
  Clock clock_;
  ControlServer control_;
  Settings settings_;
  std::map<proto::Op, Handler> handlers_;
  std::vector<std::function<void(Process&)>> goneHooks_;
  std::vector<std::function<void()>> rebootHooks_;
  std::string startRefusal_;
  std::vector<std::function<void()>> deviceChangeHooks_;
  std::map<int, std::shared_ptr<Connection>> clients_;
  std::string clientSocket_;
  std::string controlSocket_;
  std::string httpAddress_ = "none";
  int listenFd_ = -1;
  int signalFd_ = -1;
};

}  // namespace zel::board
