/*
 * Starts host programs and keeps the records of all processes in three places: fixed system
 * entries made by the constructor, a map of live ones by pid, and a bounded list of ended ones.
 * spawn() and adopt() enter a process in the live map, and markEnded() moves it to the ended list.
 * Lookups by pid or name see system and live entries only. Records are shared, so a handle can
 * outlive the table's own reference.
 */
#include "core/process_table.h"

#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <strings.h>
#include <algorithm>
#include <cerrno>
#include <filesystem>

extern char** environ;

namespace zel::board {

namespace {
// Past this number the oldest ended record leaves the table.
constexpr size_t kEndedKept = 256;
// Ids of the system entries lie above every host pid (pid_max is at most 2^22).
constexpr uint32_t kSystemPidBase = 0x7F000000u;
const char* const kSystemEntries[] = {"nk.exe", "filesys.exe", "device.exe", "gwes.exe", "services.exe"};
}  // namespace

// The link in /proc can vanish or be unreadable, so the error code overload is used and a failure
// gives a fixed name instead of an exception.
std::string hostExecutableName(uint32_t pid) {
  std::error_code ec;
  auto target = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
  if (ec) return "unknown.exe";
  return target.filename().string();
}

ProcessTable::ProcessTable() {
  uint32_t id = kSystemPidBase;
  for (const char* name : kSystemEntries) {
    auto p = std::make_shared<Process>();
    // Incremented first, so the first entry gets 0x7F000001.
    p->pid = ++id;
    p->exeName = name;
    p->cePath = std::string("\\Windows\\") + name;
    p->system = true;
    system_.push_back(p);
  }
}

std::shared_ptr<Process> ProcessTable::spawn(const std::string& hostPath, const std::string& cePath,
                                             const std::string& exeName, const std::string& commandLine,
                                             const std::vector<std::string>& extraEnv) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    bool replaced = std::any_of(extraEnv.begin(), extraEnv.end(), [&](const std::string& x) {
      // Compares the name with its equals sign: for ZEL_ROOT=/a the first 9 characters must match,
      // so an inherited ZEL_ROOT_X=1 is kept.
      return entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
    });
    if (!replaced) env.push_back(std::move(entry));
  }
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> envp;
  // Pointers are taken only once env is complete, because a growing vector would move its strings.
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::string arg0 = hostPath, arg1 = commandLine;
  std::vector<char*> argv{arg0.data()};
  // The command line goes over as one unsplit argument; an empty one adds none.
  if (!commandLine.empty()) argv.push_back(arg1.data());
  argv.push_back(nullptr);

  pid_t pid;
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Children start with default signal handling whatever the board blocks.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
  int rc = posix_spawn(&pid, hostPath.c_str(), nullptr, &attr, argv.data(), envp.data());
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    // posix_spawn returns its error instead of setting errno, which callers read.
    errno = rc;
    return nullptr;
  }
  auto p = std::make_shared<Process>();
  p->pid = static_cast<uint32_t>(pid);
  p->exeName = exeName;
  p->cePath = cePath;
  p->spawned = true;
  live_[p->pid] = p;
  return p;
}

// The record has no CE path to go by, so one is made from the host executable's name. spawned
// stays false, as the board is not its parent.
std::shared_ptr<Process> ProcessTable::adopt(uint32_t pid) {
  auto p = std::make_shared<Process>();
  p->pid = pid;
  p->exeName = hostExecutableName(pid);
  p->cePath = "\\" + p->exeName;
  live_[pid] = p;
  return p;
}

std::shared_ptr<Process> ProcessTable::find(uint32_t pid) const {
  for (auto& s : system_)
    if (s->pid == pid) return s;
  auto it = live_.find(pid);
  return it == live_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<Process>> ProcessTable::list(bool withEnded) const {
  std::vector<std::shared_ptr<Process>> all(system_.begin(), system_.end());
  for (auto& [pid, p] : live_) all.push_back(p);
  if (withEnded) all.insert(all.end(), ended_.begin(), ended_.end());
  return all;
}

std::vector<std::shared_ptr<Process>> ProcessTable::findByName(const std::string& exeName) const {
  std::vector<std::shared_ptr<Process>> found;
  for (auto& p : list(false))
    if (::strcasecmp(p->exeName.c_str(), exeName.c_str()) == 0) found.push_back(p);
  return found;
}

// The first end wins: a second call keeps the first exit code and adds no duplicate to the ended
// list. System entries cannot end.
void ProcessTable::markEnded(const std::shared_ptr<Process>& process, uint32_t exitCode) {
  if (process->ended || process->system) return;
  process->ended = true;
  process->exitCode = exitCode;
  live_.erase(process->pid);
  ended_.push_back(process);
  // Dropping the record frees it only if no handle still shares it.
  if (ended_.size() > kEndedKept) ended_.pop_front();
}

}  // namespace zel::board
