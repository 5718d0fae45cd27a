/*
 * Runs the viewer's dialog: it sets up the window, the devices and the link channels, then hands
 * paint, touch, timer and link messages to m_screen, which decides what they mean. m_screen acts
 * on the window, the video device and other programs through the DiscHost overrides below. Setup
 * has a fixed order, video and timers, then both queues, then registration, because OnRegistered
 * writes its first commands through m_cmdQueue. Teardown starts in OnDestroy and ends in the
 * destructor.
 */
#include "disc_dlg.h"

#include "linkmsg/app_table.h"
#include "linkmsg/delivery.h"
#include "linkmsg/registration.h"
#include "skin/dialog_window.h"
#include "skin/runtime_calls.h"
#include "skin/skin_frame.h"
#include "skin/skin_window.h"
#include "status_table.h"

namespace {

constexpr const char* DISC_QUEUE_NAME = "ZEL_DVD_MQUEUENAME";

// Resetting the handle makes a second call do nothing, so OnDestroy and the destructor can both
// close m_hPwm.
void closeDevice(HANDLE& device) {
  if (device != INVALID_HANDLE_VALUE) CloseHandle(device);
  device = INVALID_HANDLE_VALUE;
}

}  // namespace

// The DiscHost base exists before the members, so m_screen may take a reference to it here. The
// window class must be registered before DoModal creates the dialog.
CDiscDlg::CDiscDlg()
    : CeDialog(IDD),
      m_hInstance(skin::ProgramInstance()),
      m_overlay(m_hInstance, overlay::BoardOverlayServices(), disc::DiscOverlayPictures()),
      m_screen(m_hInstance, static_cast<DiscHost&>(*this), m_overlay) {
  // Under the viewer's name, so that others find it by class.
  skin::RegisterDialogClass(DISC_WINDOW_CLASS);
  m_hIcon = LoadIcon(m_hInstance, MAKEINTRESOURCE(IDI_DISC));
}

CDiscDlg::~CDiscDlg() {
  m_myQueue.Destroy();
  closeDevice(m_hPwm);
}

HWND CDiscDlg::RaiseRunningViewer() { return skin::RaiseByClass(DISC_WINDOW_CLASS); }

// A queue that fails to open ends the setup early but still returns TRUE: the viewer stays up
// unregistered, m_iRegMsg stays 0, and OnDestroy has nothing to unregister.
BOOL CDiscDlg::OnInitDialog() {
  CeDialog::OnInitDialog();
  skin::SetMainWindow(m_hWnd);
  SetWindowText(m_hWnd, DISC_WINDOW_CLASS);
  SetForegroundWindow(m_hWnd);
  skin::SetIcons(m_hWnd, m_hIcon);
  RECT r{};
  GetWindowRect(m_hWnd, &r);
  // Keeps the size and only moves the window to the corner: a window from (10, 20) to (810, 500)
  // then covers (0, 0) to (800, 480).
  MoveWindow(m_hWnd, 0, 0, r.right - r.left, r.bottom - r.top, FALSE);

  Sleep(50);
  if (!m_screen.OpenVideo()) MessageBox(m_hWnd, "create file error ! ", nullptr, MB_OK);
  m_screen.ReadPictureValues();
  m_screen.StartTimers();
  m_hPwm = skin::OpenDevice("PWM1:");

  if (!m_cmdQueue.Open(COMMAND_QUEUE_NAME, m_hWnd, FALSE)) {
    OutputDebugString("[DVD] OnCreate : create command queue fail\r\n");
    return TRUE;
  }
  if (!m_myQueue.Open(DISC_QUEUE_NAME, m_hWnd, TRUE)) {
    OutputDebugString("[DVD] OnCreate : create response queue fail\r\n");
    return TRUE;
  }
  m_iRegMsg = RegisterWithLinkHub(APP_DISC, m_hWnd);
  m_screen.OnRegistered();
  return TRUE;
}

// The screen goes first, while the window and the command queue it works through still exist.
void CDiscDlg::OnDestroy() {
  m_screen.OnDestroy();
  closeDevice(m_hPwm);
  m_cmdQueue.Destroy();
  if (m_iRegMsg != 0) UnregisterFromLinkHub(APP_DISC, m_iRegMsg, m_screen.Video().m_bUserClose);
}

LRESULT CDiscDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      onPaint();
      return 0;
    case WM_LBUTTONDOWN:
      m_screen.OnTouchDown(skin::TouchPoint(lParam));
      return 0;
    case WM_TIMER:
      m_screen.OnTimer(static_cast<UINT>(wParam));
      return 0;
    case UM_LINKMSG: {
      LinkMessage record;
      if (TakeLinkMessage(wParam, &record)) {
        // The length in a record is not relied on: -1 becomes 0, and one above sizeof(record.data)
        // is cut to it, so the span stays inside the local record.
        const size_t length = record.length > 0 ? static_cast<size_t>(record.length) : 0;
        m_screen.OnFrame({record.data, std::min(length, sizeof(record.data))});
      }
      return 0;
    }
  }
  return CeDialog::WindowProc(msg, wParam, lParam);
}

// BeginPaint and EndPaint run even without a picture, since they validate the window; otherwise
// Windows would keep sending WM_PAINT.
void CDiscDlg::onPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  const int picture = m_screen.PaintPicture();
  if (picture != disc::kPaintNothing) {
    skin::SkinFrame frame(dc, m_hInstance);
    if (frame.DrawPicture(picture, 0, 0)) frame.Present();
  }
  EndPaint(m_hWnd, &ps);
}

bool CDiscDlg::WriteCommand(const LinkMessage& record) { return m_cmdQueue.Write(&record, 0) != FALSE; }

HANDLE CDiscDlg::OpenVideo() { return skin::OpenDevice("CIS1:"); }

void CDiscDlg::CloseVideo(HANDLE video) { CloseHandle(video); }

// Empty spans go as null pointers with size 0. `returned` is required because no OVERLAPPED is
// given.
bool CDiscDlg::VideoControl(HANDLE video, DWORD code, std::span<const uint8_t> in, std::span<uint8_t> out) {
  DWORD returned = 0;
  return DeviceIoControl(video, code, in.empty() ? nullptr : const_cast<uint8_t*>(in.data()),
                         static_cast<DWORD>(in.size()), out.empty() ? nullptr : out.data(),
                         static_cast<DWORD>(out.size()), &returned, nullptr) != FALSE;
}

HWND CDiscDlg::FindWindowByClass(const char* windowClass) { return FindWindow(windowClass, nullptr); }

HWND CDiscDlg::FindWindowByTitle(const char* title) { return FindWindow(nullptr, title); }

void CDiscDlg::Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  PostMessage(window, message, wParam, lParam);
}

void CDiscDlg::Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  SendMessage(window, message, wParam, lParam);
}

UINT CDiscDlg::RegisteredMessage(const char* name) { return RegisterWindowMessage(name); }

void CDiscDlg::StartTimer(UINT id, UINT periodMs) { skin::StartTimer(m_hWnd, id, periodMs); }

void CDiscDlg::StopTimer(UINT id) { skin::StopTimer(m_hWnd, id); }

void CDiscDlg::Redraw(bool erase) {
  InvalidateRect(m_hWnd, nullptr, erase);
  if (erase) UpdateWindow(m_hWnd);
}

// Ends the modal loop, which destroys the window: a frame handled inside the loop's
// wait would leave it waiting on a window that is gone.
void CDiscDlg::DestroyViewer() { EndDialog(IDOK); }

void CDiscDlg::Pause(DWORD ms) { Sleep(ms); }

void CDiscDlg::DebugLine(const std::string& line) { OutputDebugString(line.c_str()); }

bool CDiscDlg::StartProgram(const std::string& cePath, const std::string& commandLine) {
  return skin::StartProgram(cePath, commandLine);
}
