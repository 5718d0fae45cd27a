#include "arguments.h"

#include <cctype>
#include <cstdint>

namespace zel::cli {

bool Arguments::parse(const std::vector<std::string>& args, const std::set<std::string>& flags,
                      const std::set<std::string>& options) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.size() > 1 && a[0] == '-' && !std::isdigit(static_cast<unsigned char>(a[1]))) {
      if (flags.count(a)) {
        flags_.insert(a);
      } else if (options.count(a)) {
        if (i + 1 >= args.size()) return false;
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

bool Arguments::number(const std::string& option, unsigned long long max, std::optional<unsigned long long>& out) const {
  auto v = value(option);
  if (!v) return true;
  if (v->empty() || v->find_first_not_of("0123456789") != std::string::npos || v->size() > 19) return false;
  unsigned long long n = std::stoull(*v);
  if (n > max) return false;
  out = n;
  return true;
}

std::optional<std::vector<uint8_t>> parseHex(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c == ' ' || c == ':' || c == ',') continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    digits += c;
  }
  if (digits.size() % 2) return std::nullopt;
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < digits.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return bytes;
}

std::string toHex(const std::vector<uint8_t>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

}  // namespace zel::cli
