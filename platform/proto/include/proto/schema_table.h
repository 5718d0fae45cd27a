// The schema's ops as a table to go over at run time: the tests and the fuzz target
// of the board protocol build their requests from it, so every op declared is
// exercised without being listed again.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "proto/schema.h"

namespace zel::proto {

// Where the values of a made-up message come from.
using ValueSource = std::function<uint64_t()>;

template <class T>
void fill(T& v, const ValueSource& next) {
  if constexpr (std::is_same_v<T, bool>) {
    v = (next() & 1) != 0;
  } else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) {
    v = static_cast<T>(next());
  } else if constexpr (std::is_same_v<T, std::string>) {
    v = "s" + std::to_string(next() % 100000);
  } else if constexpr (std::is_same_v<T, std::vector<uint8_t>>) {
    v.assign(next() % 8, static_cast<uint8_t>(next()));
  } else if constexpr (IsVector<T>::value) {
    v.resize(next() % 4);
    for (auto& item : v) fill(item, next);
  } else {
    std::apply([&next](auto&... f) { (fill(f, next), ...); }, v.fields());
  }
}

// One message of the schema: a request, a reply or an event payload.
struct MessageShape {
  std::string name;  // the op's name, then " request", " reply" or " event"
  Op op = 0;
  // A well-formed payload with its values drawn from `next`.
  std::vector<uint8_t> (*make)(const ValueSource& next) = nullptr;
  // The payload decoded and encoded again; nothing when it does not decode exactly.
  std::optional<std::vector<uint8_t>> (*reencode)(std::span<const uint8_t> payload) = nullptr;
};

template <class T>
std::vector<uint8_t> makeMessage(const ValueSource& next) {
  T v;
  fill(v, next);
  return encode(v).take();
}

template <class T>
std::optional<std::vector<uint8_t>> reencodeMessage(std::span<const uint8_t> payload) {
  T v;
  if (!decode(payload, v)) return std::nullopt;
  return encode(v).take();
}

template <class T>
MessageShape shapeOf(std::string name, Op op) {
  return {std::move(name), op, &makeMessage<T>, &reencodeMessage<T>};
}

template <class Op>
void addShapes(std::vector<MessageShape>& out) {
  if constexpr (EventOp<Op>) {
    out.push_back(shapeOf<typename Op::Payload>(std::string(Op::name) + " event", Op::id));
  } else {
    out.push_back(shapeOf<typename Op::Request>(std::string(Op::name) + " request", Op::id));
    if constexpr (!Notice<Op>) out.push_back(shapeOf<typename Op::Reply>(std::string(Op::name) + " reply", Op::id));
  }
}

template <class... Ops>
void addShapes(std::vector<MessageShape>& out, OpList<Ops...>) {
  (addShapes<Ops>(out), ...);
}

// The requests of the ops (events have none), for driving a board.
struct RequestShape {
  const char* name;
  Op op;
  bool notice;
  std::vector<uint8_t> (*make)(const ValueSource& next);
};

template <class... Ops>
void addRequests(std::vector<RequestShape>& out, OpList<Ops...>) {
  (out.push_back({Ops::name, Ops::id, Notice<Ops>, &makeMessage<typename Ops::Request>}), ...);
}

}  // namespace zel::proto
