#include "calc_dlg.h"

#include "layout.h"
#include "skin/full_screen_dialog.h"
#include "skin/picture_blit.h"
#include "skin/skin_frame.h"
#include "skin/skin_window.h"

namespace {

constexpr COLORREF kNoticeColour = RGB(255, 255, 255);

HINSTANCE instance() { return CeApp::Current() ? CeApp::Current()->GetInstance() : nullptr; }

POINT pointOf(LPARAM lParam) {
  return POINT{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
}

class FrameCanvas : public calculator::CalcCanvas {
 public:
  explicit FrameCanvas(skin::SkinFrame& frame) : m_frame(frame) {}

  bool DrawPicture(int bitmap, int x, int y) override { return m_frame.DrawPicture(bitmap, x, y); }

  void DrawNotice(calculator::CalcNotice notice) override {
    HDC dc = m_frame.BackBuffer();
    // The division notice keeps the surface's own font, which is wider than the notice's
    // rectangle: the text overflows it evenly rather than losing its ends.
    HFONT font = notice == calculator::CalcNotice::Invalid
                     ? CreateFont(25, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Times New Roman")
                     : nullptr;
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, kNoticeColour);
    RECT box{calculator::kErrorTextRect.left, calculator::kErrorTextRect.top, calculator::kErrorTextRect.right,
             calculator::kErrorTextRect.bottom};
    ::DrawText(dc, notice == calculator::CalcNotice::Invalid ? "INVALID" : "Can not divide into 0", -1, &box,
               DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    if (font) {
      SelectObject(dc, oldFont);
      DeleteObject(font);
    }
  }

 private:
  skin::SkinFrame& m_frame;
};

}  // namespace

CCalcDlg::CCalcDlg() : CeDialog(IDD), m_screen(static_cast<calculator::CalcHost&>(*this), m_naviHost) {
  skin::RegisterDialogClass(calculator::CALC_WINDOW_CLASS);
  m_hIcon = LoadIcon(instance(), MAKEINTRESOURCE(IDI_CALC));
}

HWND CCalcDlg::RaiseRunningCalculator() { return skin::Raise(FindWindow(nullptr, calculator::CALC_WINDOW_TITLE)); }

BOOL CCalcDlg::OnInitDialog() {
  CeDialog::OnInitDialog();
  if (CeApp::Current()) CeApp::Current()->m_hMainWnd = m_hWnd;
  skin::TakeFullScreen(m_hWnd, calculator::CALC_WINDOW_TITLE, m_hIcon);
  return TRUE;
}

BOOL CCalcDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN) m_screen.OnKeyCode(static_cast<int>(msg->wParam));
  return FALSE;
}

LRESULT CCalcDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      onPaint();
      return 0;
    case WM_ERASEBKGND:
      return TRUE;
    case WM_LBUTTONDOWN:
      m_screen.OnTouchDown(pointOf(lParam));
      return 0;
  }
  return CeDialog::WindowProc(msg, wParam, lParam);
}

void CCalcDlg::onPaint() {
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

void CCalcDlg::DrawPressed(int bitmap, POINT at) { skin::DrawPictureOnWindow(m_hWnd, instance(), bitmap, at); }

void CCalcDlg::Invalidate() { skin::Invalidate(m_hWnd); }

void CCalcDlg::CloseDialog() { EndDialog(IDOK); }

void CCalcDlg::ShowMessage(const char* text) { MessageBox(m_hWnd, text, "", MB_OK); }
