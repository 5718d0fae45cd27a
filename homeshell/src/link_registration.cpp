#include "link_registration.h"

#include "linkmsg/app_table.h"
#include "linkmsg/registration.h"

namespace {
// A new window cannot be waited for; its class is looked up this often.
constexpr DWORD HUB_LOOKUP_MS = 100;
}  // namespace

bool CLinkRegistration::Start(HWND shell, UINT doneMessage, DWORD hubWaitMs) {
  m_hShell = shell;
  m_iDoneMessage = doneMessage;
  m_dwHubWaitMs = hubWaitMs;
  m_hStop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  if (!m_hStop) return false;
  m_hThread = CreateThread(nullptr, 0, &CLinkRegistration::run, this, 0, nullptr);
  if (!m_hThread) {
    CloseHandle(m_hStop);
    m_hStop = nullptr;
    return false;
  }
  return true;
}

void CLinkRegistration::Stop() {
  if (m_hStop) SetEvent(m_hStop);
  if (m_hThread) {
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
  }
  if (m_hStop) {
    CloseHandle(m_hStop);
    m_hStop = nullptr;
  }
}

DWORD CLinkRegistration::run(LPVOID param) {
  auto* self = static_cast<CLinkRegistration*>(param);
  const DWORD started = GetTickCount();
  while (!FindWindow(LINKHUB_WINDOW_CLASS, nullptr) && GetTickCount() - started < self->m_dwHubWaitMs) {
    if (WaitForSingleObject(self->m_hStop, HUB_LOOKUP_MS) == WAIT_OBJECT_0) return 0;
  }
  const UINT message = RegisterWithLinkHub(APP_HOMESHELL, self->m_hShell);
  self->m_iResult = message;
  PostMessage(self->m_hShell, self->m_iDoneMessage, message, 0);
  return 0;
}
