// What the music player, the picture viewer and the AV-input program share: one
// full-screen window found by its class and title, its link channels and its
// registration with the link manager under its application id. Window thread only.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "ce/ce.h"
#include "linkmsg/msg_queue.h"

// Runs the program's one window: an instance already running is raised and this one
// ends with -1; otherwise the window is created full screen and its messages handled
// until it is destroyed. `create` reaches the window procedure as the creation
// parameter.
int RunOutsideWindow(HINSTANCE instance, const char* windowClass, const char* title, WNDPROC procedure, void* create);

class COutsideLink {
 public:
  // Opens the command queue and the program's own queue (delivered to `window` as
  // UM_LINKMSG) and registers as `appId`. False without a link manager or a queue.
  bool Open(HWND window, int appId);
  // A command word to the microcontroller, written without waiting.
  void Send(int32_t command, int32_t value = 0);
  // Unregisters (handing the unit back to the home shell when asked) and closes the
  // channels; a second call does nothing.
  void Close(bool handBackHome);
  bool Registered() const { return m_iRegMsg != 0; }

 private:
  int m_iAppId = 0;
  UINT m_iRegMsg = 0;
  CJMsgQue m_cmdQueue;
  CJMsgQue m_myQueue;
};

// The names of the files in a folder with one of the extensions; none when the folder
// is missing (a card not inserted).
std::vector<std::string> FilesIn(const std::string& folder, std::initializer_list<const char*> extensions);
// The home shell to the front; the program stays behind it.
void RaiseHomeShell();

// A plain screen: the program's name at the top, then its lines of text.
void PaintTextScreen(HDC dc, const RECT& area, const char* heading, const char* const* lines, int count);
