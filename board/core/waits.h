// Blocked WaitForSingleObject/WaitForMultipleObjects calls. A wait that cannot be
// satisfied at once stays here until an object it names changes (the changer calls
// changed()), its time-out fires, or its thread or process goes.
#pragma once
#include <functional>
#include <list>
#include <memory>

#include "core/event_loop.h"
#include "core/object.h"

namespace zel::board {

class Waiter {
 public:
  Owner owner;
  std::vector<std::shared_ptr<Object>> objects;
  bool waitAll = false;
  std::function<void(uint32_t result)> done;
  EventLoop::TimerId timer = 0;
  bool finished = false;
};

class Waits {
 public:
  explicit Waits(EventLoop& loop) : loop_(loop) {}

  // Calls done with WAIT_OBJECT_0 + i, WAIT_ABANDONED_0 + i or WAIT_TIMEOUT, at once
  // when possible.
  void wait(Owner owner, std::vector<std::shared_ptr<Object>> objects, bool waitAll, uint32_t timeoutMs,
            std::function<void(uint32_t result)> done);
  // Re-examines the waits blocked on an object whose state changed, oldest first.
  void changed(Object& object);
  // Drops the waits of a thread (thread 0: of every thread of the process) unanswered.
  void cancel(uint32_t process, uint32_t thread = 0);

 private:
  // The wait's result if it can be satisfied now (and takes the objects), else nothing.
  bool trySatisfy(Waiter& w, uint32_t& result);
  void finish(const std::shared_ptr<Waiter>& w, uint32_t result);

  EventLoop& loop_;
  std::list<std::shared_ptr<Waiter>> blocked_;
};

}  // namespace zel::board
