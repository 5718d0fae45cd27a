#include "calendar_dlg.h"

#include "skin/full_screen_dialog.h"
#include "skin/picture_blit.h"
#include "skin/skin_frame.h"
#include "skin/skin_window.h"

namespace {

HINSTANCE instance() { return CeApp::Current() ? CeApp::Current()->GetInstance() : nullptr; }

POINT pointOf(LPARAM lParam) {
  return POINT{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
}

class FrameCanvas : public calendar::CalendarCanvas {
 public:
  explicit FrameCanvas(skin::SkinFrame& frame) : m_frame(frame) {}

  bool DrawPicture(int bitmap, int x, int y) override { return m_frame.DrawPicture(bitmap, x, y); }
  void DrawTransparentPicture(int bitmap, int x, int y, art::Rgb key) override {
    skin::DrawTransparentPicture(m_frame.BackBuffer(), instance(), bitmap, x, y, RGB(key.r, key.g, key.b));
  }

 private:
  skin::SkinFrame& m_frame;
};

}  // namespace

CCalendarDlg::CCalendarDlg() : CeDialog(IDD), m_screen(static_cast<calendar::CalendarHost&>(*this), m_naviHost) {
  skin::RegisterDialogClass(calendar::CALENDAR_WINDOW_CLASS);
  m_hIcon = LoadIcon(instance(), MAKEINTRESOURCE(IDI_CALENDAR));
}

HWND CCalendarDlg::RaiseRunningCalendar() {
  return skin::Raise(FindWindow(nullptr, calendar::CALENDAR_WINDOW_TITLE));
}

BOOL CCalendarDlg::OnInitDialog() {
  CeDialog::OnInitDialog();
  if (CeApp::Current()) CeApp::Current()->m_hMainWnd = m_hWnd;
  skin::TakeFullScreen(m_hWnd, calendar::CALENDAR_WINDOW_TITLE, m_hIcon);
  return TRUE;
}

BOOL CCalendarDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN) m_screen.OnKeyCode(static_cast<int>(msg->wParam));
  return FALSE;
}

LRESULT CCalendarDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      onPaint();
      return 0;
    case WM_ERASEBKGND:
      return TRUE;
    case WM_LBUTTONDOWN:
      m_screen.OnTouchDown(pointOf(lParam));
      return 0;
    case WM_LBUTTONUP:
      m_screen.OnTouchUp();
      return 0;
  }
  return CeDialog::WindowProc(msg, wParam, lParam);
}

void CCalendarDlg::onPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  bool drawn = false;
  {
    skin::SkinFrame frame(dc, instance());
    FrameCanvas canvas(frame);
    drawn = m_screen.Compose(canvas);
    if (drawn) frame.Present();
  }
  EndPaint(m_hWnd, &ps);
  if (!drawn) m_screen.ReportMissingBackground();
}

void CCalendarDlg::DrawPressed(int bitmap, POINT at) { skin::DrawPictureOnWindow(m_hWnd, instance(), bitmap, at); }

void CCalendarDlg::Invalidate() { skin::Invalidate(m_hWnd); }

void CCalendarDlg::CloseDialog() { EndDialog(IDOK); }

void CCalendarDlg::ShowMessage(const char* text) { MessageBox(m_hWnd, text, "", MB_OK); }
