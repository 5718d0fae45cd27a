/*
 * Gives a benchmark a private board. The constructor starts it in a new temporary folder, waits
 * for an answer, copies the programs in and sets the environment through which this process finds
 * the board. Later commands run as child processes with the same root, and the destructor stops
 * the board before deleting its folder.
 */
#include "bench_board.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace zel::bench {

namespace fs = std::filesystem;

// argv is taken by value because the pointers in c refer to its strings. posix_spawn does not
// search PATH, so argv[0] must be a path. Only standard output is discarded.
pid_t spawnQuiet(std::vector<std::string> argv) {
  std::vector<char*> c;
  for (auto& a : argv) c.push_back(a.data());
  c.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, c[0], &actions, nullptr, c.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

std::string zelExecutable() {
  // For example /b/bench/core_bench leads to /b/bin/zel.
  return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "zel").string();
}

std::string boardState(const std::string& root, const std::string& field) {
  std::ifstream state(root + "/.zel/board.json");
  std::string json((std::istreambuf_iterator<char>(state)), {});
  // A plain text search: it finds only string values written without a space after the colon.
  std::string key = "\"" + field + "\":\"";
  auto at = json.find(key);
  if (at == std::string::npos) return "";
  at += key.size();
  return json.substr(at, json.find('"', at) - at);
}

BenchBoard::BenchBoard(const std::vector<std::string>& programs, const std::vector<std::string>& upArguments) {
  fs::path bin = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin";
  zel_ = zelExecutable();
  char tmpl[] = "/tmp/zelb-XXXXXX";
  // mkdtemp replaces the X characters in place, so the template must be a writable array.
  base_ = ::mkdtemp(tmpl);
  root_ = base_ + "/root";
  std::vector<std::string> up{zel_, "up", "--root", root_, "--headless", "--no-boot"};
  up.insert(up.end(), upArguments.begin(), upArguments.end());
  // Returns before the board is ready; the loop below asks every 20 ms until "ps" exits with 0.
  board_ = spawnQuiet(up);
  if (board_ < 0) std::abort();
  while (zel({"ps"}) != 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  fs::create_directories(root_ + "/ResidentFlash/Bench");
  for (const auto& p : programs) fs::copy_file(bin / p, root_ + "/ResidentFlash/Bench/" + p + ".exe");
  ::setenv("ZEL_BOARD", state("board").c_str(), 1);
  ::setenv("ZEL_ROOT", root_.c_str(), 1);
}

BenchBoard::~BenchBoard() {
  zel({"down"});
  ::waitpid(board_, nullptr, 0);
  // The folder goes only after the board has exited, and the error code keeps a failed removal
  // from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(base_, ec);
}

int BenchBoard::zel(const std::vector<std::string>& args) const {
  std::vector<std::string> argv{zel_};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back("--root");
  argv.push_back(root_);
  pid_t pid = spawnQuiet(argv);
  if (pid < 0) return -1;
  int status;
  ::waitpid(pid, &status, 0);
  // A command ended by a signal has no exit code and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

long residentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  // After the six characters of "VmRSS:", atol skips the blanks and stops at the unit.
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

int listenBlocking(const std::string& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  // bind fails when the path already exists, so it must be a new one.
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 1) != 0) std::abort();
  return fd;
}

}  // namespace zel::bench
