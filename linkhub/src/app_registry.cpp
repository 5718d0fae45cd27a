/*
 * Keeps track of the program that is current and of the queue writer to each registered one.
 * Registering opens a program's writer and closes the other programs, apart from the home shell.
 * Unregistering tells the program's queue to close, drops the writer and can hand control back to
 * the shell. Both act only for the right process, and findChannel gives out a writer only while
 * the window it checks exists.
 */
#include "app_registry.h"

#include "ce/window.h"

AppRegistry::AppRegistry(HubEnvironment& environment, const CommandSender& commands)
    : m_env(environment), m_commands(commands) {
  // Ties each entry to the table row of the same index; the other methods use identity without a
  // null check.
  for (size_t i = 0; i < kAppTable.size(); ++i) m_entries[i].identity = &kAppTable[i];
}

void AppRegistry::makeCurrent(int appId, HWND window) {
  m_currentApp = appId;
  m_currentWindow = window;
}

bool AppRegistry::onRegister(int appId, HWND window, DWORD senderProcess) {
  // Checked before any state changes, so a refused request leaves the current program as it was.
  if (!m_env.windowExists(window) || m_env.windowProcess(window) != senderProcess) {
    m_env.debug("[LINKHUB] register refused: window not of the sender \r\n");
    return false;
  }
  // Remembered so that onUnregister can refuse other processes; registering the same id again
  // replaces the process.
  m_registrants[appId] = senderProcess;
  m_env.clearFrameRing();
  makeCurrent(appId, window);
  for (Entry& entry : m_entries) {
    if (entry.identity->id == appId) {
      m_currentSource = entry.identity->sourceMask;
      // The old writer is released before the queue of the same name is opened; a plain assignment
      // would open the new one while the old was still held.
      entry.writer.reset();
      entry.writer = m_env.openWriter(entry.identity->queueName);
      entry.window = window;
    } else if (entry.identity->id != APP_HOMESHELL) {
      if (HWND other = m_env.findWindow(entry.identity->windowClass)) m_env.postMessage(other, WM_DESTROY, 0, 0);
    }
  }
  return true;
}

bool AppRegistry::onUnregister(int appId, bool handBackHome, DWORD senderProcess) {
  const auto registrant = m_registrants.find(appId);
  if (registrant == m_registrants.end() || registrant->second != senderProcess) {
    m_env.debug("[LINKHUB] unregister refused: not the registering process \r\n");
    return false;
  }
  m_env.clearFrameRing();
  if (LinkWriter* writer = findChannel(appId)) {
    LinkMessage close;
    BuildLinkMessage(&close, 0, LINK_CTL_CLOSE);
    if (!writer->write(close)) m_env.debug("[LINKHUB] close ReadQueue of Dest \r\n");
    // The writer is owned by its entry, so the entry is looked up to release it. The pointer must
    // not be used after this.
    for (Entry& entry : m_entries)
      if (entry.writer.get() == writer) entry.writer.reset();
  }
  if (handBackHome) {
    if (HWND shell = m_env.findWindow(HOMESHELL_WINDOW_CLASS)) {
      makeCurrent(APP_HOMESHELL, shell);
      m_commands.send(LINK_CMD_SOURCE_MEDIA);
    }
    if (LinkWriter* shell = findChannel(APP_HOMESHELL)) {
      LinkMessage purge;
      BuildLinkMessage(&purge, 0, LINK_CTL_PURGE);
      shell->writeAlert(purge);
    }
  }
  return true;
}

LinkWriter* AppRegistry::findChannel(int appId) {
  for (Entry& entry : m_entries) {
    if (entry.identity->id != appId || !entry.writer) continue;
    // The shell keeps running behind other programs, so it is checked by the window it registered.
    // For other ids the current window decides.
    const HWND alive = appId == APP_HOMESHELL ? entry.window : m_currentWindow;
    return m_env.windowExists(alive) ? entry.writer.get() : nullptr;
  }
  return nullptr;
}

void AppRegistry::closeAll() {
  for (Entry& entry : m_entries) entry.writer.reset();
}
