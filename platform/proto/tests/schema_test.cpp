// Every message the schema declares, driven from the schema itself: it comes back
// field for field, and a payload cut short or carrying more is refused.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "proto/core_ops.h"
#include "proto/device_ops.h"
#include "proto/overlay_ops.h"
#include "proto/schema_table.h"
#include "proto/window_ops.h"

namespace zel::proto {
namespace {

std::vector<MessageShape> allShapes() {
  std::vector<MessageShape> shapes;
  addShapes(shapes, window::Ops{});
  addShapes(shapes, window::Events{});
  addShapes(shapes, overlay::Ops{});
  addShapes(shapes, device::Ops{});
  addShapes(shapes, core::Ops{});
  addShapes(shapes, core::Events{});
  return shapes;
}

// Distinct values in every field, so a decoder that mixes two fields up is caught.
ValueSource counting() {
  auto n = std::make_shared<uint64_t>(0x0102030405060708ull);
  return [n] { return ++*n; };
}

class EveryMessage : public ::testing::TestWithParam<MessageShape> {};

TEST_P(EveryMessage, ComesBackFieldForField) {
  auto payload = GetParam().make(counting());
  auto again = GetParam().reencode(payload);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, payload);
}

TEST_P(EveryMessage, CutShortIsRefusedAtEveryLength) {
  auto payload = GetParam().make(counting());
  for (size_t n = 0; n < payload.size(); ++n)
    EXPECT_FALSE(GetParam().reencode(std::span(payload.data(), n))) << "accepted " << n << " of " << payload.size();
}

TEST_P(EveryMessage, OversizedIsRefused) {
  auto payload = GetParam().make(counting());
  payload.push_back(0);
  EXPECT_FALSE(GetParam().reencode(payload));
}

INSTANTIATE_TEST_SUITE_P(Schema, EveryMessage, ::testing::ValuesIn(allShapes()), [](const auto& info) {
  std::string n = info.param.name;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

TEST(Schema, EveryOpHasItsOwnNumberAndName) {
  std::vector<RequestShape> requests;
  addRequests(requests, window::Ops{});
  addRequests(requests, overlay::Ops{});
  addRequests(requests, device::Ops{});
  addRequests(requests, core::Ops{});
  std::set<Op> ids;
  std::set<std::string> names;
  for (auto& r : requests) {
    EXPECT_TRUE(ids.insert(r.op).second) << r.name;
    EXPECT_TRUE(names.insert(r.name).second) << r.name;
  }
  std::vector<MessageShape> events;
  addShapes(events, window::Events{});
  addShapes(events, core::Events{});
  for (auto& e : events) EXPECT_TRUE(ids.insert(e.op).second) << e.name;
}

// The encoding other ends rely on: fields in order, little-endian, strings and the
// rectangle as the window manager's peers have always written them.
TEST(Schema, CreateRequestLaysItsFieldsOutInOrder) {
  window::Create::Request r{7, 0x10000000u, 8, {1, 2, 3, 4}, "Cls", ""};
  Writer w;
  w.u32(7).u32(0x10000000u).u32(8).i32(1).i32(2).i32(3).i32(4).str("Cls").str("");
  EXPECT_EQ(encode(r).data(), w.data());
}

TEST(Schema, AVectorCountLargerThanThePayloadEndsWithIt) {
  struct Handles {
    std::vector<uint32_t> handles;
    ZEL_FIELDS(handles)
  } h;
  Writer w;
  w.u32(0xFFFFFFFFu).u32(1);
  EXPECT_FALSE(decode(w.data(), h));
  EXPECT_LE(h.handles.size(), 2u);
}

}  // namespace
}  // namespace zel::proto
