/*
 * Talks to a board over a Unix socket, one connection for each request, with one JSON object per
 * line in both directions. controlRequest() finds the socket path in board.json, sends the request
 * and reads lines until one carries "ok"; other objects go to the callback as they arrive. Its
 * exit code and result then go to reportFailure(), which turns a failure into a message on stderr
 * and hands the code back. controlCommand() chains the two for verbs that print nothing.
 */
#include "control_client.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include "proto/frame.h"
#include "verb.h"

namespace zel::cli {

int controlRequest(const std::string& root, const nlohmann::json& request, nlohmann::json& result,
                   const std::function<bool(const nlohmann::json& line)>& onLine, int timeoutMs) {
  std::ifstream in(root + "/.zel/board.json");
  // Parsing without exceptions yields a discarded value for a missing or broken file, which the
  // object test below turns into "no board".
  auto state = nlohmann::json::parse(in, nullptr, false);
  if (!state.is_object() || !state.contains("control") || !state["control"].is_string()) return kExitNoBoard;
  int fd = proto::connectUnix(state["control"].get<std::string>());
  if (fd < 0) return kExitNoBoard;
  std::string line = request.dump() + "\n";
  if (!proto::writeAll(fd, line.data(), line.size())) {
    ::close(fd);
    return kExitNoBoard;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string pending;
  char buf[65536];
  for (;;) {
    size_t nl;
    // Complete lines are used up before waiting again, since one read may bring several lines or
    // only part of one; the unfinished tail stays in `pending`.
    while ((nl = pending.find('\n')) != std::string::npos) {
      auto j = nlohmann::json::parse(pending.substr(0, nl), nullptr, false);
      pending.erase(0, nl + 1);
      if (!j.is_object()) continue;
      if (j.contains("ok")) {
        ::close(fd);
        result = j;
        return j["ok"].get<bool>() ? kExitOk : kExitFailed;
      }
      // A callback that returns false ends the stream early, and that counts as success.
      if (onLine && !onLine(j)) {
        ::close(fd);
        result = {{"ok", true}};
        return kExitOk;
      }
    }
    int wait = -1;
    if (timeoutMs >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      // The cast drops fractions, so with 0.6 ms left the count is 0 and the request times out
      // instead of polling with a zero wait.
      if (left.count() <= 0) {
        ::close(fd);
        result = {{"ok", false}, {"error", "timed out"}, {"timeout", true}};
        return kExitFailed;
      }
      wait = static_cast<int>(left.count());
    }
    pollfd p{fd, POLLIN, 0};
    int rc = ::poll(&p, 1, wait);
    if (rc < 0) continue;
    // The deadline check at the top of the next round builds the timeout result.
    if (rc == 0) continue;
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) {
      ::close(fd);
      result = {{"ok", false}, {"error", "the board went away"}};
      return kExitFailed;
    }
    pending.append(buf, static_cast<size_t>(n));
  }
}

int reportFailure(const std::string& root, int code, const nlohmann::json& result) {
  // Without a board controlRequest() leaves `result` unset, so it is not read in this branch.
  if (code == kExitNoBoard) {
    std::fprintf(stderr, "no board at %s\n", root.c_str());
  } else if (code != kExitOk) {
    std::fprintf(stderr, "zel: %s\n", result.value("error", std::string("failed")).c_str());
  }
  return code;
}

int controlCommand(const std::string& root, const nlohmann::json& request) {
  nlohmann::json result;
  // `result` is passed by reference, so reportFailure() sees what controlRequest() stored there.
  return reportFailure(root, controlRequest(root, request, result), result);
}

}  // namespace zel::cli
