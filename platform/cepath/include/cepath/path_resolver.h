// CE paths ("\ResidentFlash\last.dat") resolved inside a device root on the host.
//
// Components match existing entries ignoring ASCII case and keep the caller's spelling
// for new ones. The walk opens each folder relative to the previous one without
// following links, so a link or a rename racing the walk can never lead outside the
// root; links inside the root are refused. "\Storage Card" is the inserted card's
// folder ROOT/cards/NAME; ROOT/cards and ROOT/.zel are not reachable.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "cepath/unique_fd.h"

namespace ce {

enum class CeStore { Flash, Card };

struct ResolvedPath {
  CeStore store = CeStore::Flash;
  std::string storeRoot;  // host folder of the store: ROOT, or ROOT/cards/NAME
  std::string hostPath;   // host path of the target, existing components as stored
  // The folder holding the target, opened O_PATH. When the target is the top of its
  // store, `leaf` is empty and `parent` is that top folder itself.
  UniqueFd parent;
  std::string leaf;           // stored spelling when it exists, the caller's otherwise
  std::string requestedLeaf;  // the caller's spelling, always
  bool exists = false;
  bool parentIsDeviceRoot = false;  // listings there hide the board's own folders
  uint32_t error = 0;               // why resolving failed, a CE error code (proto/errors.h)

  bool isStoreTop() const { return leaf.empty(); }
  // lstat of the target; false with errno set.
  bool stat(struct ::stat& st) const;
};

struct ResolveOptions {
  bool wildcardLeaf = false;  // the last component is a search pattern ('*', '?')
};

// False with `out.error` set (ERROR_PATH_NOT_FOUND, ERROR_INVALID_NAME,
// ERROR_FILENAME_EXCED_RANGE, ERROR_ACCESS_DENIED) when the path is unusable.
bool resolveCePath(const std::string& hostRoot, std::string_view cePath, ResolvedPath& out,
                   ResolveOptions options = {});

bool equalsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace ce
