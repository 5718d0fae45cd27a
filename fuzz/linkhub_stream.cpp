// Arbitrary byte streams through the splitter, the ring and the dispatcher; then the
// same input shaped into well-formed frames, every one of which must come out.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app_control.h"
#include "app_registry.h"
#include "command_sender.h"
#include "dispatcher.h"
#include "fake_environment.h"
#include "frame_ring.h"
#include "frame_splitter.h"

namespace {

struct Hub {
  FakeEnvironment env;
  CommandSender commands{env};
  AppRegistry registry{env, commands};
  AppControl control{env, registry, commands};
  Dispatcher dispatcher{env, registry, control};
  FrameRing ring;
  FrameSplitter splitter;

  Hub() {
    HWND shell = env.addWindow("ZEV_OZUZMENU", 2);
    registry.onRegister(APP_HOMESHELL, shell, 2);
    dispatcher.enableOsd();
  }

  // Runs the reader's frame step and the window's dispatch; returns the frames cut.
  std::vector<std::vector<uint8_t>> feed(const uint8_t* bytes, size_t size, size_t chunkSeed) {
    std::vector<std::vector<uint8_t>> cut;
    size_t at = 0;
    while (at < size) {
      const size_t chunk = std::min<size_t>(size - at, 1 + (chunkSeed = chunkSeed * 31 + 7) % 50);
      if (!splitter.append(bytes + at, static_cast<int>(chunk))) abort();
      at += chunk;
      uint8_t frame[FrameSplitter::MAX_FRAME];
      while (int length = splitter.next(frame)) {
        if (length > FrameSplitter::MAX_FRAME) abort();
        cut.emplace_back(frame, frame + length);
        ring.push(frame, length);
      }
      splitter.compact();
      uint8_t popped[FrameRing::SLOT_SIZE];
      while (int length = ring.pop(popped)) {
        LinkMessage message{};
        dispatcher.dispatch(popped, length, message);
      }
    }
    return cut;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    Hub hub;
    hub.feed(data, size, size);
  }

  // Well-formed frames from the same bytes: a length byte, then that many data bytes.
  std::vector<std::vector<uint8_t>> frames;
  std::vector<uint8_t> stream;
  for (size_t at = 0; at < size;) {
    const size_t wanted = data[at] % 44;
    ++at;
    const size_t count = std::min(wanted, size - at);
    std::vector<uint8_t> frame = {0xAA, 0x17, static_cast<uint8_t>(5 + count), 0, 0};
    if (count > 0) frame[3] = data[at] % 3;
    frame.insert(frame.end(), data + at, data + at + count);
    at += count;
    unsigned sum = 0;
    for (size_t i = 1; i < frame.size(); ++i) sum += frame[i];
    frame.push_back(static_cast<uint8_t>(sum));
    frame.push_back(0x55);
    stream.insert(stream.end(), frame.begin(), frame.end());
    frames.push_back(std::move(frame));
  }
  Hub hub;
  if (hub.feed(stream.data(), stream.size(), size) != frames) abort();
  return 0;
}
