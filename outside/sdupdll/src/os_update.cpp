#include "os_update.h"

#include <array>
#include <cstdio>
#include <vector>

#include "package/os_image.h"

namespace {

constexpr size_t kPiece = 64 * 1024;
using HeaderBytes = std::array<uint8_t, package::kOsImageHeaderSize>;

// Reads until `size` bytes or the image's end: a read may return less than asked.
bool readFully(OsUpdateHost& host, uint8_t* into, size_t size, size_t& got) {
  got = 0;
  while (got < size) {
    size_t piece = 0;
    if (!host.ReadImage(into + got, size - got, piece)) return false;
    if (piece == 0) break;
    got += piece;
  }
  return true;
}

enum class Pass { Verified, Unreadable, Refused };

// One pass over the image: the header (kept in `bytes`, or equal to it when `same`),
// then the payload through the signature check; `paced` reports it as it is written.
Pass readImage(OsUpdateHost& host, const package::PublicKey& key, HeaderBytes& bytes, bool same, bool paced,
               std::optional<package::OsImageHeader>& header) {
  HeaderBytes read{};
  size_t got = 0;
  if (!host.OpenImage() || !readFully(host, read.data(), read.size(), got)) return Pass::Unreadable;
  header = package::parseOsImageHeader(read.data(), got);
  if (!header || (same && read != bytes)) return Pass::Refused;
  bytes = read;
  package::OsImageVerifier verifier(*header);
  std::vector<uint8_t> buffer(kPiece);
  uint64_t done = 0;
  while (true) {
    size_t piece = 0;
    if (!host.ReadImage(buffer.data(), buffer.size(), piece)) return Pass::Unreadable;
    if (piece == 0) break;
    done += piece;
    if (done > header->payloadSize) return Pass::Refused;
    verifier.update(buffer.data(), piece);
    if (paced) host.Written(done);
  }
  return verifier.verify(key) ? Pass::Verified : Pass::Refused;
}

std::string versionText(uint16_t version) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d.%02d", (version >> 8) & 0xFF, version & 0xFF);
  return text;
}

}  // namespace

OsUpdateResult RunOsUpdate(OsUpdateHost& host, const std::string& imageName) {
  std::string why;
  auto key = host.UpdateKey(why);
  if (!key) {
    host.DebugLine("sdupdll: " + why + "\n");
    return OsUpdateResult::Error;
  }
  HeaderBytes bytes{};
  std::optional<package::OsImageHeader> header;
  switch (readImage(host, *key, bytes, false, false, header)) {
    case Pass::Verified:
      break;
    case Pass::Unreadable:
      host.DebugLine("sdupdll: cannot read " + imageName + "\n");
      return OsUpdateResult::Error;
    case Pass::Refused:
      host.DebugLine("sdupdll: " + imageName + " is not a signed image\n");
      return OsUpdateResult::Error;
  }
  uint16_t running = 0;
  if (!host.RunningVersion(running)) {
    host.DebugLine("sdupdll: the running image version cannot be read\n");
    return OsUpdateResult::Error;
  }
  host.DebugLine("sdupdll: image " + versionText(header->version()) + ", running " + versionText(running) + "\n");
  if (header->version() <= running) return OsUpdateResult::Current;
  // Read again as it is written: the card may have changed since the check.
  std::optional<package::OsImageHeader> written;
  if (readImage(host, *key, bytes, true, true, written) != Pass::Verified || !host.Install(header->version())) {
    host.DebugLine("sdupdll: the image could not be installed\n");
    return OsUpdateResult::Error;
  }
  return OsUpdateResult::Installed;
}
