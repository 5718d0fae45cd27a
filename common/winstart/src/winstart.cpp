/*
 * Covers the start and the running of a window program: a named mutex shows whether another
 * instance exists, the window class is registered, and messages are dispatched until WM_QUIT. The
 * mutex and the window class must share one name, because a second instance finds the first one's
 * window by it.
 */
#include "winstart/winstart.h"

namespace {
constexpr int ANOTHER_INSTANCE = -1;
}  // namespace

bool ClaimSingleInstance(const char* name, int& exitCode) {
  HANDLE instanceMutex = CreateMutex(nullptr, TRUE, name);
  // CreateMutex also returns a handle for an existing name; only the last error tells, and it must
  // be read before another call changes it.
  if (instanceMutex != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(instanceMutex);
    HWND running = FindWindow(name, nullptr);
    exitCode = running == nullptr ? 0 : ANOTHER_INSTANCE;
    // An open dialog of the running instance comes forward instead of the window that owns it.
    if (running != nullptr) SetForegroundWindow(GetLastActivePopup(running));
    return false;
  }
  // The handle stays open for the life of the process so the name stays taken.
  if (instanceMutex != nullptr) ReleaseMutex(instanceMutex);
  return true;
}

bool RegisterPlainClass(HINSTANCE instance, const char* name, WNDPROC procedure) {
  WNDCLASS windowClass{};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = name;
  return RegisterClass(&windowClass) != 0;
}

int RunMessageLoop(HWND window, HACCEL accelerators) {
  MSG message;
  while (GetMessage(&message, nullptr, 0, 0)) {
    // A translated key has already been sent as a command; dispatching it too would handle it
    // twice.
    if (TranslateAccelerator(window, accelerators, &message)) continue;
    TranslateMessage(&message);
    DispatchMessage(&message);
  }
  return static_cast<int>(message.wParam);
}
