/*
 * Checks AuxActionFor on hand-built frames: in group 2, sub-type 0, keys 195 and 199 give LEAVE,
 * while key 198, another group or another sub-type gives NONE.
 */
#include "aux_keys.h"

#include <gtest/gtest.h>

namespace {

LinkMessage Forwarded(uint8_t group, uint8_t subType, uint8_t first) {
  // The three arguments sit at offsets 2, 3 and 4, the ones AuxActionFor reads.
  const uint8_t frame[] = {0x17, 0x06, group, subType, first, 0x00};
  LinkMessage record;
  BuildLinkMessage(&record, 1, 0, 0, frame, sizeof frame);
  return record;
}

TEST(AuxKeys, HomeAndBackKeysLeaveAndNothingElseDoes) {
  struct Case {
    uint8_t group, subType, first;
    AuxAction action;
  };
  const Case cases[] = {
      {2, 0, 195, AuxAction::LEAVE}, {2, 0, 199, AuxAction::LEAVE}, {2, 0, 198, AuxAction::NONE},
      {2, 0, 38, AuxAction::NONE},   {1, 0, 195, AuxAction::NONE},  {2, 1, 199, AuxAction::NONE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AuxActionFor(Forwarded(c.group, c.subType, c.first)), c.action)
        << int(c.group) << "/" << int(c.subType) << " " << int(c.first);
}

}  // namespace
