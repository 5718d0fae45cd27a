// Ops of the board protocol are declared once, as C++ the compiler checks: an op is
// a struct naming its number, its request's fields and its reply's fields; an event
// names its number and its payload's fields. Both ends encode and decode through
// encode()/decode() below, so no payload is written down twice.
//
//   struct SetTitle {
//     static constexpr Op id = kWindowBase + 5;
//     static constexpr const char* name = "window.SetTitle";
//     struct Request {
//       uint32_t hwnd = 0;
//       std::string title;
//       ZEL_FIELDS(hwnd, title)
//     };
//     using Reply = Empty;      // the error code only; NoReply for a notice
//   };
//
// Fields go in the order ZEL_FIELDS lists them. Field types: bool and the integers
// (little-endian, their own width), enums (as their underlying type), std::string and
// std::vector<uint8_t> (u32 length, then the bytes), std::vector<T> (u32 count, then
// each T), and structs with ZEL_FIELDS of their own.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "proto/codec.h"
#include "proto/frame.h"

#define ZEL_FIELDS(...)                           \
  auto fields() { return std::tie(__VA_ARGS__); } \
  auto fields() const { return std::tie(__VA_ARGS__); }

namespace zel::proto {

// A rectangle on the wire: i32 left, top, right, bottom.
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  ZEL_FIELDS(left, top, right, bottom)
};

// A reply of the error code alone.
struct Empty {
  auto fields() { return std::tie(); }
  auto fields() const { return std::tie(); }
};
// A notice: the board sends no reply at all.
struct NoReply {};

template <class T>
concept Record = requires(T& t) {
  t.fields();
};
template <class Op>
concept Notice = std::is_same_v<typename Op::Reply, NoReply>;
template <class Op>
concept EventOp = requires {
  typename Op::Payload;
};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
void put(Writer& w, const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    w.u8(v ? 1 : 0);
  } else if constexpr (std::is_enum_v<T>) {
    put(w, static_cast<std::underlying_type_t<T>>(v));
  } else if constexpr (std::is_integral_v<T>) {
    w.raw(&v, sizeof v);
  } else if constexpr (std::is_same_v<T, std::string>) {
    w.str(v);
  } else if constexpr (std::is_same_v<T, std::vector<uint8_t>>) {
    w.bytes(v);
  } else if constexpr (IsVector<T>::value) {
    w.u32(static_cast<uint32_t>(v.size()));
    for (const auto& item : v) put(w, item);
  } else {
    static_assert(Record<T>, "a field the schema cannot encode");
    std::apply([&w](const auto&... f) { (put(w, f), ...); }, v.fields());
  }
}

template <class T>
void take(Reader& in, T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    v = in.u8() != 0;
  } else if constexpr (std::is_enum_v<T>) {
    std::underlying_type_t<T> raw{};
    take(in, raw);
    v = static_cast<T>(raw);
  } else if constexpr (std::is_integral_v<T>) {
    if constexpr (sizeof(T) == 1)
      v = static_cast<T>(in.u8());
    else if constexpr (sizeof(T) == 2)
      v = static_cast<T>(in.u16());
    else if constexpr (sizeof(T) == 4)
      v = static_cast<T>(in.u32());
    else
      v = static_cast<T>(in.u64());
  } else if constexpr (std::is_same_v<T, std::string>) {
    v = in.str();
  } else if constexpr (std::is_same_v<T, std::vector<uint8_t>>) {
    auto b = in.bytes();
    v.assign(b.begin(), b.end());
  } else if constexpr (IsVector<T>::value) {
    // No room is made from the count: a lying count ends with the payload.
    uint32_t n = in.u32();
    v.clear();
    for (uint32_t i = 0; i < n && in.ok(); ++i) take(in, v.emplace_back());
  } else {
    static_assert(Record<T>, "a field the schema cannot decode");
    std::apply([&in](auto&... f) { (take(in, f), ...); }, v.fields());
  }
}

template <Record T>
Writer encode(const T& v) {
  Writer w;
  put(w, v);
  return w;
}

// A reply payload: the success code, then the reply's fields.
template <Record T>
Writer encodeReply(const T& v) {
  Writer w = replyPayload(0);
  put(w, v);
  return w;
}

// True when the payload held exactly the fields of T.
template <Record T>
bool decode(Reader& in, T& out) {
  take(in, out);
  return in.complete();
}
template <Record T>
bool decode(std::span<const uint8_t> payload, T& out) {
  Reader in(payload);
  return decode(in, out);
}

// The ops (or events) of one concern, for code that goes over every one of them.
template <class... Ops>
struct OpList {};

}  // namespace zel::proto
