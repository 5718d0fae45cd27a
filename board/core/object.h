// Board objects: everything a handle can name. Waitable ones (events, mutexes,
// threads, processes, queue ends) say when a given thread's wait on them is
// satisfied and what satisfying it changes.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace zel::board {

class Waiter;

// The thread that waits or owns: ids are host ids, unique on the board.
struct Owner {
  uint32_t process = 0;
  uint32_t thread = 0;
  bool operator==(const Owner&) const = default;
};

class Object {
 public:
  virtual ~Object() = default;
  virtual bool waitable() const { return false; }
  virtual bool signaledFor(const Owner&) const { return false; }
  // Takes the object for a satisfied wait; true when that wait reports WAIT_ABANDONED.
  virtual bool acquire(const Owner&) { return false; }
  // One handle naming this object was closed (a queue end closes its side here).
  virtual void handleClosed() {}

  // Waits blocked on this object, oldest first (maintained by Waits).
  std::vector<std::weak_ptr<Waiter>> waiters;
};

}  // namespace zel::board
