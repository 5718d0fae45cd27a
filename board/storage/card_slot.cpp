/*
 * Remembers which card is inserted as one line in a state file under the root, where each card is
 * a folder. insertCard replaces that file by a rename, removeCard unlinks it, and insertedCard
 * reads it back and checks the name and folder again. Nothing is held in memory between calls, so
 * the file is the only state.
 */
#include "storage/card_slot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace zel::storage {

namespace {

std::string stateFolder(const std::string& root) { return root + "/.zel"; }
std::string stateFile(const std::string& root) { return stateFolder(root) + "/card"; }

// A card folder is a real directory, never a link that could lead out of the root.
bool isCardFolder(const std::string& root, std::string_view name) {
  struct stat st {};
  std::string path = root + "/cards/" + std::string(name);
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ensureStateFolder(const std::string& root, std::string& message) {
  std::string folder = stateFolder(root);
  // A folder left by an earlier call is fine. Only this last level is made, so the root itself
  // must exist.
  if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return true;
  message = "cannot create " + folder + ": " + std::strerror(errno);
  return false;
}

// The first flag tells success and the second whether the state file changed, so a failure sets
// neither.
CardResult failure(std::string message) { return CardResult{false, false, std::move(message)}; }

}  // namespace

bool isPlainCardName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  // The cast matters where char is signed: bytes of UTF-8 letters would be negative and count as
  // control characters. Refusing those also keeps line breaks out of the one-line state file.
  return std::none_of(name.begin(), name.end(),
                      [](char c) { return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20; });
}

CardResult insertCard(const std::string& root, std::string_view name) {
  // The name is checked before it becomes part of a path.
  if (!isPlainCardName(name)) return failure("bad card name '" + std::string(name) + "'");
  if (!isCardFolder(root, name)) return failure("no card folder " + root + "/cards/" + std::string(name));
  std::string message;
  if (!ensureStateFolder(root, message)) return failure(message);
  // Inserting the same card again leaves the file alone, so currentInsertion reports no new
  // insertion.
  if (insertedCard(root) == name) return CardResult{true, false, {}};

  // Readers must see the old name or the new one, never a half-written file.
  std::string target = stateFile(root);
  // The temporary file sits beside the target because rename is atomic only within one file
  // system; the process id keeps two writers apart.
  std::string temp = target + ".tmp." + std::to_string(::getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return failure("cannot write " + temp + ": " + std::strerror(errno));
  std::string line = std::string(name) + "\n";
  // A short write counts as a failure. The data is synced before the rename, so the final name
  // does not get ahead of its contents.
  bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!written || ::rename(temp.c_str(), target.c_str()) != 0) {
    // Taken before unlink, which may set errno anew.
    std::string why = std::strerror(errno);
    ::unlink(temp.c_str());
    return failure("cannot write " + target + ": " + why);
  }
  return CardResult{true, true, {}};
}

CardResult removeCard(const std::string& root) {
  std::string target = stateFile(root);
  if (::unlink(target.c_str()) == 0) return CardResult{true, true, {}};
  // An empty slot is a success without a change.
  if (errno == ENOENT) return CardResult{true, false, {}};
  return failure("cannot remove " + target + ": " + std::strerror(errno));
}

std::string insertedCard(const std::string& root) {
  std::ifstream in(stateFile(root));
  std::string name;
  if (!in || !std::getline(in, name)) return {};
  // The folder may have gone since the insert; the slot then reads as empty.
  if (!isPlainCardName(name) || !isCardFolder(root, name)) return {};
  return name;
}

std::optional<CardInsertion> currentInsertion(const std::string& root) {
  // Each insert renames a new file into place and a removal unlinks it.
  struct stat st {};
  if (::stat(stateFile(root).c_str(), &st) != 0) return std::nullopt;
  // An inode number can be used again after a removal, so the modification time in nanoseconds
  // goes with it: 5 s and 7 ns give 5000000007.
  return CardInsertion{static_cast<uint64_t>(st.st_ino),
                       static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

std::vector<std::string> listCards(const std::string& root) {
  std::vector<std::string> names;
  std::string folder = root + "/cards";
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    // The name check also drops the "." and ".." entries. The name is copied because the entry may
    // be overwritten by the next readdir.
    if (isPlainCardName(name) && isCardFolder(root, name)) names.emplace_back(name);
  }
  ::closedir(dir);
  // readdir gives no fixed order.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace zel::storage
