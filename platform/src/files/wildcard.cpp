/*
 * Matches names against patterns in a single pass that, on a mismatch, returns to the latest '*'
 * and lets it take one more character.
 */
#include "files/wildcard.h"

namespace ce {

namespace {

// Folds ASCII letters only; other bytes must match exactly.
char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Iterative glob with one back-tracking point, linear in practice.
bool glob(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || fold(pattern[p]) == fold(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      // For "*ab" and "aab" the star first takes nothing, fails at the second 'a', then takes one
      // character and matches.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool matchesPattern(std::string_view pattern, std::string_view name) {
  if (glob(pattern, name)) return true;
  // "*.*" fails on "README" for lack of a dot; without its ending it is "*", which matches.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" && name.find('.') == std::string_view::npos)
    return glob(pattern.substr(0, pattern.size() - 2), name);
  return false;
}

}  // namespace ce
