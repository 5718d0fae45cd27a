/*
 * Keeps the page scripts and the one broadcast function that the page server sets, in a single
 * process-wide object behind a mutex.
 */
#include "web/page_extensions.h"

#include <mutex>

namespace zel::web {

namespace {
struct Extensions {
  std::mutex mutex;
  std::vector<std::pair<std::string, std::string>> scripts;
  std::function<void(const std::string&)> broadcaster;
};

Extensions& extensions() {
  static Extensions e;
  return e;
}
}  // namespace

void registerPageScript(const std::string& name, const std::string& script) {
  std::lock_guard lock(extensions().mutex);
  auto& list = extensions().scripts;
  for (auto& [n, s] : list)
    if (n == name) {
      // A replaced script keeps its place in the order.
      s = script;
      return;
    }
  list.emplace_back(name, script);
}

void broadcastToPages(const nlohmann::json& message) {
  std::function<void(const std::string&)> b;
  {
    std::lock_guard lock(extensions().mutex);
    // The function is copied under the lock and called after it is released, so a broadcaster that
    // comes back into these functions does not deadlock.
    b = extensions().broadcaster;
  }
  // Bytes that are not UTF-8 are replaced; the default handler would throw.
  if (b) b(message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::vector<std::string> pageScripts() {
  std::lock_guard lock(extensions().mutex);
  std::vector<std::string> out;
  for (auto& [n, s] : extensions().scripts) out.push_back(s);
  return out;
}

void setBroadcaster(std::function<void(const std::string& text)> broadcaster) {
  std::lock_guard lock(extensions().mutex);
  extensions().broadcaster = std::move(broadcaster);
}

}  // namespace zel::web
