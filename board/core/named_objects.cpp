/*
 * Looks up named objects through weak pointers, forgetting a name once its object is found gone.
 */
#include "core/named_objects.h"

namespace zel::board {

std::shared_ptr<Object> NamedObjects::find(const std::string& name) {
  auto it = names_.find(name);
  if (it == names_.end()) return nullptr;
  auto object = it->second.lock();
  if (!object) names_.erase(it);
  return object;
}

}  // namespace zel::board
