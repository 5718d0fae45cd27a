/*
 * Builds, parses and verifies signed images made of a fixed header, a signature and a payload. The
 * signature covers the first 24 header bytes and then the payload, in libsodium's multi-part mode,
 * so a verifier can take the payload in pieces. Parse the header, construct the verifier from it,
 * pass the pieces in order to update(), then call verify() once.
 */
#include "package/os_image.h"

#include <sodium.h>

#include <cstring>

namespace package {

namespace {

constexpr char kMagic[8] = {'Z', 'E', 'L', 'O', 'S', 'I', 'M', 'G'};
// Bytes 0 to 7 are the magic, 8 and 9 the version, 10 to 15 zero, and 16 to 23 the payload size;
// the signature starts at 24.
constexpr size_t kSignedHeader = 24;

void writeHeader(uint8_t* out, uint8_t major, uint8_t minor, uint64_t payloadSize) {
  std::memset(out, 0, kSignedHeader);
  std::memcpy(out, kMagic, sizeof kMagic);
  out[8] = major;
  out[9] = minor;
  // Lowest byte first: a size of 0x1234 puts 0x34 in byte 16 and 0x12 in byte 17.
  for (int i = 0; i < 8; ++i) out[16 + i] = static_cast<uint8_t>(payloadSize >> (8 * i));
}

crypto_sign_state* state(uint8_t* bytes) { return reinterpret_cast<crypto_sign_state*>(bytes); }

}  // namespace

std::optional<OsImageHeader> parseOsImageHeader(const uint8_t* bytes, size_t size) {
  if (size < kOsImageHeaderSize || std::memcmp(bytes, kMagic, sizeof kMagic) != 0) return std::nullopt;
  // The verifier rebuilds the header with zeros here, so the signature would not reveal other
  // values in these bytes.
  for (size_t i : {10, 11, 12, 13, 14, 15})
    if (bytes[i] != 0) return std::nullopt;
  OsImageHeader h;
  h.major = bytes[8];
  h.minor = bytes[9];
  for (int i = 0; i < 8; ++i) h.payloadSize |= static_cast<uint64_t>(bytes[16 + i]) << (8 * i);
  std::memcpy(h.signature.data(), bytes + kSignedHeader, h.signature.size());
  return h;
}

std::vector<uint8_t> makeOsImage(uint8_t major, uint8_t minor, std::string_view payload, const SecretKey& key) {
  Sha256 ready;  // makes sure the library is initialised
  (void)ready;
  std::vector<uint8_t> image(kOsImageHeaderSize + payload.size());
  writeHeader(image.data(), major, minor, payload.size());
  std::memcpy(image.data() + kOsImageHeaderSize, payload.data(), payload.size());
  crypto_sign_state st;
  crypto_sign_init(&st);
  crypto_sign_update(&st, image.data(), kSignedHeader);
  crypto_sign_update(&st, reinterpret_cast<const uint8_t*>(payload.data()), payload.size());
  // The signature's own field is not among the signed bytes, so it can be filled in last.
  crypto_sign_final_create(&st, image.data() + kSignedHeader, nullptr, key.data());
  return image;
}

OsImageVerifier::OsImageVerifier(const OsImageHeader& header) : m_header(header) {
  static_assert(sizeof(crypto_sign_state) <= sizeof(m_state));
  Sha256 ready;
  (void)ready;
  uint8_t signedHeader[kSignedHeader];
  // Gives the bytes that were signed, since parsing accepts only this magic and zeros in bytes 10
  // to 15.
  writeHeader(signedHeader, header.major, header.minor, header.payloadSize);
  crypto_sign_init(state(m_state));
  crypto_sign_update(state(m_state), signedHeader, sizeof signedHeader);
}

void OsImageVerifier::update(const uint8_t* data, size_t size) {
  m_nSeen += size;
  crypto_sign_update(state(m_state), data, size);
}

bool OsImageVerifier::verify(const PublicKey& key) {
  Signature s = m_header.signature;
  // A payload that is too short or too long fails before the signature is looked at.
  return m_nSeen == m_header.payloadSize && crypto_sign_final_verify(state(m_state), s.data(), key.data()) == 0;
}

}  // namespace package
