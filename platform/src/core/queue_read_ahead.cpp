#include "core/queue_read_ahead.h"

#include <deque>
#include <mutex>
#include <unordered_map>

#include "core/board_call.h"
#include "proto/core_ops.h"

namespace ce {

namespace {
struct Ahead {
  std::deque<AheadRecord> records;
  bool alertWaiting = false;
};
std::mutex g_lock;
std::unordered_map<HANDLE, Ahead> g_ahead;
}  // namespace

std::optional<AheadRecord> takeReadAhead(HANDLE end, bool& alertWaiting) {
  std::lock_guard g(g_lock);
  auto it = g_ahead.find(end);
  alertWaiting = false;
  if (it == g_ahead.end()) return std::nullopt;
  if (it->second.alertWaiting) {
    it->second.alertWaiting = false;
    alertWaiting = true;
    return std::nullopt;
  }
  if (it->second.records.empty()) return std::nullopt;
  AheadRecord r = std::move(it->second.records.front());
  it->second.records.pop_front();
  return r;
}

void returnReadAhead(HANDLE end, AheadRecord record) {
  std::lock_guard g(g_lock);
  g_ahead[end].records.push_front(std::move(record));
}

void keepReadAhead(HANDLE end, std::vector<AheadRecord> records) {
  std::lock_guard g(g_lock);
  auto& a = g_ahead[end];
  for (auto& r : records) a.records.push_back(std::move(r));
}

DWORD readAheadCount(HANDLE end) {
  std::lock_guard g(g_lock);
  auto it = g_ahead.find(end);
  return it == g_ahead.end() ? 0 : static_cast<DWORD>(it->second.records.size());
}

void forgetReadAhead(HANDLE end) {
  std::lock_guard g(g_lock);
  g_ahead.erase(end);
}

void listenForQueueAlerts() {
  static std::once_flag once;
  std::call_once(once, [] {
    namespace op = zel::proto::core;
    Connection::get()->setProcessEventHandler(op::QueueAlert::id, onEvent<op::QueueAlert>([](const op::Handle& alert) {
                                                HANDLE end = handleFromWire(alert.handle);
                                                std::lock_guard g(g_lock);
                                                auto it = g_ahead.find(end);
                                                if (it != g_ahead.end()) it->second.alertWaiting = true;
                                              }));
  });
}

}  // namespace ce
