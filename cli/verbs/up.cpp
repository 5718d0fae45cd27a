// zel up: the board in the foreground, until `zel down` or Ctrl-C.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <cstdio>
#include <filesystem>

#include "arguments.h"
#include "board_modules.h"
#include "core/board.h"
#include "core/device_image.h"
#include "verb.h"

namespace zel::cli {

namespace {
// The suite's programs are laid out with their debug information (some 10 MB each):
// the default leaves room for all of them, the update card's copies and the state files.
constexpr uint64_t kDefaultFlashMb = 512;

// For a person at a terminal only: scripts and tests read the ready line and the log.
void printFirstSteps(const board::Board& b, const VerbContext& ctx) {
  if (!::isatty(STDOUT_FILENO)) return;
  if (b.httpAddress() != "none") std::printf("simulator page: %s\n", b.httpAddress().c_str());
  const char* zel = ctx.programPath.c_str();
  const char* root = ctx.root.c_str();
  std::printf(
      "try:  touch RADIO on the screen; in another shell: %s key VOLUP --root %s\n"
      "stop: Ctrl-C here, or %s down --root %s\n",
      zel, root, zel, root);
}

// One board per root: held until this process ends, so of two boards started at once
// on one root only one ever binds its sockets (and later removes them).
bool lockRoot(const std::string& root, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(root + "/.zel", ec);
  std::string path = root + "/.zel/lock";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error = errno == EWOULDBLOCK ? "a board is already running at " + root
                                 : "cannot lock " + path + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  return true;  // the descriptor stays open for the board's life
}

int runUp(VerbContext& ctx) {
  Arguments a;
  if (!a.parse(ctx.args, {"--headless", "--no-boot"}, {"--http", "--flash-size", "--link", "--profile", "--msgbox"}) ||
      !a.positional().empty())
    return kExitUsage;
  if (a.value("--msgbox").value_or("auto") != "auto") return kExitUsage;
  std::optional<unsigned long long> flashMb;
  if (!a.number("--flash-size", 1u << 20, flashMb) || (flashMb && *flashMb == 0)) return kExitUsage;
  board::BoardConfig config;
  config.root = ctx.root;
  config.flashBytes = flashMb.value_or(kDefaultFlashMb) * 1024 * 1024;
  config.boot = !a.has("--no-boot");
  config.headless = a.has("--headless");
  config.http = a.value("--http").value_or("");
  config.programPath = ctx.programPath;
  config.msgbox = a.value("--msgbox").value_or("");
  config.link = a.value("--link").value_or("sim");
  config.profile = a.value("--profile").value_or("");
  config.modules = board::boardModules();

  std::string error;
  if (!lockRoot(ctx.root, error)) {
    std::fprintf(stderr, "zel up: %s\n", error.c_str());
    return kExitFailed;
  }
  if (!board::hasDeviceImage(ctx.root)) {
    std::vector<std::string> copied;
    std::string bin = std::filesystem::path(ctx.programPath).parent_path().string();
    if (!board::layoutDeviceImage(ctx.root, bin, copied, error)) {
      std::fprintf(stderr, "zel up: %s\n", error.c_str());
      return kExitFailed;
    }
  }
  board::Board b(config);
  if (!b.start(error)) {
    std::fprintf(stderr, "zel up: %s\n", error.c_str());
    return kExitFailed;
  }
  std::printf("board ready: root=%s control=%s http=%s\n", ctx.root.c_str(), b.controlSocket().c_str(),
              b.httpAddress().c_str());
  printFirstSteps(b, ctx);
  std::fflush(stdout);
  b.log().follow([](const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  });
  b.run();
  return kExitOk;
}
}  // namespace

ZEL_VERB(up,
         "zel up [--root DIR] [--headless] [--no-boot] [--http ADDR:PORT] [--flash-size MB]\n"
         "       [--link sim|tcp:HOST:PORT|unix:PATH|serial:DEVICE[:BAUD]] [--profile FILE] [--msgbox auto]",
         runUp);

}  // namespace zel::cli
