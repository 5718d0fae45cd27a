// The update program's window: the dialog of resource 102 titled "cardflash". It owns
// the copy engine, the card watcher, the copy worker and the OS update thread, and
// gives CCardUpdate its effects on the runtime.
#pragma once
#include "card_update.h"
#include "ce/ce.h"
#include "ce/dialog.h"
#include "folder_copier.h"

class CUpdateDlg : public CeDialog, private UpdateHost, public CCardUpdate {
 public:
  static constexpr UINT IDD = 102;
  static constexpr int IDI_UPDATE = 128;
  static constexpr const char* TITLE = "cardflash";

  // `instanceMutex` is "cardflashMutex", owned; released on EXIT.
  explicit CUpdateDlg(HANDLE instanceMutex);
  ~CUpdateDlg() override;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void OnDestroy() override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void onPaint();
  void checkCard();
  static DWORD cardWatcher(LPVOID self);
  static DWORD copyWorker(LPVOID self);
  static DWORD osUpdateThread(LPVOID self);

  // UpdateHost on the runtime.
  void Invalidate() override;
  void StartTimer(UINT id, UINT periodMs) override;
  void StopTimer(UINT id) override;
  void PlayClick() override;
  void ExitProgram() override;
  void ShowOnTop() override;
  void DebugLine(const std::string& line) override;
  bool FindsEntry(const std::string& pattern) override;
  uint64_t CountSource(const std::string& source, bool skipMaps) override;
  void StartCopyWorker() override;
  void StartOsUpdate() override;
  bool WriteVersionFile(const int32_t (&version)[3]) override;
  void SendRestartFrame() override;

  CFolderCopier m_copier;
  HANDLE m_hMutex;
  HANDLE m_hCardEvent = nullptr;
  HANDLE m_hNotification = nullptr;
  HANDLE m_hWorker = nullptr;
  HICON m_hIcon = nullptr;
  const void* m_pClick = nullptr;
  int m_iBarWidth = 0;
  std::atomic<bool> m_bJobRunning{false};
};
