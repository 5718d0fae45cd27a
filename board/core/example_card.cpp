/*
 * Makes the signing key pair of a device root and lays out an example update card signed with it.
 * ensureDevelopmentKey has to run first, because layoutExampleCard only reads the secret key and
 * gives up when it cannot. The layout clears the folders it generates, copies programs from
 * ResidentFlash, adds map files and an OS image of seeded bytes, and signs the finished folder.
 */
#include "core/example_card.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "package/host_package.h"
#include "package/os_image.h"

namespace zel::board {

namespace {

namespace fs = std::filesystem;

constexpr const char* kCard = "cards/update";
// The board starts at "01.05" (devices.json), so the example image is an update.
constexpr uint8_t kExampleOsMajor = 1;
constexpr uint8_t kExampleOsMinor = 6;
constexpr size_t kExampleOsPayload = 1 << 20;

// Stand-in data of a fixed seed, so the card is the same on every refresh.
std::string sampleBytes(size_t size, uint32_t seed) {
  // The C++ standard fixes the output sequence of mt19937 for a seed, so the bytes match on every
  // platform; the cast keeps the low 8 of each 32 bits drawn.
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (auto& b : bytes) b = static_cast<char>(random());
  return bytes;
}

bool writeFile(const fs::path& path, const std::string& bytes, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the stream's buffer, so a failure that shows only then, such as a full disk,
  // is still caught by the check below.
  out.close();
  if (!out) error = "cannot write " + path.string();
  return static_cast<bool>(out);
}

bool copyInto(const fs::path& from, const fs::path& folder, std::string& error) {
  std::error_code ec;
  // Overwriting matters when RouteStart.exe lies in both App and IGO of the flash: it is then
  // copied to the card's App folder twice.
  fs::copy_file(from, folder / from.filename(), fs::copy_options::overwrite_existing, ec);
  if (ec) error = "cannot copy " + from.string() + ": " + ec.message();
  return !ec;
}

}  // namespace

std::string developmentKeyPath(const std::string& root) { return root + "/.zel/update-signing.key"; }

bool ensureDevelopmentKey(const std::string& root, std::string& error) {
  std::error_code ec;
  fs::create_directories(fs::path(root) / ".zel", ec);
  ::chmod((fs::path(root) / ".zel").c_str(), 0700);
  std::string keyFile = developmentKeyPath(root);
  package::PublicKey pub;
  if (!fs::exists(keyFile, ec)) {
    if (!package::writeKeyPair(keyFile, pub, &error)) return false;
  } else {
    // The public half is derived from the stored secret, so a deleted setting comes back matching
    // the cards already signed.
    auto secret = package::readSecretKey(keyFile, &error);
    if (!secret) return false;
    pub = package::publicKeyOf(*secret);
  }
  fs::path setting = fs::path(root) / "Windows" / "update_key.pub";
  if (fs::exists(setting, ec)) return true;
  fs::create_directories(setting.parent_path(), ec);
  return writeFile(setting, package::toHex(pub) + "\n", error);
}

bool layoutExampleCard(const std::string& root, std::string& error) {
  auto secret = package::readSecretKey(developmentKeyPath(root), &error);
  if (!secret) return false;
  fs::path card = fs::path(root) / kCard;
  fs::path app = card / "__swup__" / "App", igo = card / "igo", maps = igo / "maps", osup = card / "__osup__";
  std::error_code ec;
  // The parent "__swup__" is not removed, so other files in it survive. Removing igo takes maps
  // along, and creating maps below brings igo back.
  for (const fs::path& folder : {app, igo, osup}) fs::remove_all(folder, ec);
  for (const fs::path& folder : {app, maps, osup}) {
    fs::create_directories(folder, ec);
    if (ec) {
      error = "cannot create " + folder.string() + ": " + ec.message();
      return false;
    }
  }
  fs::path flash = fs::path(root) / "ResidentFlash";
  // With ec given, a missing App folder yields an end iterator: the loop copies nothing and the
  // layout goes on.
  for (const auto& entry : fs::directory_iterator(flash / "App", ec))
    if (entry.is_regular_file() && entry.path().extension() == ".exe" && !copyInto(entry.path(), app, error))
      return false;
  for (const char* program : {"RouteStart.exe", "igopna.exe"}) {
    fs::path from = flash / "IGO" / program;
    if (!fs::exists(from, ec)) continue;
    if (!copyInto(from, igo, error)) return false;
    if (std::string(program) == "RouteStart.exe" && !copyInto(from, app, error)) return false;
  }
  if (!writeFile(maps / "Europe.fbl", sampleBytes(300'000, 1), error) ||
      !writeFile(maps / "Europe.poi", sampleBytes(120'000, 2), error) ||
      !writeFile(
          osup / package::kOsImageName,
          [&] {
            // The || chain stops at the first failure, so the image is built only once both map
            // files are written.
            auto image =
                package::makeOsImage(kExampleOsMajor, kExampleOsMinor, sampleBytes(kExampleOsPayload, 3), *secret);
            return std::string(image.begin(), image.end());
          }(),
          error))
    return false;
  // Signing comes last, since a file changed afterwards would no longer match what was signed.
  return package::signFolder(card.string(), *secret, &error).has_value();
}

}  // namespace zel::board
