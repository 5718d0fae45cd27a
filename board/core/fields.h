// The one checked reader of request fields, for the control socket and the page
// alike: a missing field or one of the wrong type is a FieldError that names it,
// answered as the request's error (never an unchecked index into the object).
//   int x = zel::board::intField(request, "x", 0, 479);
#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace zel::board {

struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline const nlohmann::json* optionalField(const nlohmann::json& request, const std::string& name) {
  if (!request.is_object()) throw FieldError("the request is not an object");
  auto it = request.find(name);
  return it == request.end() || it->is_null() ? nullptr : &*it;
}

inline const nlohmann::json& requiredField(const nlohmann::json& request, const std::string& name) {
  if (const auto* f = optionalField(request, name)) return *f;
  throw FieldError("field \"" + name + "\" is missing");
}

inline std::string stringField(const nlohmann::json& request, const std::string& name) {
  const auto& f = requiredField(request, name);
  if (!f.is_string()) throw FieldError("field \"" + name + "\" must be a string");
  return f.get<std::string>();
}

inline int64_t intField(const nlohmann::json& request, const std::string& name, int64_t min, int64_t max) {
  const auto& f = requiredField(request, name);
  if (!f.is_number_integer()) throw FieldError("field \"" + name + "\" must be an integer");
  // An unsigned value past INT64_MAX is out of every range asked for here.
  if (f.is_number_unsigned() && f.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
    throw FieldError("field \"" + name + "\" is out of range");
  int64_t v = f.get<int64_t>();
  if (v < min || v > max)
    throw FieldError("field \"" + name + "\" must be from " + std::to_string(min) + " to " + std::to_string(max));
  return v;
}

inline bool boolField(const nlohmann::json& request, const std::string& name, bool fallback) {
  const auto* f = optionalField(request, name);
  if (!f) return fallback;
  if (!f->is_boolean()) throw FieldError("field \"" + name + "\" must be true or false");
  return f->get<bool>();
}

}  // namespace zel::board
