// The operating-system image on an update card ("\Storage Card\__osup__\NK.img"):
//   0  "ZELOSIMG"
//   8  version major, minor (shown "%02d.%02d"), two zero bytes
//   12 four zero bytes
//   16 payload length, 64-bit little-endian
//   24 Ed25519ph signature of bytes 0..23 followed by the payload (the update key)
//   88 the payload
// Pure; the verifier streams, so an image never has to fit in memory.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "package/manifest.h"

namespace package {

inline constexpr const char* kOsImageName = "NK.img";
inline constexpr size_t kOsImageHeaderSize = 88;

struct OsImageHeader {
  uint8_t major = 0;
  uint8_t minor = 0;
  uint64_t payloadSize = 0;
  Signature signature{};
  // As the "SPI0:" image version control reports it: major in the high byte.
  uint16_t version() const { return static_cast<uint16_t>(major << 8 | minor); }
};

// Nothing when the bytes are not an image header.
std::optional<OsImageHeader> parseOsImageHeader(const uint8_t* bytes, size_t size);

std::vector<uint8_t> makeOsImage(uint8_t major, uint8_t minor, std::string_view payload, const SecretKey& key);

// Feed the payload in any pieces, then ask.
class OsImageVerifier {
 public:
  explicit OsImageVerifier(const OsImageHeader& header);
  void update(const uint8_t* data, size_t size);
  // True when exactly the announced payload came and the signature verifies with `key`.
  bool verify(const PublicKey& key);

 private:
  OsImageHeader m_header;
  uint64_t m_nSeen = 0;
  alignas(16) uint8_t m_state[256];
};

}  // namespace package
