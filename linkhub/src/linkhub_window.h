// The link manager's hidden window: owns the port, the command queue and the logic,
// and handles every message of the program on one thread.
#pragma once
#include <memory>

#include "app_control.h"
#include "app_registry.h"
#include "ce/types.h"
#include "ce_environment.h"
#include "command_sender.h"
#include "dispatcher.h"
#include "frame_ring.h"
#include "linkmsg/msg_queue.h"
#include "spi_port.h"

constexpr UINT_PTR TIMER_OSD_ENABLE = 101;
constexpr UINT OSD_GRACE_MS = 2000;

class LinkHubWnd {
 public:
  LinkHubWnd();
  ~LinkHubWnd();

  static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  void onCreate();
  void onDestroy();
  void onSpiFrame();
  void onCommand(WPARAM copy);
  void onRegistration(WPARAM wParam, LPARAM lParam);

  HWND m_hWnd = nullptr;
  FrameRing m_ring;
  CeEnvironment m_env{m_ring};
  CommandSender m_commands{m_env};
  AppRegistry m_registry{m_env, m_commands};
  AppControl m_control{m_env, m_registry, m_commands};
  Dispatcher m_dispatcher{m_env, m_registry, m_control};
  std::unique_ptr<SpiPort> m_port;
  CJMsgQue m_commandQueue{LinkLibraryVariant::LINK_MANAGER};
  UINT m_registerMessage = 0;
  UINT m_mp3PauseMessage = 0;
  UINT m_mp3PlayMessage = 0;
};
