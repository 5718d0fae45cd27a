// The process snapshot: a copy of the board's process table, walked locally.
#include <cstring>
#include <vector>

#include "base/local_handle.h"
#include "ce/process.h"
#include "core/board_call.h"
#include "proto/core_ops.h"

namespace {
// The copied entries and the index of the one handed out next; processes that start or end later
// do not change the walk.
struct ProcessSnapshot : ce::LocalObject {
  std::vector<PROCESSENTRY32> entries;
  size_t next = 0;
};

// Serves both First and Next. With two entries, First and one Next succeed, and further calls to
// Next fail with ERROR_NO_MORE_FILES until First rewinds.
BOOL fill(HANDLE snapshot, LPPROCESSENTRY32 entry, bool first) {
  auto s = ce::localAs<ProcessSnapshot>(snapshot);
  if (!s) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The caller must have set dwSize; copying a whole entry into a smaller structure would write
  // past its end.
  if (!entry || entry->dwSize < sizeof(PROCESSENTRY32)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (first) s->next = 0;
  if (s->next >= s->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *entry = s->entries[s->next++];
  return TRUE;
}
}  // namespace

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD) {
  if (!(flags & TH32CS_SNAPPROCESS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  auto r = ce::askBoard<zel::proto::core::Snapshot>({});
  if (!r) return INVALID_HANDLE_VALUE;
  auto snapshot = std::make_shared<ProcessSnapshot>();
  for (const auto& p : r->processes) {
    PROCESSENTRY32 e{};
    e.dwSize = sizeof e;
    e.th32ProcessID = p.processId;
    e.th32ParentProcessID = p.parentId;
    e.cntThreads = p.threads;
    e.cntUsage = 1;
    e.pcPriClassBase = 251;
    // Copies at most MAX_PATH - 1 characters; the zeroed entry supplies the closing null when a
    // longer name is cut.
    std::strncpy(e.szExeFile, p.exeName.c_str(), MAX_PATH - 1);
    snapshot->entries.push_back(e);
  }
  return ce::addLocal(snapshot);
}

BOOL Process32First(HANDLE snapshot, LPPROCESSENTRY32 entry) { return fill(snapshot, entry, true); }
BOOL Process32Next(HANDLE snapshot, LPPROCESSENTRY32 entry) { return fill(snapshot, entry, false); }
BOOL CloseToolhelp32Snapshot(HANDLE snapshot) { return ce::closeLocal(snapshot); }
