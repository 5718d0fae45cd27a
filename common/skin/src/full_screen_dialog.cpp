/*
 * Connects a dialog window to the program logic derived from it. Construction registers the class
 * and loads the icon, initialisation brings the window to the front at full size, and from then on
 * messages become calls of the virtual handlers. Painting goes through a frame made for that one
 * paint, which the derived class fills.
 */
#include "skin/full_screen_dialog.h"

#include "ce/resource.h"
#include "skin/picture_blit.h"
#include "skin/skin_window.h"

namespace skin {

FullScreenDialog::FullScreenDialog(UINT templateId, const char* windowClass, const char* title, int iconId)
    : CeDialog(templateId), m_pszTitle(title) {
  // This must precede the creation of the dialog, whose template names this class.
  RegisterDialogClass(windowClass);
  m_hIcon = LoadIcon(Instance(), MAKEINTRESOURCE(iconId));
}

HINSTANCE FullScreenDialog::Instance() { return ProgramInstance(); }

BOOL FullScreenDialog::OnInitDialog() {
  CeDialog::OnInitDialog();
  if (CeApp::Current()) CeApp::Current()->m_hMainWnd = m_hWnd;
  SetWindowText(m_hWnd, m_pszTitle);
  SetIcons(m_hWnd, m_hIcon);
  SetForegroundWindow(m_hWnd);
  FillScreen(m_hWnd);
  return TRUE;
}

BOOL FullScreenDialog::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN) OnKeyCode(static_cast<int>(msg->wParam));
  // FALSE lets the message go on to normal handling, even after OnKeyCode has seen the key.
  return FALSE;
}

LRESULT FullScreenDialog::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT answer = 0;
  if (AnswerPaintAndTouch(
          msg, lParam, &answer, [this] { onPaint(); }, [this](POINT at) { OnTouchDown(at); },
          [this](POINT at) { OnTouchUp(at); }))
    return answer;
  return CeDialog::WindowProc(msg, wParam, lParam);
}

void FullScreenDialog::onPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  bool drawn = false;
  {
    // The inner block ends the frame's life before EndPaint, since the frame works with the
    // paint's device context. A frame that was not fully composed is dropped without being
    // presented.
    SkinFrame frame(dc, Instance());
    drawn = ComposeFrame(frame);
    if (drawn) frame.Present();
  }
  // The window is validated before any message box: its own repaints find nothing to do.
  EndPaint(m_hWnd, &ps);
  if (!drawn) OnMissingBackground();
}

void FullScreenDialog::DrawPressed(int bitmap, POINT at) { DrawPictureOnWindow(m_hWnd, Instance(), bitmap, at); }

void FullScreenDialog::Invalidate() { skin::Invalidate(m_hWnd); }

void FullScreenDialog::ShowMessage(const char* text) { MessageBox(m_hWnd, text, "", MB_OK); }

}  // namespace skin
