// The shell's full-screen window: the dialog of resource 102 with class "ZEV_OZUZMENU".
// It runs the start-up and shut-down sequences and gives CHomeShell its effects.
#pragma once
#include "ce/ce.h"
#include "ce/dialog.h"
#include "home_shell.h"
#include "link_registration.h"
#include "linkmsg/msg_queue.h"
#include "shell_host.h"

class CHomeDlg : public CeDialog, private ShellHost, public CHomeShell {
 public:
  static constexpr UINT IDD = 102;
  static constexpr int IDI_SHELL = 128;

  CHomeDlg();
  ~CHomeDlg() override;

  // The running shell, raised; null when none runs.
  static HWND RaiseRunningShell();

 protected:
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  // Enter never closes the shell.
  void OnOK() override {}
  void OnDestroy() override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void onPaint();
  void onRegistered(UINT registrationMessage);

  // ShellHost on the runtime.
  bool WriteCommand(const LinkMessage& record) override;
  HWND ShellWindow() override { return m_hWnd; }
  HWND FindWindowByClass(const char* windowClass) override;
  HWND FindWindowByTitle(const char* title) override;
  HWND ForegroundWindow() override;
  void BringToFront(HWND window) override;
  void HideWindow(HWND window) override;
  void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  void StartTimer(UINT id, UINT periodMs) override;
  void StopTimer(UINT id) override;
  void Invalidate() override;
  void CaptureTouch() override;
  void ReleaseTouch() override;
  void EndShell(int result) override;
  void Pause(DWORD ms) override;
  void DebugLine(const std::string& line) override;
  bool ProgramExists(const std::string& cePath) override;
  bool StartProgram(const std::string& cePath, const std::string& commandLine) override;
  std::optional<std::vector<uint8_t>> ReadStateFile(const std::string& cePath, size_t maxBytes) override;
  bool ReplaceStateFile(const std::string& cePath, const std::vector<uint8_t>& content) override;
  bool BacklightControl(DWORD code, std::span<const uint8_t> in, std::span<uint8_t> out, DWORD* returned) override;
  bool SpiControl(DWORD code, std::span<uint8_t> out, DWORD* returned) override;
  SYSTEMTIME LocalTime() override;
  bool SetClock(const SYSTEMTIME& time) override;
  void StopVideoPicture() override;
  void CalibrateTouch() override;
  // The system's part, in home_dlg_system.cpp.
  bool CopyStateFile(const std::string& fromCePath, const std::string& toCePath) override;
  bool DeleteStateFile(const std::string& cePath) override;
  std::optional<std::vector<FolderEntry>> ListFolder(const std::string& ceFolder) override;
  uint64_t FlashBytesFree() override;
  SystemFigures ReadSystemFigures() override;
  void EndNavigationEngine() override;
  void RequestRestart() override;
  std::optional<std::string> VerifiedUpdateProgram(const std::string& cardPath, std::string* why) override;

  CJMsgQue m_cmdQueue;
  CJMsgQue m_myQueue;
  UINT m_iRegMsg = 0;
  CLinkRegistration m_registration;
  HANDLE m_hPwm = INVALID_HANDLE_VALUE;
  HICON m_hIcon = nullptr;
  // Lives as long as the dialog object: the audio key may enter it whatever the
  // start-up reached.
  CRITICAL_SECTION m_csVideo{};
};
