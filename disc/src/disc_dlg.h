// The disc viewer's full-screen window: the dialog of resource 102 with class
// "ZEL_DVD". It opens the devices and channels and gives CDiscScreen its effects.
#pragma once
#include <memory>

#include "ce/ce.h"
#include "ce/dialog.h"
#include "disc_host.h"
#include "disc_screen.h"
#include "linkmsg/msg_queue.h"
#include "overlay/overlay_state.h"

// Serves as window class, as window title and as the key by which RaiseRunningViewer finds an
// earlier instance.
inline constexpr const char* DISC_WINDOW_CLASS = "ZEL_DVD";

// Private inheritance keeps the host functions for m_screen, which gets the DiscHost reference in
// the constructor; outside users of the dialog cannot call them.
class CDiscDlg : public CeDialog, private DiscHost {
 public:
  static constexpr UINT IDD = 102;
  static constexpr int IDI_DISC = 128;

  CDiscDlg();
  ~CDiscDlg() override;

  // The running viewer, raised; null when none runs.
  static HWND RaiseRunningViewer();

 protected:
  BOOL OnInitDialog() override;
  // Empty, so that the OK and Cancel commands raised by Enter and Escape do not end the dialog;
  // DestroyViewer ends it.
  void OnOK() override {}
  void OnCancel() override {}
  void OnDestroy() override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void onPaint();

  // DiscHost on the runtime.
  bool WriteCommand(const LinkMessage& record) override;
  HANDLE OpenVideo() override;
  void CloseVideo(HANDLE video) override;
  bool VideoControl(HANDLE video, DWORD code, std::span<const uint8_t> in, std::span<uint8_t> out) override;
  HWND FindWindowByClass(const char* windowClass) override;
  HWND FindWindowByTitle(const char* title) override;
  void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  void Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  UINT RegisteredMessage(const char* name) override;
  void StartTimer(UINT id, UINT periodMs) override;
  void StopTimer(UINT id) override;
  void Redraw(bool erase) override;
  void DestroyViewer() override;
  void Pause(DWORD ms) override;
  void DebugLine(const std::string& line) override;
  bool StartProgram(const std::string& cePath, const std::string& commandLine) override;

  // Members are built in this order: m_overlay needs m_hInstance, and m_screen needs both. Moving
  // m_hInstance down would hand the others a value not yet set.
  HINSTANCE m_hInstance;
  overlay::OverlayState m_overlay;
  disc::CDiscScreen m_screen;
  CJMsgQue m_cmdQueue;
  CJMsgQue m_myQueue;
  HANDLE m_hPwm = INVALID_HANDLE_VALUE;
  // 0 means not registered; OnDestroy then skips the unregistering.
  UINT m_iRegMsg = 0;
  HICON m_hIcon = nullptr;
};
