/*
 * Brings a board up at its root folder, serves its client programs from one event loop and clears
 * up after each process that ends. A client's bytes go from the loop through onClientReadable and
 * handleFrames to handleFrame, which finds the handler by op and makes sure the request is
 * answered, deferred or ends the client. A process can end by losing its last connection or by
 * exiting as a child; both paths meet in releaseProcess, which acts once. start() has to succeed
 * before run(), since it creates the sockets and the handler table that the loop relies on.
 */
#include "core/board.h"

#include "core/update_recovery.h"
#include "proto/errors.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "cepath/flash_space.h"
#include "core/connection.h"
#include "core/core_handlers.h"
#include "core/peer_accept.h"
#include "proto/core_ops.h"
#include "proto/prompt_wakeups.h"

namespace zel::board {

using namespace proto::errors;

namespace {

// Program connections at once: far more than a head unit runs, few enough that the
// board never runs out of descriptors for its own user.
constexpr size_t kMaxClients = 512;

// The result has 16 digits however long the root is, which keeps the socket path short, and the
// same root gives the same folder at each start.
std::string hexHash(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

// A folder only this user can open; refuses one that exists with other owners or modes.
bool privateFolder(const std::string& path, std::string& error) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st;
  // lstat does not follow links, so a symbolic link under this name fails the folder test even
  // when it points to a proper folder.
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
    error = path + " is not a folder of this user";
    return false;
  }
  // Wider modes are narrowed, not refused: 0755 & 0077 is 0055, so such a folder becomes 0700.
  if ((st.st_mode & 0077) != 0 && ::chmod(path.c_str(), 0700) != 0) {
    error = "cannot restrict " + path;
    return false;
  }
  return true;
}
}  // namespace

// waits_, queues_ and control_ take loop_ here, so the class must go on declaring loop_ before
// them, and waits_ before queues_.
Board::Board(BoardConfig config) : config_(std::move(config)), waits_(loop_), queues_(loop_, waits_), control_(loop_) {}

Board::~Board() {
  // Nothing of this board outlives it.
  for (auto& p : processes_.list(false))
    if (p->spawned) ::kill(static_cast<pid_t>(p->pid), SIGKILL);
  // Reaping is a second pass so that all the children are already dying while the first one is
  // waited for.
  for (auto& p : processes_.list(false))
    if (p->spawned) ::waitpid(static_cast<pid_t>(p->pid), nullptr, 0);
  clients_.clear();
  control_.closeAll();
  if (signalFd_ >= 0) ::close(signalFd_);
  // A board refused at start (another one runs at this root) leaves that one's files alone.
  if (listenFd_ < 0) return;
  ::close(listenFd_);
  ::unlink(clientSocket_.c_str());
  ::unlink(controlSocket_.c_str());
  ::unlink((stateDir() + "/board.json").c_str());
}

bool Board::chooseSocketPaths(std::string& error) {
  std::string dir = stateDir() + "/run";
  // Unix socket paths are short; a deep root puts its sockets in a private folder
  // under /tmp named after the root instead.
  if (dir.size() + std::strlen("/control.sock") > proto::kMaxSocketPath) {
    // Both levels are checked, the shared base first, because mkdir creates only one level at a
    // time.
    std::string base = "/tmp/zel-" + std::to_string(::getuid());
    if (!privateFolder(base, error)) return false;
    dir = base + "/" + hexHash(config_.root);
  }
  if (!privateFolder(dir, error)) return false;
  clientSocket_ = dir + "/board.sock";
  controlSocket_ = dir + "/control.sock";
  return true;
}

bool Board::start(std::string& error) {
  // Before the board's threads and programs start: they take it from here.
  proto::preferPromptWakeups();
  std::error_code ec;
  // A failure is not reported here: privateFolder then cannot create the state folder under the
  // root and supplies the message.
  std::filesystem::create_directories(config_.root, ec);
  if (!privateFolder(stateDir(), error) || !chooseSocketPaths(error)) return false;
  log_.openFile(stateDir() + "/board.log");
  clock_.load(stateDir() + "/clock");
  loadSettings();

  // A second board on the same root would steal the first one's sockets.
  if (int probe = proto::connectUnix(controlSocket_); probe >= 0) {
    ::close(probe);
    error = "a board is already running at " + config_.root;
    return false;
  }

  // Blocked signals stay pending for signalFd_ to read instead of taking their default action.
  // Threads started later inherit the mask, so this comes before the modules are installed.
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, SIGCHLD);
  sigaddset(&mask, SIGINT);
  sigaddset(&mask, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &mask, nullptr);
  signalFd_ = ::signalfd(-1, &mask, SFD_CLOEXEC | SFD_NONBLOCK);
  loop_.watch(signalFd_, EPOLLIN, [this](uint32_t) {
    signalfd_siginfo info;
    while (::read(signalFd_, &info, sizeof info) == sizeof info) {
      // Pending SIGCHLDs merge into one, so a single signal can stand for several exits; waitpid
      // is repeated until no ended child is left.
      if (info.ssi_signo == SIGCHLD) {
        int status;
        pid_t pid;
        while ((pid = ::waitpid(-1, &status, WNOHANG)) > 0) onChildExit(pid, status);
      } else {
        loop_.stop();
      }
    }
  });

  listenFd_ = proto::listenUnix(clientSocket_);
  if (listenFd_ < 0 || !control_.listen(controlSocket_)) {
    error = "cannot listen at " + clientSocket_ + ": " + std::strerror(errno);
    return false;
  }
  loop_.watch(listenFd_, EPOLLIN, [this](uint32_t) { acceptClient(); });

  // The core's handlers go in first: if a module claims the same op, the core's stays in the table
  // and the clash is recorded. Clients that connect meanwhile are accepted once the loop turns.
  installCoreHandlers(*this);
  for (const Module& m : config_.modules) m.install(*this);
  if (!duplicates_.empty()) {
    error = duplicates_.front();
    return false;
  }
  if (!startRefusal_.empty()) {
    error = startRefusal_;
    return false;
  }

  // Written after the modules are installed, because one of them may have set httpAddress_.
  nlohmann::json state{
      {"pid", ::getpid()}, {"board", clientSocket_}, {"control", controlSocket_}, {"http", httpAddress_}};
  std::ofstream(stateDir() + "/board.json", std::ios::trunc) << state.dump() << "\n";
  return true;
}

void Board::run() {
  if (config_.boot) boot();
  loop_.run();
}

void Board::stop() { loop_.stop(); }

void Board::boot() {
  // Recovery runs before the shell starts, so no program started here meets a half-done update.
  auto recovered = finishInterruptedUpdates(root());
  for (const auto& line : recovered) log_.write("board", "boot: " + line);
  // The programs' shared ledger of the flash store still counts what recovery removed.
  if (!recovered.empty()) ce::invalidateFlashUsage(root());
  const std::string shell = "\\ResidentFlash\\App\\ZelHome.exe";
  std::string error;
  if (!startProgram(*this, shell, "", 0, error)) log_.write("board", "boot: " + error);
}

void Board::reboot() {
  log_.write("board", "reboot");
  for (auto& hook : rebootHooks_) hook();
  for (auto& p : processes_.list(false)) {
    if (!p->spawned) continue;
    // An exit code the process has already announced is kept. Otherwise 0 is set, which also makes
    // onChildExit take the kill for a normal end and not log a crash.
    p->announcedExitCode = p->announcedExitCode.value_or(0);
    ::kill(static_cast<pid_t>(p->pid), SIGKILL);
  }
  // The shell starts once the old processes are gone, so it never meets their objects.
  // Only a pending timer owns the check, so it is freed once the shell is started.
  auto waitGone = std::make_shared<std::function<void()>>();
  // A strong reference inside the function to itself would never be freed. The lock below succeeds
  // because the running call is held by this method's local or by the timer.
  std::weak_ptr<std::function<void()>> self = waitGone;
  *waitGone = [this, self] {
    // This has to return to the loop between checks: children are reaped by the signalFd_ watcher,
    // so waiting in place would never see them go.
    for (auto& p : processes_.list(false))
      if (p->spawned) {
        loop_.addTimer(std::chrono::milliseconds(10), [again = self.lock()] { (*again)(); });
        return;
      }
    boot();
  };
  (*waitGone)();
}

void Board::registerHandler(proto::Op op, Handler handler, const char* name) {
  // emplace leaves the first handler in place. The clash is only recorded, and start() reports the
  // first one after all modules are in; an unnamed op 0x12 reads "op 0x0012".
  if (!handlers_.emplace(op, std::move(handler)).second) {
    char number[16];
    std::snprintf(number, sizeof number, "0x%04x", op);
    duplicates_.push_back(std::string("op ") + (name ? name : number) + " is registered twice");
  }
}

void Board::registerControl(const std::string& verb, ControlHandler handler) {
  if (!verbs_.insert(verb).second) duplicates_.push_back("control verb " + verb + " is registered twice");
  control_.registerVerb(verb, std::move(handler));
}

void Board::registerPageCommand(const std::string& name, PageCommand command) {
  if (!pageCommands_.emplace(name, std::move(command)).second)
    duplicates_.push_back("page command " + name + " is registered twice");
}

Board::PageCommand Board::pageCommand(const std::string& name) const {
  auto it = pageCommands_.find(name);
  return it == pageCommands_.end() ? PageCommand() : it->second;
}

void Board::sendEvent(const Process& process, uint32_t thread, proto::Op op, const proto::Writer& payload) {
  // Without a live connection the event is lost, not kept for later.
  if (auto conn = process.connection.lock())
    conn->send(proto::encodeFrame(proto::Kind::Event, op, 0, thread, payload.data()));
}

void Board::broadcastEvent(proto::Op op, const proto::Writer& payload) {
  auto bytes = proto::encodeFrame(proto::Kind::Event, op, 0, 0, payload.data());
  // Goes out per connection, so a process with two of them gets it twice, and one made by
  // connectInProcess is passed over.
  for (auto& [fd, conn] : clients_) conn->send(bytes);
}

void Board::acceptClient() {
  auto refused = [this] { log_.write("board", "refused a client of another user"); };
  while (auto peer = acceptOwnUser(listenFd_, refused)) {
    int fd = peer->fd;
    uint32_t pid = peer->pid;
    // The surplus client is closed and the loop goes on, so the waiting queue is still drained.
    if (clients_.size() >= kMaxClients) {
      ::close(fd);
      log_.write("board", "refused a client: " + std::to_string(kMaxClients) + " are connected");
      continue;
    }
    auto process = processes_.find(pid);
    // A pid that is unknown, or that belongs to a system entry, is a program the board did not
    // start; it gets a process entry now.
    if (!process || process->system) {
      process = processes_.adopt(pid);
      log_.write("board", "adopted " + process->exeName + " (pid " + std::to_string(pid) + ")");
    }
    process->connected = true;
    auto conn = std::make_shared<Connection>(loop_, fd, process);
    clients_[fd] = conn;
    // Events go to the process's earliest live connection; a further one does not take them over.
    if (process->connection.expired()) process->connection = conn;
    // The loop keeps the callback, so a strong reference in it could hold the connection after
    // clients_ has let it go.
    std::weak_ptr<Connection> weak = conn;
    loop_.watch(fd, EPOLLIN | EPOLLRDHUP, [this, weak](uint32_t events) {
      auto c = weak.lock();
      if (!c) return;
      if (events & EPOLLOUT) c->flush();
      if (events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) onClientReadable(c);
    });
  }
}

std::shared_ptr<Connection> Board::connectInProcess(std::shared_ptr<Process> process) {
  // With no descriptor it is neither watched nor put in clients_, so it does not count towards
  // kMaxClients.
  auto conn = std::make_shared<Connection>(loop_, -1, process);
  process->connected = true;
  if (process->connection.expired()) process->connection = conn;
  return conn;
}

void Board::onClientReadable(const std::shared_ptr<Connection>& conn) {
  std::vector<proto::Frame> frames;
  bool alive = conn->receive(frames);
  // Requests that came in the same read as the end of the stream are still handled. One of them
  // may itself drop the client, hence the closed() check before dropping it here.
  handleFrames(conn, frames);
  if (conn->closed()) return;
  if (!alive) dropClient(conn, conn->dropReason());
}

size_t Board::handleFrames(const std::shared_ptr<Connection>& conn, const std::vector<proto::Frame>& frames) {
  size_t taken = 0;
  for (const auto& f : frames) {
    if (conn->closed()) break;
    // Only a run of reserved writes is held: any other request, whose effects others may
    // see, is handled once what was written before it has gone out.
    if (f.op == proto::core::WriteQueueReserved::id)
      queues_.holdPushes();
    else
      queues_.releasePushes();
    handleFrame(conn, f);
    ++taken;
  }
  // Also reached after the early break, so a hold never outlasts the batch.
  queues_.releasePushes();
  return taken;
}

void Board::handleFrame(const std::shared_ptr<Connection>& conn, const proto::Frame& frame) {
  if (frame.kind != proto::Kind::Request) {
    dropClient(conn, "malformed message (not a request)");
    return;
  }
  Call call(conn, *conn->process(), frame);
  auto h = handlers_.find(frame.op);
  if (h == handlers_.end()) {
    // An unknown op costs the client only an error reply, while a malformed message ends the
    // connection.
    call.fail(kErrorNotSupported);
    return;
  }
  h->second(call);
  // Tested before answered(), because valid() sets both flags.
  if (call.malformed()) {
    dropClient(conn, "malformed message (op " + std::to_string(frame.op) + ")");
    return;
  }
  // A handler that neither replies nor defers counts as successful, so one that means to answer
  // later must call defer() before it returns.
  if (!call.answered()) call.succeed();
}

// The connection is taken by value because erasing it from clients_ may release the last other
// reference. An empty `why` leaves the drop out of the log.
void Board::dropClient(std::shared_ptr<Connection> conn, const std::string& why) {
  auto process = conn->process();
  if (!why.empty())
    log_.write("board", "disconnected " + process->exeName + " (pid " + std::to_string(process->pid) + "): " + why);
  int fd = conn->fd();
  conn->close();
  clients_.erase(fd);
  for (auto& [otherFd, other] : clients_)
    if (other->process() == process) {
      // It still speaks on another connection, which takes its events from now on.
      if (process->connection.lock() == conn) process->connection = other;
      return;
    }
  process->connected = false;
  releaseProcess(*process);
  // A process the board did not spawn sends it no SIGCHLD, so losing the last connection counts as
  // its end, with code 0 if none was announced. A spawned one is marked ended in onChildExit.
  if (!process->spawned) {
    processes_.markEnded(process, process->announcedExitCode.value_or(0));
    waits_.changed(*process);
  }
}

void Board::releaseProcess(Process& process) {
  if (process.released) return;
  // Set before anything is released, so a nested call, or the second of disconnect and child exit,
  // finds nothing to do.
  process.released = true;
  waits_.cancel(process.pid);
  for (auto& [tid, t] : process.threads()) {
    if (t->ended) continue;
    t->ended = true;
    t->exitCode = process.announcedExitCode.value_or(kStillActive);
    threadGone(*this, process, *t);
  }
  // The handles are moved out first, so closing an object can touch the process's table without
  // disturbing this walk. The objects are let go only after each has been told.
  auto handles = std::move(process.handles());
  process.handles().clear();
  for (auto& [value, object] : handles) object->handleClosed();
  handles.clear();
  for (auto& hook : goneHooks_) hook(process);
}

void Board::onChildExit(int pid, int status) {
  auto process = processes_.find(static_cast<uint32_t>(pid));
  if (!process) return;
  // The announced code wins, then the exit status, then 128 plus the signal: a SIGSEGV (11) gives
  // 139.
  uint32_t code;
  if (process->announcedExitCode)
    code = *process->announcedExitCode;
  else if (WIFEXITED(status))
    code = static_cast<uint32_t>(WEXITSTATUS(status));
  else
    code = 128u + static_cast<uint32_t>(WTERMSIG(status));
  if (WIFSIGNALED(status) && !process->announcedExitCode)
    log_.write("board",
               process->exeName + " (pid " + std::to_string(pid) + ") crashed: " + strsignal(WTERMSIG(status)));
  // Stored before the calls below, which read it for the exit codes of the process and its
  // threads.
  process->announcedExitCode = code;
  for (auto& [fd, conn] : clients_) {
    if (conn->process() == process) {
      // dropClient erases the entry this walk stands on, so the loop must stop right after it.
      dropClient(std::shared_ptr<Connection>(conn), "");
      break;
    }
  }
  // Needed for a process that had no connection or still has another; after a full drop it does
  // nothing.
  releaseProcess(*process);
  processes_.markEnded(process, code);
  waits_.changed(*process);
}

void Board::loadSettings() {
  std::ifstream in(stateDir() + "/settings.json");
  // With exceptions off, a missing or unreadable file gives a value that is not an object, and the
  // defaults stay.
  auto j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_object()) settings_.priorityChangesFail = j.value("priority-changes-fail", false);
}

void Board::saveSettings() {
  nlohmann::json j{{"priority-changes-fail", settings_.priorityChangesFail}};
  std::ofstream(stateDir() + "/settings.json", std::ios::trunc) << j.dump(2) << "\n";
}

}  // namespace zel::board
