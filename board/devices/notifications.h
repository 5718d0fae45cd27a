// User notifications with an event trigger for device changes: each names a board
// event ("\\.\Notifications\NamedEvents\NAME") that every card insert and removal sets.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zel::devices {

inline constexpr uint32_t kNotificationEventDeviceChange = 6;

// The event name of a "\\.\Notifications\NamedEvents\NAME" application; nothing for
// any other application (the board runs no programs for notifications).
std::optional<std::string> namedEventOf(std::string_view application);

class Notifications {
 public:
  // The new notification's id (never 0), or 0 when the application names no event.
  uint32_t add(uint32_t ownerPid, std::string_view application);
  bool remove(uint32_t id);
  // The event names to set on a device change, once each.
  std::vector<std::string> deviceChangeEvents() const;
  void clear() { entries_.clear(); }

 private:
  struct Entry {
    uint32_t owner;
    std::string eventName;
  };
  std::map<uint32_t, Entry> entries_;
  uint32_t nextId_ = 1;
};

}  // namespace zel::devices
