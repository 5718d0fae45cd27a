/*
 * Turns touches, timers and worker reports into the screens of the update menu. A release runs the
 * touched item: runItem checks the card and the source, fills m_job, shows the progress page and
 * arms a timer, which counts the bytes and starts the copy worker. An OS update bypasses the copy
 * worker and is started directly. The reports move the progress and end in a result page, and
 * Frame derives what to paint from the state these handlers leave. m_job must be complete before
 * the worker starts, since the worker runs it.
 */
#include "card_update.h"

#include <algorithm>

using namespace cardflash;

namespace {

// Right and bottom edges lie outside: APPS spans x 64 to 201.
bool contains(const art::Rect& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The first item of `order` whose rectangle holds the point, or -1.
template <size_t N>
int hitItem(const UpdateItem (&order)[N], POINT p) {
  for (UpdateItem item : order)
    if (contains(kMenuButtons[item].rect, p)) return item;
  return -1;
}

// EXIT is absent because the release handles it before this order is searched.
constexpr UpdateItem kActionOrder[] = {APPS, OS, NAVI_FULL, NAVI_PROGRAM, MAPS};

}  // namespace

void CCardUpdate::OnTouchDown(POINT point) {
  m_ptDown = point;
  m_bPressed = true;
  if (m_iState != MENU) return;
  int hit = hitItem(kTouchOrder, point);
  if (hit < 0) return;
  m_iSelected = hit;
  m_host.PlayClick();
  m_host.Invalidate();
}

void CCardUpdate::OnTouchUp(POINT) {
  m_bPressed = false;
  if (m_iState != MENU) return;
  // The press decides, wherever the finger is lifted.
  if (contains(kMenuButtons[EXIT].rect, m_ptDown)) {
    m_host.ExitProgram();
    return;
  }
  int hit = hitItem(kActionOrder, m_ptDown);
  if (m_iSelected >= 0) m_host.Invalidate();
  if (hit >= 0) runItem(static_cast<UpdateItem>(hit));
}

void CCardUpdate::show(UpdateState state) {
  m_iState = state;
  m_host.Invalidate();
}

void CCardUpdate::showResult(ResultKind result, bool backToMenu) {
  m_host.DebugLine("[CARDFLASH] result " + std::to_string(result) + "\n");
  m_iResult = result;
  show(RESULT);
  if (backToMenu) m_host.StartTimer(TIMER_BACK_TO_MENU, 1000);
}

// On false the result page is already up and its timer started, so callers just return.
bool CCardUpdate::sourceCheck(const std::string& pattern) {
  if (m_host.FindsEntry(pattern)) return true;
  showResult(RESULT_NO_SOURCE, true);
  return false;
}

void CCardUpdate::runItem(UpdateItem item) {
  if (!m_bCardPresent) {
    m_host.DebugLine("[CARDFLASH] no SD card\n");
    show(NO_CARD);
    m_host.StartTimer(TIMER_BACK_TO_MENU, 1000);
    return;
  }
  // Starts from a fresh plan, or flags of an earlier item would carry over, such as skipMaps from
  // NAVI_PROGRAM into MAPS.
  m_job = UpdatePlan{};
  switch (item) {
    case APPS:
      m_job.source = APPS_SOURCE;
      m_job.destination = APPS_DESTINATION;
      // The navigation launcher lives with the navigation; the card carries it with the programs.
      m_job.alsoInstallName = "RouteStart.exe";
      m_job.alsoInstallTo = std::string(NAVI_DESTINATION) + "\\RouteStart.exe";
      if (!sourceCheck(m_job.source + "\\*.*")) return;
      m_iProgress = 3;
      break;
    case OS:
      if (!sourceCheck(std::string(OS_SOURCE) + "\\*.*")) return;
      // Set here because this case returns before the shared ending below: it has no byte count,
      // and the pulse timer moves the bar.
      m_iJobItem = OS;
      m_iProgress = 0;
      show(PROGRESS);
      m_host.StartOsUpdate();
      return;
    case NAVI_FULL:
      m_job.source = NAVI_SOURCE;
      m_job.destination = NAVI_DESTINATION;
      m_job.deleteAfter = NAVI_DATABASE;
      // Both folders must pass; the || stops at the first failure, so only one result is shown.
      if (!sourceCheck(m_job.source + "\\*.exe") || !sourceCheck(std::string(MAPS_SOURCE) + "\\*.*")) return;
      break;
    case NAVI_PROGRAM:
      m_job.source = NAVI_SOURCE;
      m_job.destination = NAVI_DESTINATION;
      m_job.deleteAfter = NAVI_DATABASE;
      m_job.skipMaps = true;
      m_job.replaceTree = false;
      if (!sourceCheck(m_job.source + "\\*.*")) return;
      m_iProgress = 3;
      break;
    case MAPS:
      m_job.source = MAPS_SOURCE;
      m_job.destination = MAPS_DESTINATION;
      m_job.signedOnly = false;
      if (!sourceCheck(m_job.source + "\\*.*")) return;
      m_iProgress = 3;
      break;
    case EXIT:
      return;
  }
  m_iJobItem = item;
  show(PROGRESS);
  // Counting runs on the window thread, so it waits for a timer to let the progress page appear
  // first.
  m_host.StartTimer(TIMER_START_JOB, 10);
}

void CCardUpdate::OnTimer(UINT id) {
  switch (id) {
    case TIMER_START_JOB:
      // Window timers repeat until stopped, so the one-shot ones stop themselves first.
      m_host.StopTimer(TIMER_START_JOB);
      m_host.DebugLine("Start Software Update \n");
      // Needed before the worker starts: OnCopyProgress divides by it.
      m_nTotal = m_host.CountSource(m_job.source, m_job.skipMaps);
      m_host.StartCopyWorker();
      break;
    case TIMER_BACK_TO_MENU:
      m_host.StopTimer(TIMER_BACK_TO_MENU);
      m_host.DebugLine("[CARDFLASH] menu\n");
      show(MENU);
      break;
    case TIMER_RESTART:
      m_host.StopTimer(TIMER_RESTART);
      m_host.SendRestartFrame();
      break;
    case TIMER_OS_PULSE:
      // An estimate by time, not by work: from 0, 96 pulses of 220 ms take about 21 seconds, then
      // the bar waits. Going on to 100 would show the result page too early.
      if (m_iProgress < 96) setProgress(m_iProgress + 1);
      break;
  }
}

// Reaching 100 also switches to the final result page, so only a finished job may pass it.
void CCardUpdate::setProgress(int progress) {
  m_iProgress = progress > 100 ? 100 : progress;
  m_host.Invalidate();
  if (m_iProgress == 100) showResult(RESULT_DONE, false);
}

void CCardUpdate::OnCopyProgress(WPARAM report, LPARAM bytes) {
  switch (report) {
    case COPY_JOB_START:
    case COPY_RESET:
      m_nCopied = 0;
      setProgress(0);
      break;
    case COPY_CHUNK_WRITTEN:
      // With 30 of 120 MB copied the bar shows 25. Zero or negative counts add nothing; cast to
      // unsigned, a negative one would become huge.
      if (bytes > 0) m_nCopied += static_cast<uint64_t>(bytes);
      // 100 belongs to the job's completion, which comes after the install.
      if (m_nTotal > 0) setProgress(static_cast<int>(std::min<uint64_t>(m_nCopied * 100 / m_nTotal, 99)));
      break;
    case COPY_JOB_COMPLETE:
      // A failed version file is only logged; the update still counts as complete.
      if (!m_host.WriteVersionFile(m_aiVersion)) m_host.DebugLine("swver.dat create file failed!\r\n");
      setProgress(100);
      m_host.DebugLine("[CARDFLASH] ##### Completed..... Power Reset!!! \n");
      m_host.SendRestartFrame();
      break;
    case COPY_JOB_FAILED:
      showResult(RESULT_NO_SOURCE, true);
      break;
  }
}

void CCardUpdate::OnOsUpdate(WPARAM report) {
  switch (report) {
    case OSUP_STARTED:
      m_host.ShowOnTop();
      m_host.StartTimer(TIMER_OS_PULSE, 220);
      break;
    case OSUP_INSTALLED:
      m_host.StopTimer(TIMER_OS_PULSE);
      showResult(RESULT_DONE, false);
      m_host.StartTimer(TIMER_RESTART, 2000);
      break;
    case OSUP_CURRENT:
      m_host.StopTimer(TIMER_OS_PULSE);
      showResult(RESULT_CURRENT, true);
      break;
    case OSUP_ERROR:
      m_iProgress = 1;
      m_host.StopTimer(TIMER_OS_PULSE);
      showResult(RESULT_OS_ERROR, false);
      break;
  }
}

UpdateFrame CCardUpdate::Frame() const {
  UpdateFrame f;
  switch (m_iState) {
    case MENU:
      f.background = IDB_MENU_BG;
      if (m_iSelected >= 0) {
        // APPS shows 167 while the finger is down and 152 afterwards, both at its corner 64, 37.
        f.picture = m_bPressed ? kMenuButtons[m_iSelected].pressed : kHighlighted[m_iSelected];
        f.pictureAt = {kMenuButtons[m_iSelected].rect.left, kMenuButtons[m_iSelected].rect.top};
      }
      break;
    case PROGRESS:
      f.background = m_iJobItem == APPS ? IDB_PROGRESS_APPS_BG
                     : m_iJobItem == OS ? IDB_PROGRESS_OS_BG
                                        : IDB_PROGRESS_NAVI_BG;
      f.progress = m_iProgress;
      break;
    case NO_CARD:
      f.background = IDB_NO_CARD_BG;
      break;
    case RESULT:
      f.background = IDB_RESULT_BG;
      if (m_iResult >= 0) {
        f.picture = kResults[m_iResult].picture;
        f.pictureAt = {kResults[m_iResult].rect.left, kResults[m_iResult].rect.top};
      }
      break;
  }
  return f;
}
