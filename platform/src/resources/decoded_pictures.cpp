#include "resources/decoded_pictures.h"

#include <mutex>
#include <new>
#include <unordered_map>

#include "ce/errors.h"

namespace ce::resources {

namespace {

// At most one entry per picture resource of the program.
struct Pictures {
  std::mutex lock;
  std::unordered_map<const CeResourceEntry*, std::shared_ptr<const DecodedDib>> decoded;
};

Pictures& pictures() {
  static Pictures p;
  return p;
}

}  // namespace

std::shared_ptr<const DecodedDib> decodedPicture(const CeResourceEntry& entry) {
  Pictures& p = pictures();
  {
    std::lock_guard g(p.lock);
    if (auto it = p.decoded.find(&entry); it != p.decoded.end()) return it->second;
  }
  try {
    // Decoded outside the lock: a thread loading a small picture never waits for a large one.
    auto dib = std::make_shared<DecodedDib>();
    if (!decodeDib(entry.data, entry.size, *dib)) return nullptr;
    std::lock_guard g(p.lock);
    return p.decoded.try_emplace(&entry, std::move(dib)).first->second;
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

}  // namespace ce::resources
