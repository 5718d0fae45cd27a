/*
 * Checks that atom numbers are handed out in order from 0xC000, that names match regardless of
 * case, and that bad or surplus names give 0.
 */
#include "wm/atom_table.h"

#include <gtest/gtest.h>

namespace zel::wm {
namespace {

TEST(AtomTable, SameNameSameNumberFromC000IgnoringCase) {
  AtomTable t;
  uint32_t reg = t.add("registerWindowMessage_MgrAndClient");
  EXPECT_EQ(reg, 0xC000u);
  EXPECT_EQ(t.add("EMT_MP3_PAUSE"), 0xC001u);
  EXPECT_EQ(t.add("registerWindowMessage_MgrAndClient"), reg);
  EXPECT_EQ(t.add("REGISTERWINDOWMESSAGE_MGRANDCLIENT"), reg);
  EXPECT_EQ(t.lookup("emt_mp3_pause"), 0xC001u);
  EXPECT_EQ(t.name(reg), "registerWindowMessage_MgrAndClient");
  EXPECT_FALSE(t.lookup("gotoZelMenuHome"));
}

TEST(AtomTable, EmptyNameAndFullTableFail) {
  AtomTable t;
  EXPECT_EQ(t.add(""), 0u);
  // Fills every number in the range, so the next new name has none left.
  for (uint32_t i = AtomTable::kFirst; i <= AtomTable::kLast; ++i) ASSERT_EQ(t.add("m" + std::to_string(i)), i);
  EXPECT_EQ(t.add("one more"), 0u);
  // 49152 is 0xC000: a known name still resolves when the table is full.
  EXPECT_EQ(t.add("m49152"), 0xC000u);
}

}  // namespace
}  // namespace zel::wm
