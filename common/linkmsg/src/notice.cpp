/*
 * Shows a message box on a thread made for it, so the caller returns at once; g_boxUp admits one
 * box at a time.
 */
#include "linkmsg/notice.h"

#include <atomic>
#include <string>

#include "ce/sync.h"
#include "ce/system.h"
#include "ce/window.h"

namespace {
std::atomic<bool> g_boxUp{false};

struct Notice {
  HWND owner;
  std::string text;
};

DWORD ShowBox(LPVOID param) {
  Notice* notice = static_cast<Notice*>(param);
  MessageBox(notice->owner, notice->text.c_str(), nullptr, MB_OK);
  delete notice;
  g_boxUp = false;
  return 0;
}
}  // namespace

void ShowNotice(HWND owner, const char* text) {
  // Tests and claims in one step, so two threads cannot both open a box.
  if (g_boxUp.exchange(true)) {
    CeDebugPrintf("%s (box already up)\r\n", text);
    return;
  }
  // Holds its own copy of the text, since the caller may return before the box is shown; ShowBox
  // deletes it.
  auto* notice = new Notice{owner, text};
  HANDLE thread = CreateThread(nullptr, 0, ShowBox, notice, 0, nullptr);
  if (thread == nullptr) {
    delete notice;
    g_boxUp = false;
    CeDebugPrintf("%s\r\n", text);
    return;
  }
  CloseHandle(thread);
}
