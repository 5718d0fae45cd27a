// One copy job of the update, run on the worker thread: check the card's signed
// package, copy, then install so that the old installation stays whole until the new
// one is complete. With room for two copies the tree goes to a staging folder beside
// the destination and is swapped in by two renames; otherwise (maps) every file is
// written under a temporary name and renamed over its old one. Files of the old tree
// that the card no longer has go only after full success.
#pragma once
#include <functional>
#include <string>

#include "folder_copier.h"
#include "package/staging.h"

struct UpdatePlan {
  std::string source;       // CE folder on the card
  std::string destination;  // CE folder on the flash store
  bool skipMaps = false;
  bool replaceTree = true;  // false: the card's files are added, nothing of the old tree goes
  bool signedOnly = true;   // false (maps): a file is checked by hash only where the package lists it
  // One file of the new tree also installed elsewhere (name in the tree, CE path), when set.
  std::string alsoInstallName, alsoInstallTo;
  std::string deleteAfter;  // removed once everything is installed, if set
};

struct UpdateJobHooks {
  // Ends the other programs; called once the card's files are known good, before the
  // installed tree changes.
  std::function<void()> stopPrograms;
};

// Space kept free beyond the staging copy, for the files the system writes meanwhile.
inline constexpr uint64_t STAGING_RESERVE_BYTES = 1 << 20;
inline constexpr const char* STAGING_SUFFIX = package::kStagingSuffix;
inline constexpr const char* RETIRED_SUFFIX = package::kRetiredSuffix;

// Runs the copy and the install; false (and `why`) leaves the old installation as it
// was (in the per-file mode: each file either old or new, every one whole). Reports
// 0x720 and 0x721 through the copier; the caller reports the end.
bool RunUpdateJob(const UpdatePlan& plan, CFolderCopier& copier, const UpdateJobHooks& hooks, std::string* why);

// Deletes a folder tree; false when something stayed.
bool DeleteTree(const std::string& folder);
