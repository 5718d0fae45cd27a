/*
 * Runs programs as child processes for tests, and gives each test a board process of its own under
 * a temporary root. SetUp starts the board and polls its output file until it reports ready;
 * TearDown asks it to end, reaps it and removes the directory. In between, the helpers reach the
 * board by running the command-line program through zel(), which adds the test's root, or by
 * working on files below that root. Child processes get their environment from environmentWith,
 * and waitChild bounds the wait for their end.
 */
#include "board_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

extern char** environ;

namespace zel::testing {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {
// A file that cannot be opened reads as an empty string, so callers can treat "not there yet" and
// "nothing in it" alike.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The pointers lead into v's own strings, so v must outlive the result and stay unchanged until
// the spawn. The closing null ends the list for posix_spawn.
std::vector<char*> cStrings(std::vector<std::string>& v) {
  std::vector<char*> out;
  for (auto& s : v) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

std::vector<std::string> environmentWith(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    bool replaced = false;
    // Names are compared up to and including '=', so an extra "ZEL_ROOT=x" replaces ZEL_ROOT but
    // leaves ZEL_ROOT2 alone. Each extra must contain '='.
    for (auto& x : extra)
      if (entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0) replaced = true;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// Waits for a child up to the deadline; its exit code, or -1 (then it is killed).
int waitChild(pid_t pid, Clock::time_point deadline) {
  int status;
  for (;;) {
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    // A death by signal is told apart as 128 plus its number: SIGKILL (9) gives 137.
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (r < 0) return -1;
    if (Clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    // A child's end cannot be waited for with a time-out otherwise; a short poll it is.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}
}  // namespace

std::string buildDir() {
  // An empty ZEL_BUILD counts as unset.
  if (const char* b = std::getenv("ZEL_BUILD"); b && *b) return b;
  return ZEL_BUILD_DIR;
}

CommandResult runProgram(const std::vector<std::string>& argv, int timeoutMs,
                         const std::vector<std::string>& extraEnv) {
  CommandResult result;
  int outPipe[2], errPipe[2];
  // Close-on-exec keeps the child from inheriting spare copies of the pipe ends; the dup2 copies
  // on 1 and 2 stay open. A leftover write end would hold back the end of file that the read loop
  // waits for.
  if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  std::vector<std::string> args = argv;
  auto env = environmentWith(extraEnv);
  auto cargs = cStrings(args);
  auto cenv = cStrings(env);
  pid_t pid;
  int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, cargs.data(), cenv.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  if (rc != 0) {
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    result.err = "cannot run " + args[0];
    return result;
  }
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    // Recomputed each round, so timeoutMs limits the whole run and not each silence between
    // outputs.
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
    if (left <= 0) break;
    if (::poll(fds, 2, left) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // poll skips a negative descriptor, which is how a finished pipe drops out of the set.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? result.out : result.err).append(buf, static_cast<size_t>(n));
      }
    }
  }
  for (auto& f : fds)
    if (f.fd >= 0) ::close(f.fd);
  // After a time-out the output read so far is kept. waitChild looks for the child's end before it
  // looks at the deadline, so a program that has already ended still yields its real code.
  result.exitCode = waitChild(pid, deadline);
  return result;
}

void BoardFixture::SetUp() {
  // Short paths: the board's sockets live under the root.
  char tmpl[] = "/tmp/zelt-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  base_ = tmpl;
  root_ = base_ + "/root";
  outputPath_ = base_ + "/board.out";

  std::vector<std::string> args{zelPath(), "up", "--root", root_, "--headless", "--no-boot"};
  for (auto& a : upArguments()) args.push_back(a);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outputPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Must follow the open: stderr then shares stdout's file offset, and neither stream overwrites
  // the other.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  auto env = environmentWith({});
  auto cargs = cStrings(args);
  auto cenv = cStrings(env);
  int rc = posix_spawn(&board_, args[0].c_str(), &actions, nullptr, cargs.data(), cenv.data());
  posix_spawn_file_actions_destroy(&actions);
  ASSERT_EQ(rc, 0) << "cannot start " << args[0];

  auto deadline = Clock::now() + std::chrono::seconds(30);
  while (boardOutput().find("board ready:") == std::string::npos) {
    int status;
    if (::waitpid(board_, &status, WNOHANG) == board_) {
      // The child is already reaped here; clearing the id keeps TearDown from waiting for it
      // again.
      board_ = -1;
      FAIL() << "the board ended at start: " << boardOutput();
    }
    if (Clock::now() > deadline) FAIL() << "the board did not get ready: " << boardOutput();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void BoardFixture::TearDown() {
  if (board_ > 0) {
    zel({"down"}, 10000);
    int code = waitChild(board_, Clock::now() + std::chrono::seconds(20));
    EXPECT_EQ(code, 0) << "the board did not end cleanly: " << boardOutput();
    board_ = -1;
  }
  // Has to come before the removal below, since the output file lies in base_.
  if (HasFailure()) std::fprintf(stderr, "--- board output ---\n%s\n", boardOutput().c_str());
  std::error_code ec;
  if (!base_.empty()) fs::remove_all(base_, ec);
}

CommandResult BoardFixture::zel(const std::vector<std::string>& args, int timeoutMs) {
  std::vector<std::string> argv{zelPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back("--root");
  argv.push_back(root_);
  return runProgram(argv, timeoutMs);
}

// Maps a device path to the host: "\ResidentFlash\Test\go" becomes root_ +
// "/ResidentFlash/Test/go".
std::string BoardFixture::hostPath(const std::string& cePath) const {
  std::string rel = cePath;
  for (auto& c : rel)
    if (c == '\\') c = '/';
  while (!rel.empty() && rel[0] == '/') rel.erase(0, 1);
  return root_ + "/" + rel;
}

bool BoardFixture::install(const std::string& builtName, const std::string& cePath) {
  fs::path to = hostPath(cePath);
  std::error_code ec;
  fs::create_directories(to.parent_path(), ec);
  // Beside and renamed over, so a program running from the old file keeps it.
  fs::path temp = to;
  temp += ".new";
  fs::copy_file(fs::path(buildDir()) / "bin" / builtName, temp, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(temp, to, ec);
  return !ec;
}

// Returns the number the command prints, or 0 when it fails. args is passed on as a single
// argument, not split at spaces.
unsigned BoardFixture::start(const std::string& cePath, const std::string& args) {
  std::vector<std::string> argv{"start", cePath};
  if (!args.empty()) argv.push_back(args);
  auto r = zel(argv);
  if (r.exitCode != 0) return 0;
  return static_cast<unsigned>(std::strtoul(r.out.c_str(), nullptr, 10));
}

bool BoardFixture::waitForLog(const std::string& regex, int timeoutMs) {
  // The command gets ten seconds more than the wait it performs (5000 gives 15000), so it can
  // report its own time-out before being killed.
  auto r = zel({"wait", "--log", regex, "--timeout", std::to_string(timeoutMs)}, timeoutMs + 10000);
  return r.exitCode == 0;
}

// The condition is tried at least once, even with a timeoutMs of 0.
bool BoardFixture::waitForPs(const std::function<bool(const std::string&)>& condition, int timeoutMs, bool all) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  do {
    auto r = all ? zel({"ps", "--all"}) : zel({"ps"});
    if (r.exitCode == 0 && condition(r.out)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (Clock::now() < deadline);
  return false;
}

std::string BoardFixture::boardOutput() const { return readFile(outputPath_); }

std::string BoardFixture::boardSocket() const {
  std::string state = readFile(root_ + "/.zel/board.json");
  std::smatch m;
  // Matches only when no space surrounds the colon; a missing file or key gives an empty string.
  if (std::regex_search(state, m, std::regex("\"board\":\"([^\"]+)\""))) return m[1];
  return {};
}

std::vector<std::string> BoardFixture::deviceEnvironment() const {
  return {"ZEL_BOARD=" + boardSocket(), "ZEL_ROOT=" + root_};
}

}  // namespace zel::testing
