// CCardUpdate: the update program's behaviour on its window thread: the menu and its
// touch protocol, the item actions and their checks, the timers, the reports of the
// copy engine and of the OS update library, and what each state shows. Pure: every
// effect goes through UpdateHost. Only the window thread calls it, except
// SetCardPresent (the card watcher).
#pragma once
#include <atomic>
#include <string>

#include "layout.h"
#include "sdupdll.h"
#include "update_host.h"
#include "update_job.h"

enum UpdateState { MENU = 0, PROGRESS = 1, NO_CARD = 2, RESULT = 3 };

inline constexpr UINT TIMER_START_JOB = 100;     // 10 ms, once
inline constexpr UINT TIMER_BACK_TO_MENU = 200;  // 1000 ms, once
inline constexpr UINT TIMER_RESTART = 300;       // 2000 ms, once, after the OS update
inline constexpr UINT TIMER_OS_PULSE = 701;      // 220 ms, repeating

inline constexpr const char* CARD_PATH = "\\Storage Card";
inline constexpr const char* APPS_SOURCE = "\\Storage Card\\__swup__\\App";
inline constexpr const char* APPS_DESTINATION = "\\ResidentFlash\\App";
inline constexpr const char* OS_SOURCE = "\\Storage Card\\__osup__";
inline constexpr const char* NAVI_SOURCE = "\\Storage Card\\igo";
inline constexpr const char* NAVI_DESTINATION = "\\ResidentFlash\\igo";
inline constexpr const char* MAPS_SOURCE = "\\Storage Card\\igo\\maps";
inline constexpr const char* MAPS_DESTINATION = "\\ResidentFlash\\igo\\maps";
inline constexpr const char* NAVI_DATABASE = "\\ResidentFlash\\igo.db";
inline constexpr const char* VERSION_FILE = "\\ResidentFlash\\swver.dat";

// What one paint shows: the background, one picture laid on it, and the bar.
struct UpdateFrame {
  int background = 0;
  int picture = -1;  // -1: none
  POINT pictureAt{0, 0};
  int progress = -1;  // 0..100 when the bar shows
};

class CCardUpdate {
 public:
  explicit CCardUpdate(UpdateHost& host) : m_host(host) {}

  void OnTouchDown(POINT point);
  void OnTouchUp(POINT point);
  void OnTimer(UINT id);
  void OnCopyProgress(WPARAM report, LPARAM bytes);
  void OnOsUpdate(WPARAM report);

  void SetCardPresent(bool present) { m_bCardPresent = present; }
  bool CardPresent() const { return m_bCardPresent; }

  UpdateFrame Frame() const;
  UpdateState State() const { return m_iState; }
  int Progress() const { return m_iProgress; }
  int Result() const { return m_iResult; }
  // The job the copy worker runs.
  const UpdatePlan& Job() const { return m_job; }

 private:
  void runItem(cardflash::UpdateItem item);
  bool sourceCheck(const std::string& pattern);
  void setProgress(int progress);
  void showResult(cardflash::ResultKind result, bool backToMenu);
  void show(UpdateState state);

  UpdateHost& m_host;
  UpdateState m_iState = MENU;
  int m_iSelected = -1;  // none until a touch
  int m_iJobItem = -1;
  bool m_bPressed = false;
  POINT m_ptDown{-1, -1};
  int m_iProgress = 3;
  int m_iResult = -1;  // none until a result
  std::atomic<bool> m_bCardPresent{false};
  int32_t m_aiVersion[3] = {0, 9, 23};
  UpdatePlan m_job;
  uint64_t m_nCopied = 0;
  uint64_t m_nTotal = 0;
};
