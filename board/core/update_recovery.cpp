/*
 * Looks through ResidentFlash for names with the staging or retired suffix, then settles each base
 * name once. What exists beside it decides the outcome: finish the swap, bring back the old tree,
 * or delete the leftovers. Renames and deletions report through error codes, so one failed folder
 * does not stop the others.
 */
#include "core/update_recovery.h"

#include <filesystem>
#include <optional>
#include <set>

#include "cepath/path_resolver.h"
#include "package/staging.h"

namespace zel::board {

namespace {

namespace fs = std::filesystem;

// The entry of `folder` named `name` ignoring case, as the device sees names.
std::optional<fs::path> findIgnoringCase(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (ce::equalsIgnoreCase(e.path().filename().string(), name)) return e.path();
  return std::nullopt;
}

// The name must be longer than the suffix, so the base name left after cutting it is never empty.
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::vector<std::string> finishInterruptedUpdates(const std::string& root) {
  const std::string staged = package::kStagingSuffix, retired = package::kRetiredSuffix;
  fs::path flash = fs::path(root) / "ResidentFlash";
  std::vector<fs::path> marked;
  std::error_code ec;
  // A missing flash folder sets ec at once, which ends the walk with nothing marked and an empty
  // report.
  for (auto it = fs::recursive_directory_iterator(flash, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (endsWith(name, staged) || endsWith(name, retired)) {
      // Only collected here, since renaming or deleting during the walk would change the tree
      // under the iterator.
      marked.push_back(it->path());
      // A marked folder is moved or deleted whole, so marked names inside it need no handling of
      // their own.
      it.disable_recursion_pending();
    }
  }
  std::vector<std::string> report;
  std::set<fs::path> done;
  for (const fs::path& p : marked) {
    std::string name = p.filename().string();
    // Both "App.new~" and "App.old~" give "App".
    std::string base = name.substr(0, name.size() - (endsWith(name, staged) ? staged : retired).size());
    fs::path folder = p.parent_path();
    // The first of such a pair settles both, so the second is skipped.
    if (!done.insert(folder / base).second) continue;
    // A staged tree with neither an installed nor a retired one beside it falls to the last branch
    // and is deleted.
    auto installed = findIgnoringCase(folder, base);
    auto next = findIgnoringCase(folder, base + staged);
    auto old = findIgnoringCase(folder, base + retired);
    std::string where = fs::relative(folder / base, root, ec).string();
    if (!installed && old && next && fs::is_directory(*next)) {
      fs::rename(*next, folder / base, ec);
      // The old tree is the only whole installation until the new one is in its place.
      if (ec) {
        report.push_back("could not finish the interrupted update of " + where + ": " + ec.message());
        continue;
      }
      // A cut during this deletion leaves the installed tree with a retired one beside it, which
      // the next run cleans up.
      fs::remove_all(*old, ec);
      report.push_back("finished the interrupted update of " + where);
    } else if (!installed && old) {
      fs::rename(*old, folder / base, ec);
      report.push_back(ec ? "could not restore " + where + " of an interrupted update: " + ec.message()
                          : "restored " + where + " of an interrupted update");
    } else {
      // The installed one is whole; what is beside it never took its place.
      if (next) fs::remove_all(*next, ec);
      if (old) fs::remove_all(*old, ec);
      report.push_back("removed what an interrupted update left beside " + where);
    }
  }
  return report;
}

}  // namespace zel::board
