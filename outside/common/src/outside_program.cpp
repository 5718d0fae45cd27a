/*
 * Puts a program's window on the screen and ties it to the link manager. RunOutsideWindow creates
 * the window and then stays in the message loop; the window procedure opens its COutsideLink
 * during WM_CREATE and closes it when the window goes. Open stores the application id and
 * registration message that Send and Close use later.
 */
#include "outside_program.h"

#include <cstring>

#include "linkmsg/app_table.h"
#include "linkmsg/registration.h"
#include "media_list.h"
#include "winstart/winstart.h"

namespace {
constexpr int ANOTHER_INSTANCE = -1;

const char* queueOf(int appId) {
  for (const AppEntry& entry : kAppTable)
    if (entry.id == appId) return entry.queueName;
  return nullptr;
}
}  // namespace

int RunOutsideWindow(HINSTANCE instance, const char* windowClass, const char* title, WNDPROC procedure, void* create) {
  if (HWND running = FindWindow(windowClass, nullptr)) {
    ShowWindow(running, SW_SHOWNORMAL);
    SetForegroundWindow(running);
    return ANOTHER_INSTANCE;
  }
  WNDCLASS programClass{};
  programClass.lpfnWndProc = procedure;
  programClass.hInstance = instance;
  programClass.lpszClassName = windowClass;
  if (!RegisterClass(&programClass)) return 1;
  // WM_CREATE is handled before CreateWindow returns, so the object behind `create` must be ready
  // by now.
  HWND window = CreateWindow(windowClass, title, WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                             GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance, create);
  if (window == nullptr) return 1;
  SetForegroundWindow(window);
  return RunMessageLoop(window, nullptr);
}

std::vector<std::string> FilesIn(const std::string& folder, std::initializer_list<const char*> extensions) {
  std::vector<std::string> names;
  WIN32_FIND_DATA found{};
  HANDLE find = FindFirstFile((folder + "\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    // The pattern also matches subfolders, and a folder could be named "x.wav", so the directory
    // bit is tested too.
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && HasExtension(found.cFileName, extensions))
      names.emplace_back(found.cFileName);
  } while (FindNextFile(find, &found));
  FindClose(find);
  return names;
}

void RaiseHomeShell() {
  if (HWND shell = FindWindow(HOMESHELL_WINDOW_CLASS, nullptr)) {
    ShowWindow(shell, SW_SHOWNORMAL);
    SetForegroundWindow(shell);
  }
}

bool COutsideLink::Open(HWND window, int appId) {
  const char* own = queueOf(appId);
  if (own == nullptr) return false;
  m_iAppId = appId;
  // A failure from here on leaves whatever was opened to Close, which destroys both queues even
  // without a registration.
  if (!m_cmdQueue.Open(COMMAND_QUEUE_NAME, window, FALSE)) return false;
  if (!m_myQueue.Open(own, window, TRUE)) return false;
  m_iRegMsg = RegisterWithLinkHub(appId, window);
  return m_iRegMsg != 0;
}

void COutsideLink::Send(int32_t command, int32_t value) {
  LinkMessage record;
  BuildLinkMessage(&record, m_iAppId, command, value);
  m_cmdQueue.Write(&record, 0);
}

void COutsideLink::Close(bool handBackHome) {
  m_cmdQueue.Destroy();
  if (m_iRegMsg != 0) UnregisterFromLinkHub(m_iAppId, m_iRegMsg, handBackHome);
  // Zero makes the unregistering happen once: when Close(true) is followed by the Close(false) of
  // WM_DESTROY, the first choice about the home shell stands.
  m_iRegMsg = 0;
  m_myQueue.Destroy();
}

void PaintTextScreen(HDC dc, const RECT& area, const char* heading, const char* const* lines, int count) {
  HBRUSH background = CreateSolidBrush(RGB(16, 24, 40));
  FillRect(dc, &area, background);
  DeleteObject(background);
  SetBkMode(dc, TRANSPARENT);
  HFONT big = CreateFont(28, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  HFONT small = CreateFont(18, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(dc, big);
  SetTextColor(dc, RGB(64, 160, 255));
  RECT line{area.left + 16, area.top + 10, area.right - 16, area.top + 46};
  DrawText(dc, heading, -1, &line, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
  SelectObject(dc, small);
  SetTextColor(dc, RGB(230, 230, 230));
  for (int i = 0; i < count; ++i) {
    // The heading starts at area.top + 10, so the lines start at + 40, + 70 and so on.
    OffsetRect(&line, 0, 30);
    DrawText(dc, lines[i], -1, &line, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
  }
  // GDI objects must be out of the device context before they are deleted.
  SelectObject(dc, old);
  DeleteObject(big);
  DeleteObject(small);
}
