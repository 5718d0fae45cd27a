/*
 * Runs the shell's window on the runtime: it starts the companion programs, opens the two message
 * queues, registers with the link manager and turns window messages into calls on CHomeShell.
 * CHomeShell acts back on the system through the ShellHost overrides here, many of them thin
 * wrappers around one call. The registration works on its own thread and answers with
 * UM_REGISTERED, so the start-up goes on meanwhile. Both queues must be open before it begins. The
 * end comes in two steps: OnDestroy closes the command queue and finishes the registration, and
 * the destructor releases what belongs to the object.
 */
#include "home_dlg.h"

#include "linkmsg/app_table.h"
#include "linkmsg/delivery.h"
#include "linkmsg/registration.h"
#include "shell_constants.h"
#include "skin/dialog_window.h"
#include "skin/runtime_calls.h"
#include "skin/skin_frame.h"
#include "skin/skin_window.h"
#include "state_file_io.h"

namespace {

constexpr DWORD VIDEO_STOP_CONTROL = 0x40174;
constexpr DWORD CALIBRATION_DONE_CONTROL = 0x208;
// The link manager's window is looked for this long after starting it.
constexpr DWORD LINKHUB_WINDOW_WAIT_MS = 10000;
// Posted to the shell by its registration thread.
constexpr UINT UM_REGISTERED = WM_APP + 0x100;
// However the link manager behaves, the shell ends within this time.
constexpr DWORD LINKHUB_FINISH_WAIT_MS = 1000;

// The control code goes to the device even when it could not be opened: the call
// then fails on the invalid handle and the sequence goes on.
void controlDevice(const char* name, DWORD code) {
  HANDLE device = skin::OpenDevice(name);
  DeviceIoControl(device, code, nullptr, 0, nullptr, 0, nullptr, nullptr);
  if (device != INVALID_HANDLE_VALUE) CloseHandle(device);
}

}  // namespace

// ShellHost stands before CHomeShell in the base list, so the host part already exists when the
// shell stores its reference to it.
CHomeDlg::CHomeDlg() : CeDialog(IDD), CHomeShell(static_cast<ShellHost&>(*this)) {
  InitializeCriticalSection(&m_csVideo);
  // Under the shell's name, so that others find the shell by class.
  skin::RegisterDialogClass(HOMESHELL_WINDOW_CLASS);
  m_hIcon = LoadIcon(skin::ProgramInstance(), MAKEINTRESOURCE(IDI_SHELL));
}

CHomeDlg::~CHomeDlg() {
  // The shell's own queue is kept until the object goes, past the command queue that OnDestroy
  // closes. The handle test covers a start-up that never opened "PWM1:".
  m_myQueue.Destroy();
  if (m_hPwm != INVALID_HANDLE_VALUE) CloseHandle(m_hPwm);
  DeleteCriticalSection(&m_csVideo);
}

HWND CHomeDlg::RaiseRunningShell() { return skin::RaiseByClass(HOMESHELL_WINDOW_CLASS); }

BOOL CHomeDlg::OnInitDialog() {
  CeDialog::OnInitDialog();
  skin::SetMainWindow(m_hWnd);

  const bool linkHubStarted = LaunchProgram(LINKHUB_PATH, "");
  Sleep(100);
  LaunchProgram(RIDEVU_PATH, "");

  // SendMessage returns only after the starter has handled WM_CLOSE, so this comes before the
  // shell takes the foreground. No such window is no error.
  if (HWND starter = FindWindow(OSD_STARTER_CLASS, nullptr)) SendMessage(starter, WM_CLOSE, 0, 0);

  SetWindowText(m_hWnd, SHELL_TITLE);
  SetForegroundWindow(m_hWnd);
  SetActiveWindow(m_hWnd);
  skin::SetIcons(m_hWnd, m_hIcon);
  skin::FillScreen(m_hWnd);

  GoScreen(homeshell::SCR_HOME, homeshell::IDB_HOME_BG);
  m_bPressShown = false;
  m_iPressBmp = -1;
  m_iTouchIdx = -1;
  m_ptHold = POINT{0, 0};

  // The handle stays open for the dialog's life because BacklightControl uses it on each call. It
  // has to be opened before ReadBacklightLevel, which goes through it.
  m_hPwm = skin::OpenDevice("PWM1:");
  ReadBacklightLevel();

  // Without either queue the start-up ends here: no registration is begun and no polls are
  // started.
  if (!m_cmdQueue.Open(COMMAND_QUEUE_NAME, m_hWnd, FALSE)) return FALSE;
  if (!m_myQueue.Open(SHELL_QUEUE_NAME, m_hWnd, TRUE)) return FALSE;

  // The manager just started may not have its window yet; it is waited for off this
  // thread, and the rest of the start-up does not wait for it.
  m_bLinkPending = true;
  // A manager that was started gets up to 10000 ms to show its window; otherwise the wait passed
  // is 0. If the thread cannot be started, the registration runs on this thread instead, so
  // onRegistered is still reached.
  if (!m_registration.Start(m_hWnd, UM_REGISTERED, linkHubStarted ? LINKHUB_WINDOW_WAIT_MS : 0))
    onRegistered(RegisterWithLinkHub(APP_HOMESHELL, m_hWnd));
  RegisterWindowMessage("ExecuteZelApplication");
  RegisterWindowMessage("gotoZelMenuHome");
  RegisterWindowMessage("EMT_MP3_PAUSE");
  RegisterWindowMessage("EMT_MP3_PLAY");
  StartUpPolls();
  return TRUE;
}

// A message number of 0 means there is no registration. The number is kept because OnDestroy hands
// it to Finish.
void CHomeDlg::onRegistered(UINT registrationMessage) {
  m_iRegMsg = registrationMessage;
  OnLinkRegistered(registrationMessage != 0);
}

// Looks at the key without consuming it: FALSE lets the message go on to its window.
BOOL CHomeDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN) OnPostedKey(static_cast<int>(msg->wParam));
  return FALSE;
}

void CHomeDlg::OnDestroy() {
  m_cmdQueue.Destroy();
  // If the window closes before the registration has answered, m_iRegMsg is still 0 here.
  m_registration.Finish(m_iRegMsg, LINKHUB_FINISH_WAIT_MS);
}

LRESULT CHomeDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT answer = 0;
  // Paint and touch are tried first; a message answered here reaches neither the switch nor the
  // dialog's own handling.
  if (skin::AnswerPaintAndTouch(
          msg, lParam, &answer, [this] { onPaint(); }, [this](POINT at) { OnTouchDown(at); },
          [this](POINT at) { OnTouchUp(at); }))
    return answer;
  switch (msg) {
    case WM_TIMER:
      OnTimer(static_cast<UINT>(wParam));
      return 0;
    case WM_ACTIVATE: {
      // The dialog handles the activation before the shell reacts to it, and the dialog's result
      // is the one returned.
      LRESULT result = CeDialog::WindowProc(msg, wParam, lParam);
      OnActivate();
      return result;
    }
    case UM_REGISTERED:
      // Only the answer of the shell's own registration thread, once.
      if (m_bLinkPending) onRegistered(static_cast<UINT>(wParam));
      return 0;
    case UM_LINKMSG: {
      LinkMessage record;
      // The record is decoded only if it could really be taken; the message counts as handled
      // either way.
      if (TakeLinkMessage(wParam, &record)) OnLinkRecord(record);
      return 0;
    }
  }
  return CeDialog::WindowProc(msg, wParam, lParam);
}

void CHomeDlg::onPaint() {
  SetForegroundWindow(m_hWnd);
  // Left unvalidated, so the first paint after the suppression draws the screen.
  if (PaintSuppressed()) return;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  {
    // The inner block ends the frame's life before EndPaint gives back the device context it was
    // built on. When Paint fails, nothing is presented and the picture already on the screen
    // stays.
    skin::SkinFrame frame(dc, CeApp::Current() ? CeApp::Current()->GetInstance() : nullptr);
    if (Paint(frame)) frame.Present();
  }
  EndPaint(m_hWnd, &ps);
}

bool CHomeDlg::WriteCommand(const LinkMessage& record) { return m_cmdQueue.Write(&record, 0) != FALSE; }

HWND CHomeDlg::FindWindowByClass(const char* windowClass) { return FindWindow(windowClass, nullptr); }

// FindWindow compares the whole title, so a part of it finds nothing.
HWND CHomeDlg::FindWindowByTitle(const char* title) { return FindWindow(nullptr, title); }

HWND CHomeDlg::ForegroundWindow() { return GetForegroundWindow(); }

void CHomeDlg::BringToFront(HWND window) {
  ShowWindow(window, SW_SHOWNORMAL);
  SetForegroundWindow(window);
}

void CHomeDlg::HideWindow(HWND window) { ShowWindow(window, SW_HIDE); }

// Returns without waiting for the receiver. A null window would put the message into the calling
// thread's own queue, so callers check the handle first.
void CHomeDlg::Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  PostMessage(window, message, wParam, lParam);
}

void CHomeDlg::StartTimer(UINT id, UINT periodMs) { skin::StartTimer(m_hWnd, id, periodMs); }

void CHomeDlg::StopTimer(UINT id) { skin::StopTimer(m_hWnd, id); }

void CHomeDlg::Invalidate() { skin::Invalidate(m_hWnd); }

void CHomeDlg::CaptureTouch() { skin::CaptureTouch(m_hWnd); }

void CHomeDlg::ReleaseTouch() { skin::ReleaseTouch(); }

void CHomeDlg::EndShell(int result) { EndDialog(result); }

void CHomeDlg::Pause(DWORD ms) { Sleep(ms); }

void CHomeDlg::DebugLine(const std::string& line) { OutputDebugString(line.c_str()); }

// The search serves as an existence test, so a folder of that name counts too. A successful search
// holds a handle that must be closed.
bool CHomeDlg::ProgramExists(const std::string& cePath) {
  WIN32_FIND_DATA found{};
  HANDLE find = FindFirstFile(cePath.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

bool CHomeDlg::StartProgram(const std::string& cePath, const std::string& commandLine) {
  return skin::StartProgram(cePath, commandLine);
}

std::optional<std::vector<uint8_t>> CHomeDlg::ReadStateFile(const std::string& cePath, size_t maxBytes) {
  return ReadFileStart(cePath, maxBytes);
}

bool CHomeDlg::ReplaceStateFile(const std::string& cePath, const std::vector<uint8_t>& content) {
  return ReplaceWholeFile(cePath, content);
}

// The cast is there because DeviceIoControl takes its input buffer as non-const. If "PWM1:" could
// not be opened, the call fails on the invalid handle and the answer is false.
bool CHomeDlg::BacklightControl(DWORD code, std::span<const uint8_t> in, std::span<uint8_t> out, DWORD* returned) {
  return DeviceIoControl(m_hPwm, code, const_cast<uint8_t*>(in.data()), static_cast<DWORD>(in.size()), out.data(),
                         static_cast<DWORD>(out.size()), returned, nullptr) != FALSE;
}

// Unlike the backlight device, this one is opened for each call. The result is kept in a variable
// so that the handle can be closed before returning, whether the control succeeded or not.
bool CHomeDlg::SpiControl(DWORD code, std::span<uint8_t> out, DWORD* returned) {
  HANDLE spi = skin::OpenDevice("SPI0:");
  const bool done =
      DeviceIoControl(spi, code, nullptr, 0, out.data(), static_cast<DWORD>(out.size()), returned, nullptr) != FALSE;
  if (spi != INVALID_HANDLE_VALUE) CloseHandle(spi);
  return done;
}

SYSTEMTIME CHomeDlg::LocalTime() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return now;
}

bool CHomeDlg::SetClock(const SYSTEMTIME& time) { return SetLocalTime(&time) != FALSE; }

void CHomeDlg::StopVideoPicture() {
  // The section covers opening, control and closing together, so two callers cannot interleave
  // their stop requests.
  EnterCriticalSection(&m_csVideo);
  controlDevice("CIS1:", VIDEO_STOP_CONTROL);
  LeaveCriticalSection(&m_csVideo);
}

void CHomeDlg::CalibrateTouch() {
  TouchCalibrate();
  // Sent only once TouchCalibrate has returned.
  controlDevice("PIC0:", CALIBRATION_DONE_CONTROL);
}
