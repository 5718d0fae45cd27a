/*
 * Fills a device root from a build's output: it creates the folders, copies the programs the table
 * names, then adds the update key, the example card if asked, and the sample media. It stops at
 * the first failure and leaves what was already laid out in place.
 */
#include "core/device_image.h"

#include "core/example_card.h"
#include "core/sample_media.h"

#include <filesystem>
#include <system_error>

namespace zel::board {

namespace fs = std::filesystem;

const std::vector<ImageEntry>& imageTable() {
  static const std::vector<ImageEntry> table = {
      {"ZelHome", "ResidentFlash/App/ZelHome.exe"},
      {"LinkHub", "ResidentFlash/App/LinkHub.exe"},
      {"RidEvu", "ResidentFlash/App/RidEvu.exe"},
      {"ZelTuner", "ResidentFlash/App/ZelTuner.exe"},
      {"ZelDisc", "ResidentFlash/App/ZelDisc.exe"},
      {"RidEdiruzO2", "ResidentFlash/App/RidEdiruzO2.exe"},
      {"ZelAlmanacV2", "ResidentFlash/App/ZelAlmanacV2.exe"},
      {"ZE3voduzuR2", "ResidentFlash/App/ZE3voduzuR2.exe"},
      {"VIZOreRavivoV2", "ResidentFlash/App/VIZOreRavivoV2.exe"},
      {"VEZUDO", "ResidentFlash/App/VEZUDO.exe"},
      {"LinkStop", "ResidentFlash/App/LinkStop.exe"},
      {"RouteStart", "ResidentFlash/IGO/RouteStart.exe"},
      {"igopna", "ResidentFlash/IGO/igopna.exe"},
      {"cardflash", "cards/update/__swup__/cardflash.exe"},
  };
  return table;
}

bool hasDeviceImage(const std::string& root) {
  // With an error code passed in, a missing root gives false instead of an exception.
  std::error_code ec;
  return fs::is_directory(fs::path(root) / "ResidentFlash", ec);
}

bool layoutDeviceImage(const std::string& root, const std::string& binDir, std::vector<std::string>& report,
                       std::string& error, bool withExampleCard) {
  std::error_code ec;
  // These cover the folder of each table entry; an entry placed in another folder needs it added
  // here, or its copy fails. Folders that already exist are no error, so the layout can be
  // repeated over an old image.
  for (const char* folder : {"ResidentFlash/App", "ResidentFlash/IGO", "Windows", "cards/update/__swup__"}) {
    fs::create_directories(fs::path(root) / folder, ec);
    if (ec) {
      error = "cannot create " + (fs::path(root) / folder).string() + ": " + ec.message();
      return false;
    }
  }
  for (const auto& entry : imageTable()) {
    fs::path from = fs::path(binDir) / entry.builtName;
    // A program that was not built is skipped and left out of the report.
    if (!fs::is_regular_file(from, ec)) continue;
    fs::path to = fs::path(root) / entry.devicePath;
    // Copy beside and rename over, so a running program keeps its old file.
    fs::path temp = to;
    // ZelHome.exe is written as ZelHome.exe.new in the same folder, so the rename stays within one
    // file system.
    temp += ".new";
    fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec);
    // Renaming only after a complete copy keeps a partial file from replacing the program, and ec
    // still holds the copy's error for the message.
    if (!ec) fs::rename(temp, to, ec);
    if (ec) {
      error = "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message();
      return false;
    }
    report.push_back(std::string(entry.devicePath));
  }
  if (!ensureDevelopmentKey(root, error)) return false;
  if (withExampleCard && !layoutExampleCard(root, error)) return false;
  return layoutSampleMedia(root, withExampleCard, error);
}

}  // namespace zel::board
