/*
 * Receives the window's messages and hands each to the part of the program that deals with it.
 * WindowProc ties the window to its LinkHubWnd object, and handle routes from there: received
 * frames go from the ring through the dispatcher to the current application's queue, queued
 * commands go to the command sender, and registrations go to the registry. onCreate brings up the
 * port, the command queue and the registered message numbers; onDestroy takes the link down again
 * and ends the message loop.
 */
#include "linkhub_window.h"

#include "ce/file.h"
#include "ce/process.h"
#include "ce/system.h"
#include "ce/window.h"
#include "linkmsg/delivery.h"
#include "linkmsg/osd_items.h"

LinkHubWnd::LinkHubWnd() = default;

LinkHubWnd::~LinkHubWnd() { m_commandQueue.Destroy(); }

LRESULT LinkHubWnd::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The object pointer given to CreateWindow is stored here, before handle sees WM_CREATE.
  // Messages that arrive earlier find no pointer and get default handling.
  if (message == WM_CREATE) {
    auto* hub = static_cast<LinkHubWnd*>(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams);
    SetWindowLongPtr(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(hub));
    hub->m_hWnd = window;
  }
  auto* hub = reinterpret_cast<LinkHubWnd*>(GetWindowLongPtr(window, GWL_USERDATA));
  if (hub == nullptr) return DefWindowProc(window, message, wParam, lParam);
  return hub->handle(message, wParam, lParam);
}

LRESULT LinkHubWnd::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      onCreate();
      return 0;
    case WM_DESTROY:
      onDestroy();
      return 0;
    case WM_TIMER:
      if (wParam == TIMER_OSD_ENABLE) {
        KillTimer(m_hWnd, TIMER_OSD_ENABLE);
        m_dispatcher.enableOsd();
      }
      return 0;
    case WM_COMMAND:
      return 0;
    case UM_SPIFRAME:
      onSpiFrame();
      return 0;
    case UM_LINKMSG:
      onCommand(wParam);
      return 0;
    default:
      break;
  }
  // RegisterWindowMessage returns 0 when it fails. Without the zero test a failed registration
  // would match message 0, WM_NULL.
  if (message != 0 && message == m_registerMessage) {
    onRegistration(wParam, lParam);
    return 0;
  }
  // The two MP3 messages change the pause state and still fall through to DefWindowProc.
  if (message != 0 && message == m_mp3PauseMessage) m_control.setMp3Paused(true);
  if (message != 0 && message == m_mp3PlayMessage) m_control.setMp3Paused(false);
  return DefWindowProc(m_hWnd, message, wParam, lParam);
}

void LinkHubWnd::onCreate() {
  m_port = std::make_unique<SpiPort>(m_hWnd, m_ring);
  m_env.attach(m_hWnd, m_port.get());
  m_port->open(SPI_DEVICE_NAME, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  if (!m_commandQueue.Open(COMMAND_QUEUE_NAME, m_hWnd, TRUE))
    OutputDebugString("[LINKHUB] WndProc : CreateJMsgQue failed \r\n");
  m_registerMessage = RegisterWindowMessage(REGISTER_MESSAGE_NAME);
  m_mp3PauseMessage = RegisterWindowMessage("EMT_MP3_PAUSE");
  m_mp3PlayMessage = RegisterWindowMessage("EMT_MP3_PLAY");
  SetTimer(m_hWnd, TIMER_OSD_ENABLE, OSD_GRACE_MS, nullptr);
}

void LinkHubWnd::onDestroy() {
  if (HWND osd = FindWindow(OSD_WINDOW_CLASS, nullptr)) SendMessage(osd, WM_DESTROY, 0, 0);
  // The environment must let go of the port before reset destroys it, or it would keep a dangling
  // pointer.
  m_env.attach(m_hWnd, nullptr);
  if (m_port) {
    m_port->close();
    m_port.reset();
  }
  m_registry.closeAll();
  PostQuitMessage(0);
}

void LinkHubWnd::onSpiFrame() {
  // The ring can be empty by the time the message arrives. pop then returns 0 and the zeroed
  // buffer holds no start byte, so dispatch turns it down.
  uint8_t frame[FrameRing::SLOT_SIZE] = {};
  const int length = m_ring.pop(frame);
  LinkMessage message{};
  if (!m_dispatcher.dispatch(frame, length, message)) return;
  message.sender = APP_LINKHUB;
  if (LinkWriter* current = m_registry.findChannel(m_registry.currentApp())) current->write(message);
}

void LinkHubWnd::onCommand(WPARAM copy) {
  LinkMessage command{};
  if (!TakeLinkMessage(copy, &command)) return;
  m_commands.send(command);
}

void LinkHubWnd::onRegistration(WPARAM wParam, LPARAM lParam) {
  const DWORD sender = CeGetMessageSenderProcessId();
  // The low 16 bits are the application id, and a value above 0xFFFF marks an unregistration:
  // 0x10003 unregisters id 3, while 3 registers it. lParam is the hand-back flag in the first case
  // and the window handle in the second.
  const int appId = static_cast<int>(wParam & 0xFFFF);
  if (wParam > 0xFFFF)
    m_registry.onUnregister(appId, lParam == 1, sender);
  else
    m_registry.onRegister(appId, reinterpret_cast<HWND>(lParam), sender);
}
