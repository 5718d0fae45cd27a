// The board-wide namespace of named events and mutexes (one namespace, as on the
// device: an event and a mutex cannot share a name). An entry lives as long as some
// handle names its object.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "core/object.h"

namespace zel::board {

class NamedObjects {
 public:
  std::shared_ptr<Object> find(const std::string& name);
  void add(const std::string& name, const std::shared_ptr<Object>& object) { names_[name] = object; }

 private:
  std::map<std::string, std::weak_ptr<Object>> names_;
};

}  // namespace zel::board
