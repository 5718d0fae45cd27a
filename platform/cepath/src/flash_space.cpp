/*
 * Keeps a running total of the flash store's size in a small ledger file, so that growth can be
 * checked against the capacity without walking the tree each time. Each operation on the ledger
 * builds a LockedLedger, which holds the file lock until it goes out of scope; the reading, the
 * decision and the update thus form one step. Callers that add to the total must call used()
 * first, because add() builds on the figures it left behind. With no capacity set, growth is
 * granted in full and the ledger is not consulted.
 */
#include "cepath/flash_space.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "cepath/path_resolver.h"
#include "cepath/unique_fd.h"

namespace ce {

namespace {

namespace fs = std::filesystem;

constexpr int64_t kFreshForNs = 2'000'000'000;
constexpr uint64_t kLedgerMagic = 0x5a454c464c415348ull;  // "ZELFLASH"

struct Ledger {
  uint64_t magic = 0;
  uint64_t used = 0;
  int64_t scannedAtNs = 0;
};

int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Sums the sizes of regular files only. lstat keeps a link from being counted as the file it
// points to, and the two reserved folders are skipped at the top level only, so a deeper folder
// named "cards" does count.
uint64_t scanStore(const std::string& root) {
  uint64_t total = 0;
  std::error_code ec;
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    if (it.depth() == 0) {
      auto name = it->path().filename().string();
      if (equalsIgnoreCase(name, ".zel") || equalsIgnoreCase(name, "cards")) {
        it.disable_recursion_pending();
        continue;
      }
    }
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) total += static_cast<uint64_t>(st.st_size);
  }
  return total;
}

// The ledger file, locked for the life of the object.
class LockedLedger {
 public:
  explicit LockedLedger(const std::string& root) : root_(root) {
    std::string folder = root + "/.zel";
    ::mkdir(folder.c_str(), 0700);
    fd_.reset(::open((folder + "/flash-usage").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd_) {
      // A signal can interrupt the wait for the lock, so it is tried again for as long as EINTR is
      // the cause.
      while (::flock(fd_.get(), LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~LockedLedger() {
    if (fd_) ::flock(fd_.get(), LOCK_UN);
  }

  // The store's usage, re-scanned when the ledger is missing, invalidated or old.
  uint64_t used() {
    Ledger ledger;
    // A new, empty file gives a short read and an invalidated one has magic 0; both fail this test
    // and lead to a scan.
    bool fresh = fd_ && ::pread(fd_.get(), &ledger, sizeof ledger, 0) == sizeof ledger &&
                 ledger.magic == kLedgerMagic && nowNs() - ledger.scannedAtNs < kFreshForNs;
    if (!fresh) {
      ledger = Ledger{kLedgerMagic, scanStore(root_), nowNs()};
      store(ledger);
    }
    used_ = ledger.used;
    scannedAtNs_ = ledger.scannedAtNs;
    return used_;
  }
  // Keeps the time of the last scan rather than the present one. Otherwise steady writing would
  // renew the ledger for ever and files copied in from outside would not be noticed.
  void add(uint64_t bytes) { store(Ledger{kLedgerMagic, used_ + bytes, scannedAtNs_}); }
  void invalidate() { store(Ledger{}); }

 private:
  void store(const Ledger& ledger) {
    if (fd_) (void)::pwrite(fd_.get(), &ledger, sizeof ledger, 0);
  }

  std::string root_;
  UniqueFd fd_;
  uint64_t used_ = 0;
  int64_t scannedAtNs_ = 0;
};

}  // namespace

std::optional<uint64_t> flashCapacity() {
  const char* text = std::getenv("ZEL_FLASH_BYTES");
  if (!text || !*text) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  unsigned long long bytes = std::strtoull(text, &end, 10);
  // Text after the number, such as "64M", or a value out of range counts as no limit at all.
  if (errno != 0 || *end != '\0') return std::nullopt;
  return bytes;
}

// With a capacity of 1000, 900 used and a 50-byte file growing to 250, `wanted` is 200, `room` is
// 100 and `granted` is 100, which brings the ledger to 1000. A file that does not grow, or whose
// size cannot be read, yields a grant of zeros.
FlashGrant growFlashFile(const std::string& root, int fd, uint64_t newEnd) {
  FlashGrant grant;
  auto capacity = flashCapacity();
  struct stat st {};
  if (!capacity) {
    if (::fstat(fd, &st) == 0 && newEnd > static_cast<uint64_t>(st.st_size)) grant.wanted = newEnd - st.st_size;
    grant.granted = grant.wanted;
    return grant;
  }
  LockedLedger ledger(root);
  uint64_t used = ledger.used();
  if (::fstat(fd, &st) != 0 || newEnd <= static_cast<uint64_t>(st.st_size)) return grant;
  grant.wanted = newEnd - st.st_size;
  // A store already over its capacity has no room; subtracting without this test would wrap to a
  // huge number.
  uint64_t room = used < *capacity ? *capacity - used : 0;
  grant.granted = grant.wanted < room ? grant.wanted : room;
  if (grant.granted) ledger.add(grant.granted);
  return grant;
}

bool reserveFlash(const std::string& root, uint64_t bytes) {
  auto capacity = flashCapacity();
  if (!capacity || bytes == 0) return true;
  LockedLedger ledger(root);
  uint64_t used = ledger.used();
  // The first test keeps the subtraction from wrapping, and subtracting avoids the overflow that
  // `used + bytes` could have.
  if (used > *capacity || *capacity - used < bytes) return false;
  ledger.add(bytes);
  return true;
}

uint64_t flashUsed(const std::string& root) {
  if (!flashCapacity()) return scanStore(root);
  LockedLedger ledger(root);
  return ledger.used();
}

void invalidateFlashUsage(const std::string& root) {
  // A process that is not given the size (the board) still has the programs that share
  // the ledger re-scan; where no program keeps one there is nothing to tell.
  if (!flashCapacity() && ::access((root + "/.zel/flash-usage").c_str(), F_OK) != 0) return;
  LockedLedger ledger(root);
  ledger.invalidate();
}

}  // namespace ce
