// The board: one process per virtual head unit. It owns the event loop, the client
// and control sockets, the object server's tables, the clock and the log, and lets
// modules (window manager, devices, storage, web page) plug in:
//
//   void installWindowModule(zel::board::Board& b) {   // <concern>_module.cpp
//     b.handle<zel::proto::window::Find>([&](zel::board::Call& c, const auto& request) {
//       return zel::proto::window::Find::Reply{...};   // or c.fail(error) and return {}
//     });
//     b.registerControl("windows", [&](std::shared_ptr<zel::board::ControlRequest> r) { ... });
//     b.onProcessGone([&](zel::board::Process& p) { /* release what p held */ });
//   }
// and is named in the board's ordered module list (board/board_modules.cpp). A
// module's ops live in <concern>_handlers.cpp, its control verbs in <concern>_verbs.cpp.
//
// Everything runs on the loop's thread; a module with threads of its own hands work
// over with loop().post().
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "core/call.h"
#include "core/clock.h"
#include "core/control.h"
#include "core/event_loop.h"
#include "core/log.h"
#include "core/module.h"
#include "core/named_objects.h"
#include "core/process_table.h"
#include "core/queue_service.h"
#include "core/waits.h"
#include "proto/schema.h"

namespace zel::board {

struct BoardConfig {
  std::string root;         // the device root (absolute)
  uint64_t flashBytes = 0;  // the flash store's size
  bool boot = true;         // start the shell when up
  std::string http;         // ADDR:PORT for the page, empty for the module's default
  bool headless = false;
  std::string programPath;      // this program, for modules that need to find the build
  std::string msgbox;           // "auto": message boxes are logged and answered at once
  std::string link = "sim";     // the far end of SPI0: (see devices/link_backend.h)
  std::string profile;          // the built-in microcontroller's profile file, empty: the default
  std::vector<Module> modules;  // installed in this order at start (board/board_modules.h)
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

  // A second handler for an op makes start() fail with the op's name.
  void registerHandler(proto::Op op, Handler handler, const char* name = nullptr);
  // The handler of a schema op (proto/schema.h) gets the decoded request; a payload
  // that is not exactly its fields drops the client. A handler that returns the op's
  // reply has it sent unless it answered otherwise (failed, deferred).
  template <class Op, class Fn>
  void handle(Fn fn) {
    registerHandler(
        Op::id,
        [fn = std::move(fn)](Call& call) {
          typename Op::Request request;
          proto::take(call.in, request);
          if (!call.valid()) return;
          if constexpr (std::is_void_v<std::invoke_result_t<Fn&, Call&, const typename Op::Request&>>) {
            fn(call, static_cast<const typename Op::Request&>(request));
          } else {
            static_assert(
                std::is_same_v<std::invoke_result_t<Fn&, Call&, const typename Op::Request&>, typename Op::Reply>,
                "a handler returns its op's reply");
            auto reply = fn(call, static_cast<const typename Op::Request&>(request));
            if (!call.answered()) call.reply(proto::encodeReply(reply));
          }
        },
        Op::name);
  }
  // A verb registered twice makes start() fail with its name.
  void registerControl(const std::string& verb, ControlHandler handler);
  // A command the simulator page may send (board/web/page_extensions.h), run on the
  // loop with the whole request; one registered twice makes start() fail with its name.
  using PageCommand = std::function<void(const nlohmann::json& request)>;
  void registerPageCommand(const std::string& name, PageCommand command);
  // Empty when no command has the name.
  PageCommand pageCommand(const std::string& name) const;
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

  // A client of `process` inside this process, without a socket, for fuzz targets
  // that drive the loop themselves (EventLoop::runReady): its requests go to
  // handleFrames, what the board sends it is dropped, and dropClient ends it as a
  // disconnect would.
  std::shared_ptr<Connection> connectInProcess(std::shared_ptr<Process> process);
  // The requests of one read of a client's socket, in order, until the board drops the
  // client; how many it took.
  size_t handleFrames(const std::shared_ptr<Connection>& conn, const std::vector<proto::Frame>& frames);
  void dropClient(std::shared_ptr<Connection> conn, const std::string& why);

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
  std::set<std::string> verbs_;
  std::map<std::string, PageCommand> pageCommands_;
  std::vector<std::string> duplicates_;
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
