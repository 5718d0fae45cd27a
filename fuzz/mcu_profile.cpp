// The model's JSON profile: parsed or refused with a reason, never a crash.
#include <cstdlib>
#include <string_view>

#include "mcu/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto profile = zel::mcu::parseProfile(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (!profile && error.empty()) std::abort();
  return 0;
}
