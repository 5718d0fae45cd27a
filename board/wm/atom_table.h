// Registered window messages: one board-wide table, so a name has the same number
// in every process. Names compare without regard to case, numbers run 0xC000..0xFFFF.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace zel::wm {

class AtomTable {
 public:
  static constexpr uint32_t kFirst = 0xC000;
  static constexpr uint32_t kLast = 0xFFFF;

  // The number of the name, registering it when new; 0 when the name is empty or the table is full.
  uint32_t add(const std::string& name);
  std::optional<uint32_t> lookup(const std::string& name) const;
  std::optional<std::string> name(uint32_t atom) const;

 private:
  static std::string fold(const std::string& name);
  std::map<std::string, uint32_t> byName_;
  std::map<uint32_t, std::string> byAtom_;
  uint32_t next_ = kFirst;
};

}  // namespace zel::wm
