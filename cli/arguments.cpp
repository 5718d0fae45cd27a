/*
 * Sorts the words after a verb into flags, option values and positionals in one left-to-right
 * pass. parse() fills the members and the readers only look them up, so it has to run first. It
 * stops at the first bad word, keeps what it stored before that and clears nothing at the start,
 * so use a fresh object for each command line.
 */
#include "arguments.h"

#include <cctype>

namespace zel::cli {

bool Arguments::parse(const std::vector<std::string>& args, const std::set<std::string>& flags,
                      const std::set<std::string>& options) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" and words such as "-5" count as positional.
    if (a.size() > 1 && a[0] == '-' && !std::isdigit(static_cast<unsigned char>(a[1]))) {
      if (flags.count(a)) {
        flags_.insert(a);
      } else if (options.count(a)) {
        if (i + 1 >= args.size()) return false;
        // The next word is the value whatever it looks like, even with a leading dash; a repeated
        // option keeps its last value.
        values_[a] = args[++i];
      } else {
        return false;
      }
    } else {
      positional_.push_back(a);
    }
  }
  return true;
}

std::optional<std::string> Arguments::value(const std::string& option) const {
  auto it = values_.find(option);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

// An absent option is also a success and leaves `out` alone, so a caller that requires the option
// must test `out` as well.
bool Arguments::number(const std::string& option, unsigned long long max,
                       std::optional<unsigned long long>& out) const {
  auto v = value(option);
  if (!v) return true;
  // Nineteen digits reach at most 9999999999999999999, which fits 64 bits, so stoull cannot throw.
  if (v->empty() || v->find_first_not_of("0123456789") != std::string::npos || v->size() > 19) return false;
  unsigned long long n = std::stoull(*v);
  if (n > max) return false;
  out = n;
  return true;
}

}  // namespace zel::cli
