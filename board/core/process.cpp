/*
 * Keeps a process's handle table and thread objects, each found by number.
 */
#include "core/process.h"

#include <algorithm>

namespace zel::board {

uint32_t Process::addHandle(std::shared_ptr<Object> object) {
  uint32_t value = nextHandle_;
  // Values only count up, so a closed handle's number is not soon given to another object.
  nextHandle_ += 4;
  handles_.emplace(value, std::move(object));
  return value;
}

std::shared_ptr<Object> Process::handle(uint32_t value) const {
  auto it = handles_.find(value);
  return it == handles_.end() ? nullptr : it->second;
}

std::shared_ptr<Object> Process::takeHandle(uint32_t value) {
  auto it = handles_.find(value);
  if (it == handles_.end()) return nullptr;
  auto object = std::move(it->second);
  handles_.erase(it);
  return object;
}

std::shared_ptr<ThreadObject> Process::thread(uint32_t tid) {
  // The first request for a tid creates its object; later ones share it.
  auto& t = threads_[tid];
  if (!t) t = std::make_shared<ThreadObject>(pid, tid);
  return t;
}

int Process::topPriority() const {
  // Lower numbers are more urgent; 256 lies past the CE range of 0 to 255 and marks that no live
  // thread was found. Threads at 251 and 248 give 248.
  int top = 256;
  for (auto& [tid, t] : threads_)
    if (!t->ended) top = std::min(top, t->cePriority);
  return top == 256 ? kNormalCePriority : top;
}

}  // namespace zel::board
