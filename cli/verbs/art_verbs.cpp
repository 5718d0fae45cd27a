// zel art sheet PROGRAM FILE.png: a program's contact sheet (every picture it embeds,
// labelled), brought up to date in this build and copied out.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "verb.h"

extern char** environ;

namespace zel::cli {

namespace {
namespace fs = std::filesystem;

// A program name is a target name and a folder of the build, nothing more.
bool plainName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// `cmake --build BUILD --target TARGET`; true when it succeeded.
bool buildTarget(const std::string& buildDir, const std::string& target) {
  std::vector<std::string> args{"cmake", "--build", buildDir, "--target", target};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The build's own chatter goes to stderr; stdout carries only the copied sheet's name.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
  pid_t pid;
  int spawned = posix_spawnp(&pid, "cmake", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int runArt(VerbContext& ctx) {
  if (ctx.args.size() != 3 || ctx.args[0] != "sheet" || !plainName(ctx.args[1])) return kExitUsage;
  const std::string& program = ctx.args[1];
  const fs::path out = ctx.args[2];
  // This executable is BUILD/bin/zel; the generator draws into BUILD/art/PROGRAM/.
  const fs::path buildDir = fs::path(ctx.programPath).parent_path().parent_path();
  const fs::path sheet = buildDir / "art" / program / "sheet.png";
  const std::string target = "zel_resources_" + program + "_pictures";
  std::error_code ec;
  if (!fs::exists(buildDir / "CMakeCache.txt", ec)) {
    std::fprintf(stderr, "zel art: %s is not a build folder\n", buildDir.c_str());
    return kExitFailed;
  }
  if (!buildTarget(buildDir.string(), target)) {
    std::fprintf(stderr, "zel art: could not draw the pictures of %s (cmake --build %s --target %s)\n", program.c_str(),
                 buildDir.c_str(), target.c_str());
    std::string known;
    for (const auto& entry : fs::directory_iterator(buildDir / "art", ec))
      if (fs::exists(entry.path() / "sheet.png", ec)) known += " " + entry.path().filename().string();
    if (!known.empty()) std::fprintf(stderr, "programs with a sheet in this build:%s\n", known.c_str());
    return kExitFailed;
  }
  if (!fs::copy_file(sheet, out, fs::copy_options::overwrite_existing, ec)) {
    std::fprintf(stderr, "zel art: cannot copy %s to %s: %s\n", sheet.c_str(), out.c_str(), ec.message().c_str());
    return kExitFailed;
  }
  std::printf("%s\n", out.c_str());
  return kExitOk;
}
}  // namespace

ZEL_VERB(art, "zel art sheet PROGRAM FILE.png", runArt);

}  // namespace zel::cli
