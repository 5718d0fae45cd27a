/*
 * Maps handle values to shared objects under one mutex. The table is built on first use with the
 * stock objects at fixed values, and objects added later get values from a rising counter. Lookups
 * return shared ownership, so an object found by one thread outlives its removal by another.
 */
#include "gdi_handles.h"

#include <mutex>
#include <unordered_map>

namespace ce::gdi {

namespace {

constexpr uintptr_t kGdiHandleTag = uintptr_t{1} << 29;
constexpr int kStockCount = kDefaultBitmap + 1;

// The shift binds tighter than the or: index 0 gives 0x20000004 and index 21 gives 0x20000058.
uintptr_t stockValue(int index) { return kGdiHandleTag | (uintptr_t(index) + 1) << 2; }

std::shared_ptr<GdiObject> makeStock(int index) {
  switch (index) {
    case WHITE_BRUSH:
      return std::make_shared<Brush>(RGB(255, 255, 255));
    case LTGRAY_BRUSH:
      return std::make_shared<Brush>(RGB(192, 192, 192));
    case GRAY_BRUSH:
      return std::make_shared<Brush>(RGB(128, 128, 128));
    case DKGRAY_BRUSH:
      return std::make_shared<Brush>(RGB(64, 64, 64));
    case BLACK_BRUSH:
      return std::make_shared<Brush>(RGB(0, 0, 0));
    case NULL_BRUSH:
      return std::make_shared<Brush>(0, true);
    case WHITE_PEN:
      return std::make_shared<Pen>(PS_SOLID, 1, RGB(255, 255, 255));
    case BLACK_PEN:
      return std::make_shared<Pen>(PS_SOLID, 1, RGB(0, 0, 0));
    case NULL_PEN:
      return std::make_shared<Pen>(PS_NULL, 1, 0);
    case SYSTEM_FONT: {
      LOGFONT lf{};
      lf.lfHeight = 16;
      lf.lfWeight = FW_BOLD;
      std::char_traits<char>::copy(lf.lfFaceName, "System", 7);
      return std::make_shared<Font>(lf);
    }
    case kDefaultBitmap:
      return std::make_shared<Bitmap>(1, 1, 1);
    default:
      // Indices without an object leave gaps, which the table constructor skips.
      return nullptr;
  }
}

struct Table {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::shared_ptr<GdiObject>> objects;
  // Starts past the stock values: the first added object gets 23 << 2 with the tag, 0x2000005C.
  // Removal does not wind the counter back, so a stale handle does not name the next object added.
  uintptr_t next = kStockCount + 1;

  Table() {
    for (int i = 0; i < kStockCount; ++i)
      if (auto o = makeStock(i)) objects.emplace(stockValue(i), std::move(o));
  }
};

Table& table() {
  static Table t;
  return t;
}

}  // namespace

void* addObject(std::shared_ptr<GdiObject> object) {
  auto& t = table();
  std::lock_guard g(t.lock);
  uintptr_t value = kGdiHandleTag | (t.next++ << 2);
  t.objects.emplace(value, std::move(object));
  return reinterpret_cast<void*>(value);
}

std::shared_ptr<GdiObject> findObject(const void* handle) {
  auto& t = table();
  std::lock_guard g(t.lock);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  return it == t.objects.end() ? nullptr : it->second;
}

bool isStockObject(const void* handle) {
  auto v = reinterpret_cast<uintptr_t>(handle);
  for (int i = 0; i < kStockCount; ++i)
    if (v == stockValue(i)) return findObject(handle) != nullptr;
  return false;
}

bool removeObject(const void* handle) {
  // Must come before the lock is taken: isStockObject calls findObject, which locks the same
  // non-recursive mutex.
  if (isStockObject(handle)) return true;
  // Declared before the guard and therefore destroyed after it, so an object's destructor may use
  // the table.
  std::shared_ptr<GdiObject> doomed;  // destroyed outside the lock
  auto& t = table();
  std::lock_guard g(t.lock);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  if (it == t.objects.end()) return false;
  doomed = std::move(it->second);
  t.objects.erase(it);
  return true;
}

void* stockObject(int index) {
  if (index < 0 || index >= kStockCount) return nullptr;
  void* h = reinterpret_cast<void*>(stockValue(index));
  return findObject(h) ? h : nullptr;
}

}  // namespace ce::gdi
