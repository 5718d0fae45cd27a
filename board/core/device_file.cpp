/*
 * Turns a CE path into an open read-only descriptor with its size and stored name, or into an
 * error text. The path is first resolved to an open parent folder and a leaf name, and the leaf is
 * then opened relative to that folder.
 */
#include "core/device_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "cepath/path_resolver.h"

namespace zel::board {

DeviceFile openDeviceFile(const std::string& root, const std::string& cePath) {
  DeviceFile file;
  ce::ResolvedPath resolved;
  if (!ce::resolveCePath(root, cePath, resolved)) {
    file.error = "not a path of the device: " + cePath;
    return file;
  }
  if (resolved.isStoreTop()) {
    file.error = "not a file: " + cePath;
    return file;
  }
  // Not blocking: a pipe placed in the root must not hold the board at its open.
  ce::UniqueFd fd(
      ::openat(resolved.parent.get(), resolved.leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  // fstat asks the open descriptor, so type and size belong to the file just opened even if its
  // name is replaced meanwhile.
  struct stat st;
  if (!fd) {
    file.error = cePath + ": " + std::strerror(errno);
  } else if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    file.error = "not a file: " + cePath;
  } else {
    file.fd = std::move(fd);
    file.size = static_cast<uint64_t>(st.st_size);
    file.name = resolved.leaf;
  }
  return file;
}

}  // namespace zel::board
