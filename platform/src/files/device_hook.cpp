/*
 * Recognises device names by shape alone: "PWM1:" passes, while "PWM10:" and "PWM1" fail on
 * length.
 */
#include "files/device_hook.h"

#include "ce/errors.h"

namespace ce {

bool isDeviceName(std::string_view name) {
  auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  return name.size() == 5 && isLetter(name[0]) && isLetter(name[1]) && isLetter(name[2]) && name[3] >= '0' &&
         name[3] <= '9' && name[4] == ':';
}

}  // namespace ce
