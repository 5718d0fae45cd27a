// The application table of the link manager: the current application, the writer of
// every registered application's queue, registration and unregistration.
#pragma once
#include <array>
#include <memory>
#include <unordered_map>

#include "command_sender.h"
#include "hub_environment.h"
#include "linkmsg/app_table.h"

class AppRegistry {
 public:
  AppRegistry(HubEnvironment& environment, const CommandSender& commands);

  // Accepted only when the window exists and belongs to the sending process.
  bool onRegister(int appId, HWND window, DWORD senderProcess);
  // Accepted only from the process whose registration of that id was accepted last.
  bool onUnregister(int appId, bool handBackHome, DWORD senderProcess);

  // The writer of the id, or null. For every id but the home shell it is handed out
  // only while the current application's window exists; the home shell's own copies
  // depend on the home shell's window instead.
  LinkWriter* findChannel(int appId);
  void closeAll();

  int currentApp() const { return m_currentApp; }
  HWND currentWindow() const { return m_currentWindow; }
  void makeCurrent(int appId, HWND window);
  uint8_t currentSource() const { return m_currentSource; }
  void setCurrentSource(uint8_t mask) { m_currentSource = mask; }

 private:
  struct Entry {
    const AppEntry* identity;
    std::unique_ptr<LinkWriter> writer;
    HWND window = nullptr;
  };

  HubEnvironment& m_env;
  const CommandSender& m_commands;
  std::array<Entry, kAppTable.size()> m_entries;
  // The process of the last accepted registration of each id.
  std::unordered_map<int, DWORD> m_registrants;
  int m_currentApp = APP_NONE;
  HWND m_currentWindow = nullptr;
  uint8_t m_currentSource = 0;
};
