// Registration with the link manager off the window thread. The manager answers the
// registration only once its own start-up is through (it opens the link device
// first, retrying for up to four seconds); the shell's screen stays live meanwhile.
#pragma once
#include <atomic>

#include "ce/ce.h"

class CLinkRegistration {
 public:
  CLinkRegistration() = default;
  CLinkRegistration(const CLinkRegistration&) = delete;
  CLinkRegistration& operator=(const CLinkRegistration&) = delete;
  ~CLinkRegistration() { Stop(); }

  // Waits up to hubWaitMs for the manager's window, registers `shell` as the home
  // shell, then posts `doneMessage` to it with the registration message id (0 when
  // no manager was found) as wParam. False when no thread could be started.
  bool Start(HWND shell, UINT doneMessage, DWORD hubWaitMs);
  // Gives up waiting for the window and returns once the thread has ended.
  void Stop();
  // The registration message id once the thread has ended; 0 before or without.
  UINT Result() const { return m_iResult.load(); }

 private:
  static DWORD run(LPVOID self);

  HWND m_hShell = nullptr;
  UINT m_iDoneMessage = 0;
  DWORD m_dwHubWaitMs = 0;
  HANDLE m_hStop = nullptr;
  HANDLE m_hThread = nullptr;
  std::atomic<UINT> m_iResult = 0;
};
