#include "aux_keys.h"

namespace {
constexpr uint8_t KEY_HOME = 195;
constexpr uint8_t KEY_BACK = 199;
}  // namespace

// The record holds the frame from its type byte on: group, sub-type, then the key.
AuxAction AuxActionFor(const LinkMessage& record) {
  if (record.data[2] != 2 || record.data[3] != 0) return AuxAction::NONE;
  const uint8_t key = record.data[4];
  return key == KEY_HOME || key == KEY_BACK ? AuxAction::LEAVE : AuxAction::NONE;
}
