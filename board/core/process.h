// A device process as the board knows it: its identity, its handle table and its
// threads. Spawned processes are the board's children; a process that connects
// without having been spawned (a test program run by hand) is adopted.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/object.h"
#include "proto/core_values.h"

namespace zel::board {

class Connection;

using proto::core::kNormalCePriority;
using proto::core::kStillActive;

class ThreadObject : public Object {
 public:
  ThreadObject(uint32_t process, uint32_t thread) : process(process), thread(thread) {}
  bool waitable() const override { return true; }
  bool signaledFor(const Owner&) const override { return ended; }

  uint32_t process;
  uint32_t thread;  // 0 until the new thread attaches
  int cePriority = kNormalCePriority;
  bool ended = false;
  uint32_t exitCode = kStillActive;
};

class Process : public Object {
 public:
  bool waitable() const override { return true; }
  bool signaledFor(const Owner&) const override { return ended; }

  uint32_t pid = 0;
  uint32_t parentPid = 0;
  std::string exeName;
  std::string cePath;
  bool spawned = false;  // a child of the board (so it can be reaped and killed)
  bool system = false;   // one of the fixed entries of the snapshot; cannot be ended
  bool connected = false;
  bool released = false;  // everything it held was given back
  bool ended = false;
  uint32_t exitCode = kStillActive;
  std::optional<uint32_t> announcedExitCode;  // from ExitProcess or TerminateProcess
  std::weak_ptr<Connection> connection;       // where its events go (its first live one)

  uint32_t addHandle(std::shared_ptr<Object> object);
  std::shared_ptr<Object> handle(uint32_t value) const;
  // Removes the handle; the object if it was there.
  std::shared_ptr<Object> takeHandle(uint32_t value);
  std::map<uint32_t, std::shared_ptr<Object>>& handles() { return handles_; }

  // The thread with this host id, registered on first mention.
  std::shared_ptr<ThreadObject> thread(uint32_t tid);
  std::map<uint32_t, std::shared_ptr<ThreadObject>>& threads() { return threads_; }
  // The highest (numerically lowest) CE priority among the live threads.
  int topPriority() const;

 private:
  std::map<uint32_t, std::shared_ptr<Object>> handles_;
  uint32_t nextHandle_ = 4;  // never reused, so a stale handle never names a new object
  std::map<uint32_t, std::shared_ptr<ThreadObject>> threads_;
};

}  // namespace zel::board
