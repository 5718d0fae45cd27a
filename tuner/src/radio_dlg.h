// The radio's full-screen window: the dialog of resource 102 with class "ZEL_RADIO".
// It gives CRadio its effects on the runtime and paints what CRadio composes.
#pragma once
#include "ce/ce.h"
#include "ce/dialog.h"
#include "linkmsg/msg_queue.h"
#include "radio.h"
#include "radio_host.h"

class CRadioDlg : public CeDialog, private RadioHost, public CRadio {
 public:
  static constexpr UINT IDD = 102;
  static constexpr int IDI_RADIO = 128;

  CRadioDlg();
  ~CRadioDlg() override;

  // The running radio, shown and raised; null when none runs.
  static HWND RaiseRunningRadio();
  // The system dialog class under the radio's name, so that others find it by class.
  static void RegisterRadioClass();

 protected:
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  // Enter and Escape never close the radio: only its own ways of leaving do.
  void OnOK() override {}
  void OnCancel() override {}
  void OnDestroy() override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void onPaint();

  // RadioHost on the runtime.
  bool WriteCommand(const LinkMessage& record) override;
  bool OpenCommandQueue() override;
  bool OpenOwnQueue() override;
  void CloseCommandQueue() override;
  void RegisterRadio() override;
  void UnregisterRadio(bool handBackHome) override;
  bool ReaderAlive() override;
  HWND FindWindowByClass(const char* windowClass) override;
  HWND FindWindowByTitle(const char* title) override;
  void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  void Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  UINT RegisterMessage(const char* name) override;
  void PostKeyToSelf(int code) override;
  void DestroySelf() override;
  void EndProcess(int exitCode) override;
  void StartTimer(UINT id, UINT periodMs) override;
  void StopTimer(UINT id) override;
  void Invalidate() override;
  void Pause(DWORD ms) override;
  void DebugLine(const std::string& line) override;
  void StartProgram(const std::string& cePath) override;
  std::optional<std::vector<uint8_t>> ReadFileStart(const std::string& cePath, size_t maxBytes) override;
  SYSTEMTIME LocalTime() override;
  bool SetClock(const SYSTEMTIME& time) override;

  CJMsgQue m_cmdQueue;
  CJMsgQue m_myQueue;
  UINT m_iRegMsg = 0;
  HICON m_hIcon = nullptr;
};
