/*
 * Keeps two maps in step, folded name to number and number to the spelling first registered, and
 * hands out numbers in rising order without reusing any.
 */
#include "wm/atom_table.h"

#include <cctype>

namespace zel::wm {

std::string AtomTable::fold(const std::string& name) {
  std::string f = name;
  for (char& c : f) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return f;
}

uint32_t AtomTable::add(const std::string& name) {
  if (name.empty()) return 0;
  std::string key = fold(name);
  if (auto it = byName_.find(key); it != byName_.end()) return it->second;
  // Checked after the search, so a full table still returns names it already holds.
  if (next_ > kLast) return 0;
  uint32_t atom = next_++;
  byName_[key] = atom;
  byAtom_[atom] = name;
  return atom;
}

std::optional<uint32_t> AtomTable::lookup(const std::string& name) const {
  auto it = byName_.find(fold(name));
  if (it == byName_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> AtomTable::name(uint32_t atom) const {
  auto it = byAtom_.find(atom);
  if (it == byAtom_.end()) return std::nullopt;
  return it->second;
}

}  // namespace zel::wm
