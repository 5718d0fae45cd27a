/*
 * Turns the code bytes of an audio status into signed levels: tone by arithmetic, balance by a
 * table search, fader as the negated balance, with 0 for codes that have no level.
 */
#include "level_maps.h"

#include <array>

namespace {

struct CodeLevel {
  uint8_t code;
  int level;
};

constexpr std::array<CodeLevel, 20> kBalance{{
    {0x01, 1},  {0x02, 2},  {0x03, 3},  {0x04, 4},  {0x06, 5},  {0x08, 6},   {0x0A, 7},
    {0x0C, 8},  {0x0E, 9},  {0x0F, 10}, {0x10, -1}, {0x20, -2}, {0x30, -3},  {0x40, -4},
    {0x60, -5}, {0x80, -6}, {0xA0, -7}, {0xC0, -8}, {0xE0, -9}, {0xF0, -10},
}};

}  // namespace

int ToneLevelFromCode(uint8_t code) {
  // Code 3 gives -10 + 6 = -4, code 8 gives 2 * 3 = 6.
  if (code > 10 || code == 5) return 0;
  return code < 5 ? -10 + 2 * code : 2 * (code - 5);
}

int BalanceLevelFromCode(uint8_t code) {
  for (const CodeLevel& entry : kBalance)
    if (entry.code == code) return entry.level;
  return 0;
}

int FaderLevelFromCode(uint8_t code) { return -BalanceLevelFromCode(code); }
