// The OS updater over any card image: the header, the streamed signature check, reads
// cut short at any length, a read error, a card changed between the check and the
// write, the device's answers. An image is installed exactly when it is the one the
// fixed key signed, newer than the running version, and read the same both times.
// The first byte chooses the faults; with its lowest bit the target signs the rest
// itself, so that the install path is reached.
#include <sodium.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fixed_signing_key.h"
#include "os_update.h"
#include "package/os_image.h"

namespace {

const FixedSigningKey& keys() {
  static const FixedSigningKey k("zel-sdup");
  return k;
}

enum Flags : uint8_t {
  kSign = 1,       // the rest is minor version and payload, signed here
  kChanged = 2,    // the second read finds one byte changed
  kReadFails = 4,  // a read fails at a chosen offset of a chosen pass
  kNoVersion = 8,  // the running version cannot be read
  kInstallFails = 16,
};

struct Host : OsUpdateHost {
  std::vector<uint8_t> first, second;
  std::vector<uint8_t> pieces;  // the length of each read, in turn (0: as asked)
  uint8_t flags = 0;
  int failingPass = -1;
  size_t failAt = 0;
  uint16_t running = 0;
  std::vector<uint16_t> installed;
  int pass = -1;
  size_t at = 0, reads = 0;

  std::optional<package::PublicKey> UpdateKey(std::string&) override { return keys().pub; }
  bool OpenImage() override {
    ++pass;
    at = 0;
    return true;
  }
  bool ReadImage(uint8_t* into, size_t size, size_t& got) override {
    const auto& bytes = pass == 0 ? first : second;
    size_t piece = pieces.empty() ? 0 : pieces[reads++ % pieces.size()];
    got = std::min({size, piece ? piece : size, bytes.size() - std::min(at, bytes.size())});
    if (pass == failingPass && at + got > failAt) return false;
    std::copy_n(bytes.begin() + static_cast<long>(at), got, into);
    at += got;
    return true;
  }
  bool RunningVersion(uint16_t& version) override {
    version = running;
    return !(flags & kNoVersion);
  }
  bool Install(uint16_t version) override {
    installed.push_back(version);
    return !(flags & kInstallFails);
  }
  void Written(uint64_t) override {}
  void DebugLine(const std::string&) override {}
};

// What the image is, judged over its whole bytes at once.
std::optional<package::OsImageHeader> signedImage(const std::vector<uint8_t>& bytes) {
  auto header = package::parseOsImageHeader(bytes.data(), bytes.size());
  if (!header || bytes.size() - package::kOsImageHeaderSize != header->payloadSize) return std::nullopt;
  package::OsImageVerifier verifier(*header);
  verifier.update(bytes.data() + package::kOsImageHeaderSize, bytes.size() - package::kOsImageHeaderSize);
  return verifier.verify(keys().pub) ? header : std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  Host host;
  host.flags = data[0];
  host.running = static_cast<uint16_t>(data[1] << 8 | data[2]);
  for (size_t i = 0; i < data[3] % 8; ++i) host.pieces.push_back(data[4 + i % 4]);
  const uint8_t* rest = data + 8;
  size_t restSize = size - 8;
  if (host.flags & kSign) {
    if (restSize < 1) return 0;
    std::string_view payload(reinterpret_cast<const char*>(rest + 1), restSize - 1);
    host.first = package::makeOsImage(1, rest[0], payload, keys().secret);
  } else {
    host.first.assign(rest, rest + restSize);
  }
  host.second = host.first;
  const size_t chosen = static_cast<size_t>(data[5]) << 8 | data[6];
  if ((host.flags & kChanged) && !host.second.empty()) host.second[chosen % host.second.size()] ^= 1 | data[7];
  if (host.flags & kReadFails) {
    host.failingPass = data[7] & 1;
    host.failAt = chosen;
  }

  const OsUpdateResult result = RunOsUpdate(host, "NK.img");

  // An image the target signed is good by making; any other is judged whole.
  const auto image =
      host.flags & kSign ? package::parseOsImageHeader(host.first.data(), host.first.size()) : signedImage(host.first);
  const bool readable = !(host.flags & kReadFails) || host.failAt >= host.first.size();
  const bool firstReadable = readable || host.failingPass != 0;
  OsUpdateResult expected = OsUpdateResult::Error;
  if (image && firstReadable && !(host.flags & kNoVersion)) {
    if (image->version() <= host.running)
      expected = OsUpdateResult::Current;
    else if (readable && host.second == host.first && !(host.flags & kInstallFails))
      expected = OsUpdateResult::Installed;
  }
  if (result != expected) abort();
  // Nothing but the checked image's own version is ever installed, and only after both reads.
  if (!host.installed.empty() &&
      (!image || host.installed != std::vector<uint16_t>{image->version()} || host.second != host.first || !readable))
    abort();
  return 0;
}
