/*
 * Announces a program's start and end to the link manager's window with one registered message,
 * and identifies the foreground program by its window class.
 */
#include "linkmsg/registration.h"

#include "ce/window.h"

UINT RegisterWithLinkHub(int appId, HWND ownWindow) {
  const UINT message = RegisterWindowMessage(REGISTER_MESSAGE_NAME);
  HWND hub = FindWindow(LINKHUB_WINDOW_CLASS, nullptr);
  if (hub == nullptr || message == 0) return 0;
  // APP_RADIO registers with wParam 0x4 and unregisters with 0x10004; lParam is the window here,
  // the hand-back flag there.
  SendMessage(hub, message, static_cast<WPARAM>(appId & 0xFFFF), reinterpret_cast<LPARAM>(ownWindow));
  return message;
}

void UnregisterFromLinkHub(int appId, UINT messageId, BOOL handBackHome) {
  // Looked up afresh, as the link manager may have gone since registration.
  HWND hub = FindWindow(LINKHUB_WINDOW_CLASS, nullptr);
  if (hub == nullptr) return;
  SendMessage(hub, messageId, UNREGISTER_FLAG | static_cast<WPARAM>(appId & 0xFFFF), handBackHome ? 1 : 0);
}

AppId ClassifyForeground() {
  char windowClass[MAX_PATH + 1] = {};
  HWND front = GetForegroundWindow();
  if (front == nullptr || GetClassName(front, windowClass, MAX_PATH) <= 0) return APP_NONE;
  return ClassifyWindowClass(windowClass);
}
