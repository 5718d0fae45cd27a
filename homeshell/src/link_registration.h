// Registration with the link manager off the window thread. The manager answers the
// registration only once its own start-up is through (it opens the link device
// first, which takes a second or more); the shell's screen stays live meanwhile.
// A manager that never answers cannot hold the shell: Finish waits a bounded time and
// leaves a thread still blocked in its send behind, holding only state of its own,
// which the process's end takes with it.
#pragma once
#include <atomic>
#include <memory>

#include "ce/ce.h"

class CLinkRegistration {
 public:
  CLinkRegistration() = default;
  CLinkRegistration(const CLinkRegistration&) = delete;
  CLinkRegistration& operator=(const CLinkRegistration&) = delete;
  ~CLinkRegistration() { Finish(0, 0); }

  // Waits up to hubWaitMs for the manager's window (less when the manager's process
  // has gone), registers `shell` as the home shell, then posts `doneMessage` to it
  // with the registration message id (0 when no manager was found) as wParam. False
  // when no thread could be started.
  bool Start(HWND shell, UINT doneMessage, DWORD hubWaitMs);
  // Gives up a registration still on its way and undoes one that went through
  // (`registered`, or the thread's own result), returning within about waitMs
  // whatever the manager does. Messages sent to the calling thread's windows are
  // handled meanwhile.
  void Finish(UINT registered, DWORD waitMs);

 private:
  struct State;
  static DWORD run(LPVOID state);
  static DWORD unregister(LPVOID message);

  std::shared_ptr<State> m_state;
  HANDLE m_hThread = nullptr;
};
