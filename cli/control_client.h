// A client of a board's control socket (found through ROOT/.zel/board.json).
#pragma once
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace zel::cli {

// Sends one request; `onLine` sees each streamed line, and the final one is
// returned in `result`. The exit code: 0 ok, 1 the board refused (result["error"]),
// 3 no board at the root.
int controlRequest(const std::string& root, const nlohmann::json& request, nlohmann::json& result,
                   const std::function<bool(const nlohmann::json& line)>& onLine = nullptr, int timeoutMs = -1);
// The standard end of a verb: prints the board's error or "no board at ROOT".
int reportFailure(const std::string& root, int code, const nlohmann::json& result);
// A request whose answer has nothing to print: the verb's exit code, failures reported.
int controlCommand(const std::string& root, const nlohmann::json& request);

}  // namespace zel::cli
