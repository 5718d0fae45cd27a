/*
 * Drives RunOsUpdate with a host held in memory and checks both its result and the versions it
 * asked to install. Every case starts from one signed 1.6 image against a running 1.5, and a small
 * function then bends one thing about the host. The host counts how often the image is opened, so
 * a case can serve different bytes, or a failing read, at the first or the second opening.
 */
#include "os_update.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "package/os_image.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Keys {
  package::PublicKey pub;
  package::SecretKey secret;
  Keys() { package::makeKeyPair(pub, secret); }
};
// Made on the first call and kept, so the key that signs an image and the key the host hands out
// in UpdateKey are one pair.
const Keys& keys() {
  static const Keys k;
  return k;
}
// A separate pair: images signed with it are well formed, but their signature does not belong to
// the key UpdateKey returns.
const Keys& otherKeys() {
  static const Keys k;
  return k;
}

Bytes image(uint8_t minor, const std::string& payload = std::string(200'000, 'p'), const Keys& by = keys()) {
  return package::makeOsImage(1, minor, payload, by.secret);
}

// A card whose image may change from one opening to the next and whose reads may
// return little or fail.
struct FakeHost : OsUpdateHost {
  std::vector<Bytes> passes;  // the image at each opening; the last one stays
  size_t readLimit = SIZE_MAX;
  // The default -1 matches no opening, because `pass` is 0 or more once OpenImage has run.
  int failingPass = -1;  // reads fail in this pass once `failAfter` bytes came
  size_t failAfter = 0;
  bool hasKey = true, versionReadable = true, installs = true;
  // Major version in the high byte, minor in the low one: 1.5 here, so image(5) counts as current
  // and image(6) as newer.
  uint16_t running = 0x0105;
  std::vector<uint16_t> installed;

  int pass = -1;
  size_t at = 0;

  std::optional<package::PublicKey> UpdateKey(std::string& why) override {
    if (!hasKey) why = "no update key";
    return hasKey ? std::optional(keys().pub) : std::nullopt;
  }
  bool OpenImage() override {
    ++pass;
    at = 0;
    return !passes.empty();
  }
  bool ReadImage(uint8_t* into, size_t size, size_t& got) override {
    // Openings past the end of the list reuse the last image: with one entry, passes 0 and 1 both
    // read passes[0]. The list must not be empty here, which OpenImage reports by returning false.
    const Bytes& bytes = passes[std::min<size_t>(pass, passes.size() - 1)];
    // At the end of the image this gives 0 bytes and the read still succeeds, so the end is told
    // by `got`, not by the return value.
    got = std::min({size, readLimit, bytes.size() - at});
    // The read that would go past the limit fails as a whole, without copying or moving `at`. With
    // 100,000, a read ending exactly there still succeeds.
    if (pass == failingPass && at + got > failAfter) return false;
    std::copy_n(bytes.begin() + static_cast<long>(at), got, into);
    at += got;
    return true;
  }
  bool RunningVersion(uint16_t& version) override {
    version = running;
    return versionReadable;
  }
  bool Install(uint16_t version) override {
    // Recorded before the outcome is known, so a failing install leaves an entry too; the check on
    // `installed` leaves that case out for this reason.
    installed.push_back(version);
    return installs;
  }
  void Written(uint64_t) override {}
  void DebugLine(const std::string&) override {}
};

TEST(OsUpdate, InstallsOnlyASignedNewerImageThatReadsTheSameTwice) {
  struct Case {
    const char* what;
    std::function<void(FakeHost&)> arrange;
    OsUpdateResult result;
  } cases[] = {
      {"a newer signed image", [](FakeHost&) {}, OsUpdateResult::Installed},
      {"reads of one byte each", [](FakeHost& h) { h.readLimit = 1; }, OsUpdateResult::Installed},
      {"reads of 37 bytes each", [](FakeHost& h) { h.readLimit = 37; }, OsUpdateResult::Installed},
      {"the running version", [](FakeHost& h) { h.passes = {image(5)}; }, OsUpdateResult::Current},
      {"an older version", [](FakeHost& h) { h.passes = {image(4)}; }, OsUpdateResult::Current},
      {"a changed payload byte", [](FakeHost& h) { h.passes[0][5000] ^= 1; }, OsUpdateResult::Error},
      {"another key's signature", [](FakeHost& h) { h.passes = {image(6, "x", otherKeys())}; }, OsUpdateResult::Error},
      {"a cut payload", [](FakeHost& h) { h.passes[0].pop_back(); }, OsUpdateResult::Error},
      {"a byte past the payload", [](FakeHost& h) { h.passes[0].push_back(0); }, OsUpdateResult::Error},
      {"a cut header", [](FakeHost& h) { h.passes[0].resize(40); }, OsUpdateResult::Error},
      {"no image", [](FakeHost& h) { h.passes.clear(); }, OsUpdateResult::Error},
      {"no update key", [](FakeHost& h) { h.hasKey = false; }, OsUpdateResult::Error},
      {"an unreadable running version", [](FakeHost& h) { h.versionReadable = false; }, OsUpdateResult::Error},
      {"a failing install", [](FakeHost& h) { h.installs = false; }, OsUpdateResult::Error},
      {"the card pulled in the first read",
       [](FakeHost& h) {
         h.failingPass = 0;
         h.failAfter = 100'000;
       },
       OsUpdateResult::Error},
      {"the card pulled as it is written",
       [](FakeHost& h) {
         h.failingPass = 1;
         h.failAfter = 100'000;
       },
       OsUpdateResult::Error},
      {"another signed image at the second read", [](FakeHost& h) { h.passes.push_back(image(7)); },
       OsUpdateResult::Error},
      {"a changed image at the second read",
       [](FakeHost& h) {
         // Copied before the flip, so the first pass reads the untouched image and only the second
         // sees the changed bit.
         h.passes.push_back(h.passes[0]);
         h.passes[1][150'000] ^= 1;
       },
       OsUpdateResult::Error},
  };
  for (const auto& c : cases) {
    FakeHost host;
    // Set before `arrange`, since some cases edit passes[0] in place and others replace the list.
    host.passes = {image(6)};
    c.arrange(host);
    EXPECT_EQ(RunOsUpdate(host, "NK.img"), c.result) << c.what;
    if (c.result == OsUpdateResult::Installed) {
      EXPECT_EQ(host.installed, std::vector<uint16_t>{0x0106}) << c.what;
    } else if (c.what != std::string("a failing install")) {
      EXPECT_TRUE(host.installed.empty()) << c.what;
    }
  }
}

}  // namespace
