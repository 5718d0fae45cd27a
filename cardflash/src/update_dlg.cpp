/*
 * Runs the update's window and carries out what the update logic asks of the system. Timers,
 * touches and reports arrive in WindowProc and go to the inherited handlers; the logic calls back
 * through the UpdateHost methods. Separate threads wait for card changes, run the copy job and
 * start the OS update. The copy worker waits until the window has handled each report, and
 * m_bJobRunning tells the card check whether there is a copy to stop.
 */
#include "update_dlg.h"

#include "package/card_package.h"
#include "skin/dialog_window.h"
#include "skin/skin_bitmap.h"
#include "skin/skin_frame.h"
#include "skin/skin_window.h"
#include "system_actions.h"

namespace {

constexpr const char* CARD_EVENT = "SDCard";
// The last component must equal CARD_EVENT, since the notification signals the event of that name.
constexpr const char* CARD_EVENT_APPLICATION = "\\\\.\\Notifications\\NamedEvents\\SDCard";
constexpr const char* CARD_EVENT_ARGUMENTS = "Check SD Card.";

// Reports that carry no pointer still change what the unit installs: only this
// program's own threads and its library may send them.
bool fromThisProcess() { return CeGetMessageSenderProcessId() == GetCurrentProcessId(); }

}  // namespace

// The lambda reads m_hWnd at each report, so the copier can be built before the window exists.
CUpdateDlg::CUpdateDlg(HANDLE instanceMutex)
    : CeDialog(IDD),
      CCardUpdate(static_cast<UpdateHost&>(*this)),
      m_copier([this](WPARAM report, LPARAM bytes) { SendMessage(m_hWnd, UM_COPYPROGRESS, report, bytes); }),
      m_hMutex(instanceMutex) {
  m_hIcon = LoadIcon(skin::ProgramInstance(), MAKEINTRESOURCE(IDI_UPDATE));
}

CUpdateDlg::~CUpdateDlg() {
  if (m_hWorker) CloseHandle(m_hWorker);
  if (m_hCardEvent) CloseHandle(m_hCardEvent);
}

BOOL CUpdateDlg::OnInitDialog() {
  CeDialog::OnInitDialog();
  skin::SetMainWindow(m_hWnd);
  skin::SetIcons(m_hWnd, m_hIcon);
  SetWindowText(m_hWnd, TITLE);
  skin::FillScreen(m_hWnd);

  // The resource is never released, because PlayClick plays it asynchronously from this memory.
  // Without it m_pClick stays null and clicks are silent.
  if (HRSRC click = FindResource(nullptr, "CLICK.WAV", "WAVE")) m_pClick = LockResource(LoadResource(nullptr, click));
  m_iBarWidth = skin::SkinBitmap::Load(skin::ProgramInstance(), cardflash::IDB_PROGRESS_BAR).Width();

  // Auto-reset, so one signal wakes the watcher once. It is created before the thread, which waits
  // on it at once.
  m_hCardEvent = CreateEvent(nullptr, FALSE, FALSE, CARD_EVENT);
  if (HANDLE watcher = CreateThread(nullptr, 0, cardWatcher, this, 0, nullptr)) CloseHandle(watcher);
  CE_NOTIFICATION_TRIGGER trigger{};
  trigger.dwSize = sizeof trigger;
  trigger.dwType = CNT_EVENT;
  trigger.dwEvent = NOTIFICATION_EVENT_DEVICE_CHANGE;
  trigger.lpszApplication = const_cast<LPTSTR>(CARD_EVENT_APPLICATION);
  trigger.lpszArguments = const_cast<LPTSTR>(CARD_EVENT_ARGUMENTS);
  m_hNotification = CeSetUserNotificationEx(nullptr, &trigger, nullptr);
  // The event tells only of changes, so a card already inserted is found here.
  checkCard();
  return TRUE;
}

void CUpdateDlg::OnDestroy() {
  if (m_hNotification) CeClearUserNotification(m_hNotification);
  m_hNotification = nullptr;
}

void CUpdateDlg::checkCard() {
  Sleep(200);
  bool present = FindsEntry("\\storage card\\*.*");
  SetCardPresent(present);
  // The card is gone from under a running copy: it stops at its next chunk.
  if (!present && m_bJobRunning) m_copier.Stop();
}

DWORD CUpdateDlg::cardWatcher(LPVOID self) {
  auto* dlg = static_cast<CUpdateDlg*>(self);
  while (WaitForSingleObject(dlg->m_hCardEvent, INFINITE) == WAIT_OBJECT_0) dlg->checkCard();
  return 0;
}

DWORD CUpdateDlg::copyWorker(LPVOID self) {
  auto* dlg = static_cast<CUpdateDlg*>(self);
  OutputDebugString("***** ThreadCopy **********\n");
  UpdatePlan plan = dlg->Job();
  dlg->m_copier.SetSkipMaps(plan.skipMaps);
  std::string why;
  // RunUpdateJob calls this after its checks and just before the installed tree changes. If no
  // snapshot could be taken, the job goes on once the box is closed.
  UpdateJobHooks hooks{[] {
    if (!StopOtherPrograms()) MessageBox(nullptr, "invalid handle", TITLE, MB_OK);
  }};
  bool installed = RunUpdateJob(plan, dlg->m_copier, hooks, &why);
  // Cleared before the final report, which returns only after the window has handled it: clearing
  // later could wipe the flag of a job started from that handler.
  dlg->m_bJobRunning = false;
  if (installed)
    dlg->m_copier.ReportComplete();
  else
    dlg->m_copier.ReportFailed();
  return 0;
}

DWORD CUpdateDlg::osUpdateThread(LPVOID self) {
  auto* dlg = static_cast<CUpdateDlg*>(self);
  Sleep(300);
  std::string why;
  // The updater gets only an image the package vouches for.
  if (!package::VerifyCardFolder(OS_SOURCE, &why)) {
    CeDebugPrintf("[CARDFLASH] OS update refused: %s\n", why.c_str());
    PostMessage(dlg->m_hWnd, UM_OSUPDATE, OSUP_STARTED, 0);
    PostMessage(dlg->m_hWnd, UM_OSUPDATE, OSUP_ERROR, 0);
    return 0;
  }
  start_sdcard_update(dlg->m_hWnd);
  return 0;
}

LRESULT CUpdateDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT answer = 0;
  if (skin::AnswerPaintAndTouch(
          msg, lParam, &answer, [this] { onPaint(); }, [this](POINT at) { OnTouchDown(at); },
          [this](POINT at) { OnTouchUp(at); }))
    return answer;
  switch (msg) {
    case WM_TIMER:
      OnTimer(static_cast<UINT>(wParam));
      return 0;
    case UM_COPYPROGRESS:
      // A report from another process is dropped, yet still answered with 0.
      if (fromThisProcess()) OnCopyProgress(wParam, lParam);
      return 0;
    case UM_OSUPDATE:
      if (fromThisProcess()) OnOsUpdate(wParam);
      return 0;
  }
  return CeDialog::WindowProc(msg, wParam, lParam);
}

void CUpdateDlg::onPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  {
    // The inner block destroys the frame before EndPaint gives up the DC it draws on.
    skin::SkinFrame frame(dc, skin::ProgramInstance());
    const UpdateFrame content = Frame();
    if (frame.DrawPicture(content.background, 0, 0)) {
      if (content.picture != -1) frame.DrawPicture(content.picture, content.pictureAt.x, content.pictureAt.y);
      // A negative progress draws no bar. The width is cut to whole pixels: 33 percent of a
      // 250-pixel bar is 8250 / 100 = 82.
      if (content.progress >= 0)
        frame.DrawPartialPicture(cardflash::IDB_PROGRESS_BAR, cardflash::kProgressBarX, cardflash::kProgressBarY,
                                 content.progress * m_iBarWidth / 100);
      frame.Present();
    }
  }
  EndPaint(m_hWnd, &ps);
}

void CUpdateDlg::Invalidate() { skin::Invalidate(m_hWnd); }
void CUpdateDlg::StartTimer(UINT id, UINT periodMs) { skin::StartTimer(m_hWnd, id, periodMs); }
void CUpdateDlg::StopTimer(UINT id) { skin::StopTimer(m_hWnd, id); }
void CUpdateDlg::DebugLine(const std::string& line) { OutputDebugString(line.c_str()); }

void CUpdateDlg::PlayClick() {
  if (m_pClick) PlaySound(static_cast<LPCTSTR>(m_pClick), nullptr, SND_ASYNC | SND_MEMORY);
}

void CUpdateDlg::ExitProgram() {
  // ExitProcess does not return to the code that created the mutex, so it is released here, on the
  // thread that owns it.
  ReleaseMutex(m_hMutex);
  if (m_hNotification) CeClearUserNotification(m_hNotification);
  ExitProcess(0);
}

void CUpdateDlg::ShowOnTop() {
  ShowWindow(m_hWnd, SW_SHOW);
  SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, skin::kScreenWidth, skin::kScreenHeight, SWP_SHOWWINDOW);
  SetForegroundWindow(m_hWnd);
}

bool CUpdateDlg::FindsEntry(const std::string& pattern) {
  WIN32_FIND_DATA data;
  HANDLE find = FindFirstFile(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

uint64_t CUpdateDlg::CountSource(const std::string& source, bool skipMaps) {
  // Count depends on this setting, so it comes first; copyWorker sets it again from the plan.
  m_copier.SetSkipMaps(skipMaps);
  return m_copier.Count(source);
}

void CUpdateDlg::StartCopyWorker() {
  if (m_hWorker) CloseHandle(m_hWorker);
  // Set before the thread exists: set afterwards, it could overwrite the false of a worker that
  // had already ended.
  m_bJobRunning = true;
  m_hWorker = CreateThread(nullptr, 0, copyWorker, this, 0, nullptr);
  if (!m_hWorker) {
    m_bJobRunning = false;
    // With no worker to report the end, the failure goes straight to the handler.
    OnCopyProgress(COPY_JOB_FAILED, 0);
  }
}

void CUpdateDlg::StartOsUpdate() {
  if (HANDLE thread = CreateThread(nullptr, 0, osUpdateThread, this, 0, nullptr)) CloseHandle(thread);
}

// Without the :: the name would find this method instead of the free function.
bool CUpdateDlg::WriteVersionFile(const int32_t (&version)[3]) { return ::WriteVersionFile(VERSION_FILE, version); }

void CUpdateDlg::SendRestartFrame() { ::SendRestartFrame(); }
