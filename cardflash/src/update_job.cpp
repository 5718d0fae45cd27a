#include "update_job.h"

#include <optional>
#include <set>
#include <vector>

#include "package/card_package.h"

namespace {

bool fail(std::string* why, const std::string& text) {
  if (why) *why = text;
  CeDebugPrintf("[CARDFLASH] update refused: %s\n", text.c_str());
  return false;
}

bool exists(const std::string& cePath) { return GetFileAttributes(cePath.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string lowered(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

uint64_t freeBytes(const std::string& folder) {
  ULARGE_INTEGER free{}, total{}, totalFree{};
  if (!GetDiskFreeSpaceEx(folder.c_str(), &free, &total, &totalFree)) return 0;
  return free.QuadPart;
}

// Bytes of the files under a folder, by relative path, as the copy names them.
void sizeTree(const std::string& folder, const std::string& relative, const CFolderCopier& copier,
              std::vector<std::pair<std::string, uint64_t>>& out) {
  std::vector<CardEntry> entries;
  if (!ListCardFolder(folder, entries, 0, nullptr)) return;
  for (const auto& e : entries) {
    std::string path = relative.empty() ? e.name : relative + "/" + e.name;
    if (!e.folder)
      out.emplace_back(path, e.size);
    else if (e.name[0] != '.' && !copier.Skips(e.name))
      sizeTree(folder + "\\" + e.name, path, copier, out);
  }
}

// The package, as the plan needs it: nothing for a card without one when that is allowed.
bool loadPackage(const UpdatePlan& plan, std::optional<package::Manifest>& manifest, std::string* why) {
  std::string reason;
  manifest = package::LoadCardManifest(&reason);
  if (manifest) return true;
  bool hasPackage = exists(std::string(package::kCardTop) + "\\" + package::kManifestName);
  if (!plan.signedOnly && !hasPackage) return true;
  return fail(why, "the card's package: " + reason);
}

// The two renames; the old tree stays beside the new one as NAME.old~.
bool swapIn(const std::string& staging, const std::string& destination, std::string* why) {
  std::string retired = destination + RETIRED_SUFFIX;
  bool hadOld = exists(destination);
  if (hadOld && !MoveFile(destination.c_str(), retired.c_str()))
    return fail(why, "cannot move " + destination + " aside");
  if (!MoveFile(staging.c_str(), destination.c_str())) {
    if (hadOld) MoveFile(retired.c_str(), destination.c_str());
    return fail(why, "cannot move " + staging + " in place");
  }
  return true;
}

void deleteRetired(const std::string& destination) {
  std::string retired = destination + RETIRED_SUFFIX;
  if (exists(retired) && !DeleteTree(retired)) CeDebugPrintf("[CARDFLASH] %s left behind\n", retired.c_str());
}

// Files of the destination the copy did not write, skipped folders and "." folders aside.
void deleteStale(const std::string& destination, const CFolderCopier& copier) {
  std::set<std::string> copied;
  for (const auto& p : copier.Copied()) copied.insert(lowered(p));
  std::vector<std::pair<std::string, uint64_t>> present;
  sizeTree(destination, "", copier, present);
  for (const auto& [path, size] : present) {
    if (copied.count(lowered(path))) continue;
    std::string cePath = destination + "\\" + path;
    for (auto& c : cePath)
      if (c == '/') c = '\\';
    if (!DeleteFile(cePath.c_str())) CeDebugPrintf("[CARDFLASH] cannot delete stale %s\n", cePath.c_str());
  }
}

// The folder and those above it, for a destination whose parents a unit may lack.
void createFolders(const std::string& folder) {
  for (size_t at = folder.find('\\', 1); at != std::string::npos; at = folder.find('\\', at + 1))
    CreateDirectory(folder.substr(0, at).c_str(), nullptr);
  CreateDirectory(folder.c_str(), nullptr);
}

// Puts a written file on the store: the swap must never install a tree whose bytes a
// power cut could still lose.
bool flushFile(const std::string& cePath) {
  HANDLE h = CreateFile(cePath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = FlushFileBuffers(h) != FALSE;
  return CloseHandle(h) && ok;
}

bool flushTree(const std::string& folder, const std::vector<std::string>& files) {
  for (std::string path : files) {
    for (auto& c : path)
      if (c == '/') c = '\\';
    if (!flushFile(folder + "\\" + path)) return false;
  }
  return true;
}

// Folders whose name begins with "." were never the update's to replace: their files
// go with the new tree. Copied, not moved, so the old tree stays whole until the swap.
bool keepDotFolders(const std::string& from, const std::string& to, std::string* why) {
  std::vector<CardEntry> entries;
  if (!ListCardFolder(from, entries, 0, nullptr)) return true;
  for (const auto& e : entries) {
    if (!e.folder) continue;
    std::string source = from + "\\" + e.name, target = to + "\\" + e.name;
    if (e.name[0] != '.') {
      if (!keepDotFolders(source, target, why)) return false;
      continue;
    }
    createFolders(target);
    CFolderCopier copier([](WPARAM, LPARAM) {});
    if (!copier.CopyTree(target, source, {})) return fail(why, "cannot keep " + source + ": " + copier.Error());
  }
  return true;
}

// The extra copy is made before the installed tree changes, and put in place after.
bool prepareAlsoInstall(const UpdatePlan& plan, const std::string& tree, std::string* why) {
  if (plan.alsoInstallName.empty()) return true;
  std::string from = tree + "\\" + plan.alsoInstallName;
  if (!exists(from)) return true;
  createFolders(plan.alsoInstallTo.substr(0, plan.alsoInstallTo.rfind('\\')));
  std::string temporary = plan.alsoInstallTo + STAGING_SUFFIX;
  if (!CopyFile(from.c_str(), temporary.c_str(), FALSE) || !flushFile(temporary)) {
    DeleteFile(temporary.c_str());
    return fail(why, "cannot copy " + from + " to " + temporary);
  }
  return true;
}

void finishAlsoInstall(const UpdatePlan& plan) {
  std::string temporary = plan.alsoInstallTo + STAGING_SUFFIX;
  if (plan.alsoInstallName.empty() || !exists(temporary)) return;
  if (!MoveFileEx(temporary.c_str(), plan.alsoInstallTo.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    CeDebugPrintf("[CARDFLASH] cannot replace %s\n", plan.alsoInstallTo.c_str());
    DeleteFile(temporary.c_str());
  }
}

}  // namespace

bool DeleteTree(const std::string& folder) {
  std::vector<CardEntry> entries;
  bool ok = ListCardFolder(folder, entries, 0, nullptr);
  for (const auto& e : entries) {
    std::string path = folder + "\\" + e.name;
    ok = (e.folder ? DeleteTree(path) : DeleteFile(path.c_str()) != FALSE) && ok;
  }
  return RemoveDirectory(folder.c_str()) != FALSE && ok;
}

bool RunUpdateJob(const UpdatePlan& plan, CFolderCopier& copier, const UpdateJobHooks& hooks, std::string* why) {
  std::optional<package::Manifest> manifest;
  if (!loadPackage(plan, manifest, why)) return false;
  auto sourceOnCard = package::CardRelativePath(plan.source);
  if (!sourceOnCard || sourceOnCard->empty()) return fail(why, plan.source + " is not a card folder");
  auto skip = [&copier](std::string_view name) { return copier.Skips(std::string(name)); };
  package::CeTree card(package::kCardTop);
  std::string reason;
  // Listing and sizes first: a card that cannot pass stops the job before anything is written.
  if (plan.signedOnly && !package::checkTree(card, *manifest, *sourceOnCard, false, &reason, skip))
    return fail(why, reason);

  // Bytes of every file the copy writes, against what is in place.
  std::vector<std::pair<std::string, uint64_t>> incoming, installed;
  sizeTree(plan.source, "", copier, incoming);
  sizeTree(plan.destination, "", copier, installed);
  uint64_t total = 0, largest = 0, replaced = 0;
  for (const auto& [path, size] : incoming) {
    total += size;
    largest = std::max(largest, size);
  }
  std::set<std::string> incomingPaths;
  for (const auto& [path, size] : incoming) incomingPaths.insert(lowered(path));
  for (const auto& [path, size] : installed)
    if (incomingPaths.count(lowered(path))) replaced += size;
  uint64_t free = freeBytes("\\ResidentFlash");
  // Staging replaces the whole tree, so a job that keeps the old tree's files is done per file.
  bool staged = plan.replaceTree && free >= total + STAGING_RESERVE_BYTES;
  if (!staged && (free < largest + STAGING_RESERVE_BYTES || free + replaced < total + STAGING_RESERVE_BYTES))
    return fail(why, "not enough free space on the flash store");

  auto check = [&](const std::string& path, uint64_t size, const package::Digest& digest) {
    const package::ManifestEntry* listed = manifest ? manifest->find(*sourceOnCard + "/" + path) : nullptr;
    if (!listed) return !plan.signedOnly;
    return listed->size == size && listed->sha256 == digest;
  };

  createFolders(plan.destination.substr(0, plan.destination.rfind('\\')));
  if (staged) {
    std::string staging = plan.destination + STAGING_SUFFIX;
    // Left over from an interrupted job; the installed tree is whole without them.
    DeleteTree(staging);
    DeleteTree(plan.destination + RETIRED_SUFFIX);
    if (!copier.CopyTree(staging, plan.source, check)) {
      DeleteTree(staging);
      return fail(why, copier.Error());
    }
    if (!flushTree(staging, copier.Copied())) {
      DeleteTree(staging);
      return fail(why, "cannot flush " + staging);
    }
    if (!keepDotFolders(plan.destination, staging, why) || !prepareAlsoInstall(plan, staging, why)) {
      DeleteTree(staging);
      return false;
    }
    if (hooks.stopPrograms) hooks.stopPrograms();
    if (!swapIn(staging, plan.destination, why)) {
      DeleteTree(staging);
      DeleteFile((plan.alsoInstallTo + STAGING_SUFFIX).c_str());
      return false;
    }
    // The extra copy goes in with its tree, before the old tree's slow removal: a cut
    // during that removal must not leave the new tree beside the old copy.
    finishAlsoInstall(plan);
    deleteRetired(plan.destination);
  } else {
    // Every file is checked before the first one is replaced.
    for (const auto& [path, size] : incoming) {
      package::Digest digest;
      uint64_t read = 0;
      const package::ManifestEntry* listed = manifest ? manifest->find(*sourceOnCard + "/" + path) : nullptr;
      if (!listed && plan.signedOnly) return fail(why, path + " is not in the package");
      if (listed && (!card.hash(*sourceOnCard + "/" + path, digest, read) || !check(path, read, digest)))
        return fail(why, path + " does not match the signed package");
    }
    if (hooks.stopPrograms) hooks.stopPrograms();
    if (!copier.CopyTree(plan.destination, plan.source, check, STAGING_SUFFIX)) return fail(why, copier.Error());
    if (!prepareAlsoInstall(plan, plan.destination, why)) return false;
    if (plan.replaceTree) deleteStale(plan.destination, copier);
    finishAlsoInstall(plan);
  }
  if (!plan.deleteAfter.empty()) DeleteFile(plan.deleteAfter.c_str());
  return true;
}
