// Accelerator tables from the program's resources. A table is a run of 6-byte
// entries: u16 flags (FVIRTKEY for virtual-key codes), u16 key, u16 command id.
#include <cstring>

#include "ce/errors.h"
#include "ce/resource.h"
#include "ce/window.h"

namespace {

struct AccelEntry {
  WORD flags;
  WORD key;
  WORD command;
};

constexpr size_t kEntryBytes = 6;

AccelEntry entryAt(const CeResourceEntry& table, size_t i) {
  AccelEntry e;
  const BYTE* p = table.data + i * kEntryBytes;
  std::memcpy(&e.flags, p, 2);
  std::memcpy(&e.key, p + 2, 2);
  std::memcpy(&e.command, p + 4, 2);
  return e;
}

}  // namespace

// The handle is the resource entry itself: resources live as long as the program.
HACCEL LoadAccelerators(HINSTANCE, LPCTSTR tableName) {
  const CeResourceEntry* e = CeFindResource(CE_RES_ACCELERATOR, tableName);
  if (!e) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HACCEL>(const_cast<CeResourceEntry*>(e));
}

int TranslateAccelerator(HWND hwnd, HACCEL accel, LPMSG msg) {
  if (!accel || !msg || msg->message != WM_KEYDOWN) return 0;
  const auto* table = reinterpret_cast<const CeResourceEntry*>(accel);
  for (size_t i = 0; i < table->size / kEntryBytes; ++i) {
    AccelEntry e = entryAt(*table, i);
    bool matches = (e.flags & FVIRTKEY) ? e.key == msg->wParam : e.key == (msg->wParam & 0xFFFF);
    if (!matches) continue;
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(e.command, 1), 0);
    return 1;
  }
  return 0;
}
