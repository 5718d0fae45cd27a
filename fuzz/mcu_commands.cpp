// Command bytes from the ARM side into the microcontroller model, in uneven pieces with time
// passing, and the frame log's names for the same bytes. Whatever arrives: no crash, and every
// frame the model sends is well-formed.
#include <cstdlib>

#include "mcu/describe.h"
#include "mcu/frame.h"
#include "mcu/model.h"

using namespace zel::mcu;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  Model::Hooks hooks;
  hooks.output = [](std::span<const uint8_t> frame) {
    if (!isWellFormedWireFrame(frame)) std::abort();
  };
  Model model(defaultProfile(), "", hooks);
  long long now = 0;
  model.advance(std::chrono::milliseconds(now));
  for (size_t at = 0; at < size;) {
    const size_t piece = std::min<size_t>(size - at, 1 + data[at] % 16);
    model.onCommandBytes(bytes.subspan(at, piece));
    // Up to a quarter of a second a piece: seeks and hold timers run, without hours of
    // periodic status frames that would slow every run down.
    now += data[at];
    model.advance(std::chrono::milliseconds(now));
    at += piece;
  }
  (void)describeFrame(bytes, Direction::Tx);
  (void)describeFrame(bytes, Direction::Rx);
  return 0;
}
