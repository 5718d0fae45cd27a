// PlaySound: the board logs each sound (the page may play it); nothing sounds here.
#include <cstring>

#include "ce/device.h"
#include "ce/errors.h"
#include "core/board_call.h"
#include "proto/device_ops.h"

namespace {
// A RIFF WAVE header: "RIFF", size, "WAVE".
constexpr size_t kRiffHeader = 12;
// Larger than any sound of the suite, and than one board message may carry.
constexpr size_t kMaxWave = 8u << 20;

// The whole RIFF image's size, or 0 when `data` is no WAVE image.
size_t waveSize(const void* data) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) return 0;
  uint32_t riffSize;
  std::memcpy(&riffSize, bytes + 4, 4);
  return riffSize <= kMaxWave ? riffSize + 8 : 0;
}
}  // namespace

BOOL PlaySound(LPCTSTR sound, HMODULE, DWORD flags) {
  // No sound: stop what plays, which is nothing.
  if (!sound) return TRUE;
  zel::proto::device::PlaySound::Request request{flags, {}, {}};
  bool fromMemory = (flags & SND_MEMORY) && (flags & SND_RESOURCE) != SND_RESOURCE;
  if (fromMemory) {
    size_t size = waveSize(sound);
    if (size < kRiffHeader) {
      SetLastError(ERROR_INVALID_DATA);
      return FALSE;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(sound);
    request.wave.assign(bytes, bytes + size);
  } else {
    request.name = sound;
  }
  ce::Connection* c = ce::Connection::get();
  if (!c) return FALSE;
  return ce::tell<zel::proto::device::PlaySound>(*c, request) ? TRUE : FALSE;
}

BOOL sndPlaySound(LPCTSTR sound, UINT flags) { return PlaySound(sound, nullptr, flags); }
