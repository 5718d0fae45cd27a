// The microcontroller model's inputs: command bytes from the ARM side, scenario scripts and the
// frame log's decoder. Whatever arrives, no crash, and every frame the model sends is well-formed.
#include <cstdlib>
#include <string_view>

#include "mcu/describe.h"
#include "mcu/frame.h"
#include "mcu/model.h"
#include "mcu/script.h"

using namespace zel::mcu;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    Model::Hooks hooks;
    hooks.output = [](std::span<const uint8_t> frame) {
        if (!isWellFormedWireFrame(frame)) std::abort();
        (void)describeFrame(frame, Direction::Rx);
    };
    Model model(defaultProfile(), "", hooks);
    model.advance(std::chrono::milliseconds(0));
    // Fed in uneven pieces, with time passing, so split frames and timed behaviour are reached.
    size_t at = 0;
    long long now = 0;
    while (at < size) {
        const size_t piece = std::min<size_t>(size - at, 1 + data[at] % 16);
        model.onCommandBytes(bytes.subspan(at, piece));
        now += data[at] * 7;
        model.advance(std::chrono::milliseconds(now));
        at += piece;
    }
    (void)describeFrame(bytes, Direction::Tx);
    (void)describeFrame(bytes, Direction::Rx);

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    (void)parseScript(text, error);
    if (model.runScript(text, &error)) model.advance(std::chrono::milliseconds(now + 86400000LL * 2));
    std::string profileError;
    (void)parseProfile(text, profileError);
    return 0;
}
