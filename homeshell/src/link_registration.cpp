/*
 * Registers the shell with the link manager on a worker thread and undoes that on a second one, so
 * that a silent manager blocks neither start nor exit. Start passes the window, the message and a
 * stop event to run through shared state; run waits for the manager's window, registers, stores
 * the id and posts it. Finish sets the stop event, waits for run, and unregisters within what is
 * left of the same time.
 */
#include "link_registration.h"

#include <strings.h>

#include "linkmsg/app_table.h"
#include "linkmsg/registration.h"
#include "linkmsg/sent_wait.h"

namespace {
// A new window cannot be waited for; its class is looked up this often.
constexpr DWORD HUB_LOOKUP_MS = 100;
constexpr const char* HUB_PROCESS = "LinkHub.exe";

// A failed snapshot counts as running: the window is then waited for its full time.
bool hubProcessRuns() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS | TH32CS_SNAPNOHEAPS, 0);
  if (snapshot == nullptr || snapshot == INVALID_HANDLE_VALUE) return true;
  bool found = false;
  PROCESSENTRY32 entry{};
  // Process32First fails unless the size is filled in beforehand.
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32First(snapshot, &entry); more && !found; more = Process32Next(snapshot, &entry))
    found = strcasecmp(entry.szExeFile, HUB_PROCESS) == 0;
  CloseToolhelp32Snapshot(snapshot);
  return found;
}
}  // namespace

// Shared by the owner and its thread, so that either may go first.
struct CLinkRegistration::State {
  HWND shell = nullptr;
  UINT doneMessage = 0;
  DWORD hubWaitMs = 0;
  HANDLE stop = nullptr;
  std::atomic<UINT> result = 0;
  ~State() {
    if (stop) CloseHandle(stop);
  }
};

bool CLinkRegistration::Start(HWND shell, UINT doneMessage, DWORD hubWaitMs) {
  auto state = std::make_shared<State>();
  state->shell = shell;
  state->doneMessage = doneMessage;
  state->hubWaitMs = hubWaitMs;
  state->stop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  if (!state->stop) return false;
  // The thread gets a reference of its own on the heap. run takes it over and frees it, so it is
  // deleted here only when no thread was created.
  auto* threadState = new std::shared_ptr<State>(state);
  m_hThread = CreateThread(nullptr, 0, &CLinkRegistration::run, threadState, 0, nullptr);
  if (!m_hThread) {
    delete threadState;
    return false;
  }
  m_state = std::move(state);
  return true;
}

void CLinkRegistration::Finish(UINT registered, DWORD waitMs) {
  const DWORD started = GetTickCount();
  UINT message = registered;
  if (m_hThread) {
    SetEvent(m_state->stop);
    if (WaitHandlingSentMessages(m_hThread, waitMs) == WAIT_OBJECT_0) {
      // The thread may have registered while its posted message is still unhandled; the stored id
      // then makes sure that the registration is undone.
      if (message == 0) message = m_state->result;
    } else {
      OutputDebugString("[ZELHOME] registration unanswered, left to the process's end\r\n");
    }
    CloseHandle(m_hThread);
    m_hThread = nullptr;
  }
  // Drops the owner's reference only: a thread still blocked keeps the state and its stop event
  // alive through its own.
  m_state.reset();
  if (message == 0) return;
  HANDLE undo = CreateThread(nullptr, 0, &CLinkRegistration::unregister,
                             reinterpret_cast<LPVOID>(static_cast<uintptr_t>(message)), 0, nullptr);
  if (!undo) return;
  const DWORD spent = GetTickCount() - started;
  // Both waits share waitMs: of 1000 with 300 spent, 700 remain. Once it is used up the wait is 0,
  // as the unsigned difference would wrap to a huge value.
  WaitHandlingSentMessages(undo, spent < waitMs ? waitMs - spent : 0);
  CloseHandle(undo);
}

DWORD CLinkRegistration::run(LPVOID param) {
  std::unique_ptr<std::shared_ptr<State>> owned(static_cast<std::shared_ptr<State>*>(param));
  State& state = **owned;
  const DWORD started = GetTickCount();
  while (!FindWindow(LINKHUB_WINDOW_CLASS, nullptr)) {
    // A manager that ended before it had a window will never have one.
    if (GetTickCount() - started >= state.hubWaitMs || !hubProcessRuns()) break;
    // Serves as the pause between two lookups and as the way out. Nothing is registered yet at
    // this point, so the result stays 0 and no message is posted.
    if (WaitForSingleObject(state.stop, HUB_LOOKUP_MS) == WAIT_OBJECT_0) return 0;
  }
  const UINT message = RegisterWithLinkHub(APP_HOMESHELL, state.shell);
  state.result = message;
  PostMessage(state.shell, state.doneMessage, message, 0);
  return 0;
}

DWORD CLinkRegistration::unregister(LPVOID message) {
  UnregisterFromLinkHub(APP_HOMESHELL, static_cast<UINT>(reinterpret_cast<uintptr_t>(message)), FALSE);
  return 0;
}
