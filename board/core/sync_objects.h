// Events and mutexes.
#pragma once
#include "core/object.h"

namespace zel::board {

class Event : public Object {
 public:
  Event(bool manualReset, bool signaled) : manualReset(manualReset), signaled(signaled) {}
  bool waitable() const override { return true; }
  bool signaledFor(const Owner&) const override { return signaled; }
  bool acquire(const Owner&) override {
    if (!manualReset) signaled = false;
    return false;
  }

  bool manualReset;
  bool signaled;
};

// Recursive: the owning thread may take it again and must release it as often.
class Mutex : public Object {
 public:
  bool waitable() const override { return true; }
  bool signaledFor(const Owner& o) const override { return count == 0 || owner == o; }
  bool acquire(const Owner& o) override {
    owner = o;
    ++count;
    bool wasAbandoned = abandoned;
    abandoned = false;
    return wasAbandoned;
  }
  // The owner ended without releasing it.
  void abandon() {
    count = 0;
    owner = {};
    abandoned = true;
  }

  Owner owner;
  uint32_t count = 0;
  bool abandoned = false;
};

}  // namespace zel::board
