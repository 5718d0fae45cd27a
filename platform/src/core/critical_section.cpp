// Critical sections: process-local and recursive, like the device's.
#include <mutex>

#include "ce/sync.h"

namespace {
// Backs each critical section with a heap-allocated recursive mutex kept in its impl pointer:
// initialization must come before any entry, deletion after the last leave, and a thread that
// enters twice must leave twice.
std::recursive_mutex* impl(LPCRITICAL_SECTION cs) { return static_cast<std::recursive_mutex*>(cs->impl); }
}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION cs) { cs->impl = new std::recursive_mutex; }

void DeleteCriticalSection(LPCRITICAL_SECTION cs) {
  delete impl(cs);
  cs->impl = nullptr;
}

void EnterCriticalSection(LPCRITICAL_SECTION cs) { impl(cs)->lock(); }
void LeaveCriticalSection(LPCRITICAL_SECTION cs) { impl(cs)->unlock(); }
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs) { return impl(cs)->try_lock() ? TRUE : FALSE; }
