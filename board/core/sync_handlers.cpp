// Handles, waits, events and mutexes.
#include <algorithm>

#include "core/board.h"
#include "core/win32_errors.h"
#include "core/core_handlers.h"
#include "core/sync_objects.h"
#include "proto/core_ops.h"

namespace zel::board {

namespace {
constexpr size_t kMaxWaitObjects = 64;
constexpr size_t kMaxNameLength = 260;

// Every mutex alive, so that a thread's end can abandon the ones it owns.
std::vector<std::weak_ptr<Mutex>>& liveMutexes() {
  static std::vector<std::weak_ptr<Mutex>> list;
  return list;
}

void replyCreated(Call& call, uint32_t handle, bool existed) {
  proto::Writer w = proto::replyPayload(0);
  w.u32(handle).u8(existed ? 1 : 0);
  call.reply(w);
}

// Finds or makes a named object of type T; a name held by another type is refused.
// Opening an existing one never changes it (an existing mutex is not taken).
template <class T, class Make>
void createNamed(Board& board, Call& call, const std::string& name, Make make) {
  if (name.size() > kMaxNameLength || name.find('\\') != std::string::npos) {
    call.fail(kErrorInvalidName);
    return;
  }
  if (!name.empty()) {
    if (auto existing = board.names().find(name)) {
      auto typed = std::dynamic_pointer_cast<T>(existing);
      // The name belongs to another kind of object.
      if (!typed) return call.fail(kErrorInvalidHandle);
      replyCreated(call, call.process.addHandle(typed), true);
      return;
    }
  }
  std::shared_ptr<T> object = make();
  if (!name.empty()) board.names().add(name, object);
  replyCreated(call, call.process.addHandle(object), false);
}
}  // namespace

std::shared_ptr<Object> resolveHandle(Board& board, Call& call, uint32_t handle) {
  if (handle == proto::core::kCurrentProcess) return board.processes().find(call.process.pid);
  if (handle == proto::core::kCurrentThread) return call.process.thread(call.thread);
  return call.process.handle(handle);
}

void threadGone(Board& board, Process& process, ThreadObject& thread) {
  Owner owner{process.pid, thread.thread};
  auto& mutexes = liveMutexes();
  std::erase_if(mutexes, [](const std::weak_ptr<Mutex>& m) { return m.expired(); });
  for (auto& weak : std::vector<std::weak_ptr<Mutex>>(mutexes)) {
    auto m = weak.lock();
    if (m && m->count > 0 && m->owner == owner) {
      m->abandon();
      board.waits().changed(*m);
    }
  }
  board.waits().cancel(process.pid, thread.thread);
  board.waits().changed(thread);
}

void installSyncHandlers(Board& board) {
  namespace op = proto::core;

  board.registerHandler(op::CloseHandle, [&board](Call& call) {
    uint32_t h = call.in.u32();
    if (!call.valid()) return;
    auto object = call.process.takeHandle(h);
    if (!object) return call.fail(kErrorInvalidHandle);
    object->handleClosed();
    call.succeed();
  });

  board.registerHandler(op::Wait, [&board](Call& call) {
    uint32_t count = call.in.u32();
    if (count == 0 || count > kMaxWaitObjects) {
      call.in.u32();  // marks the request short if nothing follows
      if (call.in.ok()) return call.fail(kErrorInvalidParameter);
      call.valid();
      return;
    }
    std::vector<uint32_t> handles(count);
    for (auto& h : handles) h = call.in.u32();
    bool waitAll = call.in.u8() != 0;
    uint32_t timeout = call.in.u32();
    if (!call.valid()) return;
    std::vector<std::shared_ptr<Object>> objects;
    for (uint32_t h : handles) {
      auto object = resolveHandle(board, call, h);
      if (!object || !object->waitable()) return call.fail(kErrorInvalidHandle);
      objects.push_back(std::move(object));
    }
    auto pending = call.defer();
    board.waits().wait({call.process.pid, call.thread}, std::move(objects), waitAll, timeout, [pending](uint32_t result) {
      proto::Writer w = proto::replyPayload(0);
      w.u32(result);
      pending.reply(w);
    });
  });

  board.registerHandler(op::CreateEvent, [&board](Call& call) {
    bool manual = call.in.u8() != 0;
    bool initial = call.in.u8() != 0;
    std::string name = call.in.str();
    if (!call.valid()) return;
    createNamed<Event>(board, call, name, [&] { return std::make_shared<Event>(manual, initial); });
  });

  board.registerHandler(op::OpenEvent, [&board](Call& call) {
    std::string name = call.in.str();
    if (!call.valid()) return;
    auto event = std::dynamic_pointer_cast<Event>(board.names().find(name));
    if (!event) return call.fail(kErrorFileNotFound);
    proto::Writer w = proto::replyPayload(0);
    w.u32(call.process.addHandle(event));
    call.reply(w);
  });

  board.registerHandler(op::ChangeEvent, [&board](Call& call) {
    uint32_t h = call.in.u32();
    auto action = static_cast<op::EventAction>(call.in.u8());
    if (!call.valid()) return;
    auto event = std::dynamic_pointer_cast<Event>(call.process.handle(h));
    if (!event) return call.fail(kErrorInvalidHandle);
    switch (action) {
      case op::EventAction::Set:
        event->signaled = true;
        board.waits().changed(*event);
        break;
      case op::EventAction::Reset:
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
    call.succeed();
  });

  board.registerHandler(op::CreateMutex, [&board](Call& call) {
    bool initialOwner = call.in.u8() != 0;
    std::string name = call.in.str();
    if (!call.valid()) return;
    Owner me{call.process.pid, call.thread};
    call.process.thread(call.thread);
    createNamed<Mutex>(
        board, call, name,
        [&] {
          auto m = std::make_shared<Mutex>();
          if (initialOwner) m->acquire(me);
          liveMutexes().push_back(m);
          return m;
        });
  });

  board.registerHandler(op::ReleaseMutex, [&board](Call& call) {
    uint32_t h = call.in.u32();
    if (!call.valid()) return;
    auto m = std::dynamic_pointer_cast<Mutex>(call.process.handle(h));
    if (!m) return call.fail(kErrorInvalidHandle);
    if (m->count == 0 || !(m->owner == Owner{call.process.pid, call.thread})) return call.fail(kErrorNotOwner);
    if (--m->count == 0) {
      m->owner = {};
      board.waits().changed(*m);
    }
    call.succeed();
  });
}

}  // namespace zel::board
