// Option parsing shared by the verbs: flags and valued options in any order, the
// rest positional. Malformed input is reported, never guessed at.
#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zel::cli {

class Arguments {
 public:
  // `flags` take no value, `options` take one. False on an unknown option or a
  // missing value.
  bool parse(const std::vector<std::string>& args, const std::set<std::string>& flags,
             const std::set<std::string>& options);
  bool has(const std::string& flag) const { return flags_.count(flag) > 0; }
  std::optional<std::string> value(const std::string& option) const;
  // A number option; false when present but not a number in [min, max].
  bool number(const std::string& option, unsigned long long max, std::optional<unsigned long long>& out) const;
  const std::vector<std::string>& positional() const { return positional_; }

 private:
  std::set<std::string> flags_;
  std::map<std::string, std::string> values_;
  std::vector<std::string> positional_;
};

}  // namespace zel::cli
