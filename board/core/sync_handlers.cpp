// Handles, waits, events and mutexes.
#include <algorithm>

#include "core/board.h"
#include "core/core_handlers.h"
#include "core/sync_objects.h"
#include "proto/core_ops.h"
#include "proto/errors.h"

namespace zel::board {

using namespace proto::errors;

namespace {
// The most handles one wait may name; 64 are accepted and 65 refused.
constexpr size_t kMaxWaitObjects = 64;
constexpr size_t kMaxNameLength = 260;

// Every mutex alive, so that a thread's end can abandon the ones it owns.
std::vector<std::weak_ptr<Mutex>>& liveMutexes() {
  // Weak pointers, so being listed keeps no mutex alive. Expired entries stay until the next
  // thread ends.
  static std::vector<std::weak_ptr<Mutex>> list;
  return list;
}

// Finds or makes a named object of type T; a name held by another type is refused.
// Opening an existing one never changes it (an existing mutex is not taken).
template <class T, class Make>
proto::core::Created createNamed(Board& board, Call& call, const std::string& name, Make make) {
  // A name of 260 characters passes and one of 261 fails. An empty name is allowed and makes an
  // object that is neither looked up nor registered.
  if (name.size() > kMaxNameLength || name.find('\\') != std::string::npos) {
    call.fail(kErrorInvalidName);
    return {};
  }
  if (!name.empty()) {
    if (auto existing = board.names().find(name)) {
      auto typed = std::dynamic_pointer_cast<T>(existing);
      // The name belongs to another kind of object.
      if (!typed) {
        call.fail(kErrorInvalidHandle);
        return {};
      }
      // The caller gets a handle of its own to the shared object, and `true` tells it that the
      // object was there already. `make` is not called, so the initial state in the request has no
      // effect.
      return {call.process.addHandle(typed), true};
    }
  }
  std::shared_ptr<T> object = make();
  if (!name.empty()) board.names().add(name, object);
  return {call.process.addHandle(object), false};
}
}  // namespace

// The two fixed values stand for the caller itself and are resolved afresh on each call; they are
// not looked up in the handle table. Callers must be ready for a null result.
std::shared_ptr<Object> resolveHandle(Board& board, Call& call, uint32_t handle) {
  if (handle == proto::core::kCurrentProcess) return board.processes().find(call.process.pid);
  if (handle == proto::core::kCurrentThread) return call.process.thread(call.thread);
  return call.process.handle(handle);
}

void threadGone(Board& board, Process& process, ThreadObject& thread) {
  Owner owner{process.pid, thread.thread};
  auto& mutexes = liveMutexes();
  std::erase_if(mutexes, [](const std::weak_ptr<Mutex>& m) { return m.expired(); });
  // The walk is over a copy, so the loop stays valid even if the list changes while waiters are
  // being told.
  for (auto& weak : std::vector<std::weak_ptr<Mutex>>(mutexes)) {
    auto m = weak.lock();
    if (m && m->count > 0 && m->owner == owner) {
      // Abandoning frees the mutex whatever its count, and must come before the waiters are told,
      // so that they find it free. The next acquire returns true once to report the abandonment.
      m->abandon();
      board.waits().changed(*m);
    }
  }
  board.waits().cancel(process.pid, thread.thread);
  board.waits().changed(thread);
}

void installSyncHandlers(Board& board) {
  namespace op = proto::core;

  board.handle<op::CloseHandle>([](Call& call, const op::Handle& r) {
    auto object = call.process.takeHandle(r.handle);
    if (!object) return call.fail(kErrorInvalidHandle);
    object->handleClosed();
  });

  board.handle<op::Wait>([&board](Call& call, const op::Wait::Request& r) {
    // An empty list is refused as well as one that is too long.
    if (r.handles.empty() || r.handles.size() > kMaxWaitObjects) return call.fail(kErrorInvalidParameter);
    std::vector<std::shared_ptr<Object>> objects;
    for (uint32_t h : r.handles) {
      auto object = resolveHandle(board, call, h);
      // Every handle is checked before the wait begins, so one bad handle fails the call with no
      // object acquired.
      if (!object || !object->waitable()) return call.fail(kErrorInvalidHandle);
      objects.push_back(std::move(object));
    }
    // From here the answer comes from the callback, which may run long after this handler has
    // returned; it therefore holds `pending` by value.
    auto pending = call.defer();
    board.waits().wait({call.process.pid, call.thread}, std::move(objects), r.waitAll, r.timeoutMs,
                       [pending](uint32_t result) { pending.reply(proto::encodeReply(op::Wait::Reply{result})); });
  });

  board.handle<op::CreateEvent>([&board](Call& call, const op::CreateEvent::Request& r) {
    return createNamed<Event>(board, call, r.name,
                              [&] { return std::make_shared<Event>(r.manualReset, r.initialState); });
  });

  board.handle<op::OpenEvent>([&board](Call& call, const op::Name& r) -> op::Handle {
    // A missing name and a name held by another kind of object both end as "file not found",
    // whereas creating over such a name gives an invalid handle.
    auto event = std::dynamic_pointer_cast<Event>(board.names().find(r.name));
    if (!event) {
      call.fail(kErrorFileNotFound);
      return {};
    }
    return {call.process.addHandle(event)};
  });

  board.handle<op::ChangeEvent>([&board](Call& call, const op::ChangeEvent::Request& r) {
    auto event = std::dynamic_pointer_cast<Event>(call.process.handle(r.handle));
    if (!event) return call.fail(kErrorInvalidHandle);
    switch (r.action) {
      case op::EventAction::Set:
        // The flag is set before the waiters are told, because they test it. A manual-reset event
        // then stays set until a Reset, an auto-reset one until a wait acquires it.
        event->signaled = true;
        board.waits().changed(*event);
        break;
      case op::EventAction::Reset:
        // Nobody is told, since clearing the flag cannot let a wait finish.
        event->signaled = false;
        break;
      case op::EventAction::Pulse:
        // Wakes whoever waits now (one thread for an auto-reset event), then resets.
        event->signaled = true;
        board.waits().changed(*event);
        event->signaled = false;
        break;
      default:
        return call.fail(kErrorInvalidParameter);
    }
  });

  board.handle<op::CreateMutex>([&board](Call& call, const op::CreateMutex::Request& r) {
    Owner me{call.process.pid, call.thread};
    call.process.thread(call.thread);
    return createNamed<Mutex>(board, call, r.name, [&] {
      auto m = std::make_shared<Mutex>();
      if (r.initialOwner) m->acquire(me);
      // Listed only when newly made, so opening an existing mutex by name adds no second entry.
      liveMutexes().push_back(m);
      return m;
    });
  });

  board.handle<op::ReleaseMutex>([&board](Call& call, const op::Handle& r) {
    auto m = std::dynamic_pointer_cast<Mutex>(call.process.handle(r.handle));
    if (!m) return call.fail(kErrorInvalidHandle);
    // Ownership is by process and thread together, so another thread of the same process is
    // refused too, as is a release of a free mutex.
    if (m->count == 0 || !(m->owner == Owner{call.process.pid, call.thread})) return call.fail(kErrorNotOwner);
    // A mutex taken three times goes 3, 2, 1, 0, and waiters are told at the last release alone.
    if (--m->count == 0) {
      m->owner = {};
      board.waits().changed(*m);
    }
  });
}

}  // namespace zel::board
