/*
 * Keeps, under one lock, how many records each write end may still send without waiting and the
 * largest record its queue takes.
 */
#include "core/queue_credits.h"

#include <mutex>
#include <unordered_map>

namespace ce {

namespace {
std::mutex g_lock;
struct Credit {
  DWORD count;
  DWORD maxMessage;
};
std::unordered_map<HANDLE, Credit> g_credits;
}  // namespace

bool takeQueueCredit(HANDLE end, DWORD size) {
  std::lock_guard g(g_lock);
  auto it = g_credits.find(end);
  // A refusal leaves the count as it was; with a limit of 100, a record of 100 bytes passes and
  // one of 101 does not.
  if (it == g_credits.end() || it->second.count == 0 || size > it->second.maxMessage) return false;
  --it->second.count;
  return true;
}

void setQueueCredits(HANDLE end, DWORD credits, DWORD maxMessage) {
  std::lock_guard g(g_lock);
  if (credits)
    g_credits[end] = Credit{credits, maxMessage};
  else
    g_credits.erase(end);
}

void forgetQueueCredits(HANDLE end) {
  std::lock_guard g(g_lock);
  g_credits.erase(end);
}

}  // namespace ce
