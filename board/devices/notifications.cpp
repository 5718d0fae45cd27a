/*
 * Keeps the board events to be set when a device changes. An application path is checked and
 * reduced to its event name, which is stored under a new id until it is removed. Setting the
 * events is left to the caller of deviceChangeEvents.
 */
#include "devices/notifications.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace zel::devices {

namespace {
constexpr std::string_view kNamedEventPrefix = "\\\\.\\Notifications\\NamedEvents\\";
// Board event names are plain.
constexpr size_t kMaxEventName = 260;
}  // namespace

std::optional<std::string> namedEventOf(std::string_view application) {
  // Equal length means that no name follows the prefix.
  if (application.size() <= kNamedEventPrefix.size()) return std::nullopt;
  auto head = application.substr(0, kNamedEventPrefix.size());
  if (!std::equal(head.begin(), head.end(), kNamedEventPrefix.begin(), kNamedEventPrefix.end(), [](char a, char b) {
        // The casts matter because tolower is undefined for negative char values.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
      }))
    return std::nullopt;
  std::string name(application.substr(kNamedEventPrefix.size()));
  if (name.size() > kMaxEventName || name.find('\\') != std::string::npos) return std::nullopt;
  return name;
}

uint32_t Notifications::add(uint32_t ownerPid, std::string_view application) {
  auto name = namedEventOf(application);
  if (!name) return 0;
  // Ids count up from 1, leaving 0 to mean failure.
  uint32_t id = nextId_++;
  entries_[id] = {ownerPid, *name};
  return id;
}

bool Notifications::remove(uint32_t id) { return entries_.erase(id) > 0; }

std::vector<std::string> Notifications::deviceChangeEvents() const {
  std::vector<std::string> names;
  // Two entries naming the same event yield it once, at the place of the lower id.
  for (auto& [id, e] : entries_)
    if (std::find(names.begin(), names.end(), e.eventName) == names.end()) names.push_back(e.eventName);
  return names;
}

}  // namespace zel::devices
