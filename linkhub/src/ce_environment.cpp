/*
 * Implements the hub's environment on window, process and queue calls, and reports failure by
 * null, false, an empty string or nullopt. attach() supplies the hub window and the port: queue
 * writers are opened with that window, and writeFrame() drops the frame while the port is null.
 * findOsdWindow() stores the handle that showOsd() and closeOsd() use, so both do nothing until a
 * lookup has succeeded. foregroundClass() and postToClass() remember earlier answers to save
 * repeated lookups.
 */
#include "ce_environment.h"

#include "ce/errors.h"
#include "ce/process.h"
#include "ce/sync.h"
#include "ce/system.h"
#include "ce/window.h"
#include "linkmsg/msg_queue.h"
#include "linkmsg/notice.h"
#include "linkmsg/osd_items.h"

namespace {
class QueueWriter : public LinkWriter {
 public:
  bool open(const char* queueName, HWND owner) { return m_queue.Open(queueName, owner, FALSE) != FALSE; }
  bool write(const LinkMessage& message) override { return m_queue.Write(&message, 0) != FALSE; }
  bool writeAlert(const LinkMessage& message) override { return m_queue.WriteAlert(&message) != FALSE; }

 private:
  CJMsgQue m_queue{LinkLibraryVariant::LINK_MANAGER};
};
}  // namespace

HWND CeEnvironment::findWindow(const char* windowClass) { return FindWindow(windowClass, nullptr); }

bool CeEnvironment::windowExists(HWND window) { return window != nullptr && IsWindow(window); }

DWORD CeEnvironment::windowProcess(HWND window) {
  // Stays 0 when the call writes nothing for the handle.
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process;
}

std::string CeEnvironment::foregroundClass() {
  HWND front = GetForegroundWindow();
  if (front == nullptr) return {};
  if (front != m_lastForeground) {
    // One byte longer than the limit passed below and zeroed, so the name is always terminated.
    char windowClass[MAX_PATH + 1] = {};
    // A failed query leaves the remembered pair untouched, so the next call asks again.
    if (GetClassName(front, windowClass, MAX_PATH) <= 0) return {};
    m_lastForeground = front;
    m_lastForegroundClass = windowClass;
  }
  return m_lastForegroundClass;
}

void CeEnvironment::postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  PostMessage(window, message, wParam, lParam);
}

bool CeEnvironment::postToClass(const char* windowClass, UINT message, WPARAM wParam, LPARAM lParam) {
  // The window posted to last is tried first; it is looked up again once it is gone.
  HWND& window = m_postedTo[windowClass];
  if (window != nullptr && PostMessage(window, message, wParam, lParam)) return true;
  // The variable is a reference into the map, so this also stores null when no window is found,
  // and the next call goes straight to the lookup.
  window = FindWindow(windowClass, nullptr);
  return window != nullptr && PostMessage(window, message, wParam, lParam);
}

void CeEnvironment::bringToForeground(HWND window) { SetForegroundWindow(window); }

bool CeEnvironment::findOsdWindow() {
  m_osd = FindWindow(OSD_WINDOW_CLASS, nullptr);
  return m_osd != nullptr;
}

void CeEnvironment::showOsd(int item, int value) {
  if (m_osd != nullptr) SendMessage(m_osd, UM_SHOWOSD, static_cast<WPARAM>(item), value);
}

void CeEnvironment::closeOsd(int item) {
  if (m_osd != nullptr) SendMessage(m_osd, UM_CLOSEOSD, static_cast<WPARAM>(item), 0);
}

std::optional<std::vector<std::string>> CeEnvironment::runningProcesses() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS | TH32CS_SNAPNOHEAPS, 0);
  // nullopt lets the caller tell a failed snapshot from an empty list.
  if (snapshot == nullptr || snapshot == INVALID_HANDLE_VALUE) return std::nullopt;
  std::vector<std::string> names;
  PROCESSENTRY32 entry{};
  // Process32First fails unless the size is set beforehand.
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
    names.emplace_back(entry.szExeFile);
  CloseToolhelp32Snapshot(snapshot);
  return names;
}

bool CeEnvironment::startProcess(const std::string& path) {
  PROCESS_INFORMATION info{};
  if (!CreateProcess(path.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info)) {
    CeDebugPrintf("[LINKHUB] cannot start %s (error %u)\r\n", path.c_str(), static_cast<unsigned>(GetLastError()));
    return false;
  }
  // Closing the handles does not end the new process; keeping them would leak two handles per
  // start.
  if (info.hThread != nullptr) CloseHandle(info.hThread);
  if (info.hProcess != nullptr) CloseHandle(info.hProcess);
  return true;
}

std::unique_ptr<LinkWriter> CeEnvironment::openWriter(const char* queueName) {
  auto writer = std::make_unique<QueueWriter>();
  if (!writer->open(queueName, m_hub)) return nullptr;
  return writer;
}

void CeEnvironment::writeFrame(const uint8_t* frame, int length) {
  if (m_port != nullptr) m_port->write(frame, length);
}

void CeEnvironment::notify(const char* text) { ShowNotice(m_hub, text); }

void CeEnvironment::debug(const char* line) { OutputDebugString(line); }
