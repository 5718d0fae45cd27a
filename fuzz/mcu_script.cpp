// Scenario scripts: parsed, and when they parse, run on the model until their last action.
#include <cstdlib>
#include <string_view>

#include "mcu/frame.h"
#include "mcu/model.h"
#include "mcu/script.h"

using namespace zel::mcu;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto actions = parseScript(text, error);
  if (!actions) {
    if (error.empty()) std::abort();  // a refused script always says why
    return 0;
  }
  long long end = 0;
  for (const ScriptAction& action : *actions) end += action.delay.count();

  Model::Hooks hooks;
  hooks.output = [](std::span<const uint8_t> frame) {
    if (!isWellFormedWireFrame(frame)) std::abort();
  };
  Model model(defaultProfile(), "", hooks);
  model.advance(std::chrono::milliseconds(0));
  if (!model.runScript(text, &error)) std::abort();  // parsed once, runs the same
  // Scripts may wait for hours; the actions matter, not the status frames in between.
  for (long long now = 0; now <= end && now <= 600000; now += 250) model.advance(std::chrono::milliseconds(now));
  return 0;
}
