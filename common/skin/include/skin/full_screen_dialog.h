// The window side shared by the full-screen dialog programs: their class registered from
// the system dialog class, the running instance brought forward, the window made
// full-screen in front, and paint, touch and keys handed to the program's logic.
// Window thread only.
#pragma once
#include "ce/dialog.h"
#include "skin/dialog_host.h"
#include "skin/dialog_window.h"
#include "skin/skin_frame.h"

namespace skin {

class FullScreenDialog : public CeDialog, public DialogHost {
 public:
  // `templateId` names a dialog template of class `windowClass`; `iconId` the big and small icon.
  FullScreenDialog(UINT templateId, const char* windowClass, const char* title, int iconId);

  // The program's resources.
  static HINSTANCE Instance();

 protected:
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  // Seen before the dialog's own keyboard handling.
  virtual void OnKeyCode(int key) = 0;
  virtual void OnTouchDown(POINT point) = 0;
  virtual void OnTouchUp(POINT point) = 0;
  // One paint's content; false when the background is missing: nothing is shown then.
  virtual bool ComposeFrame(SkinFrame& frame) = 0;
  // After the paint that found no background.
  virtual void OnMissingBackground() = 0;

  void DrawPressed(int bitmap, POINT at) override;
  void Invalidate() override;
  void CloseDialog() override { EndDialog(IDOK); }
  void ShowMessage(const char* text) override;

 private:
  void onPaint();

  const char* m_pszTitle;
  HICON m_hIcon = nullptr;
};

// The application object of such a program: a second start brings the running window
// (found by `Dialog::TITLE`) forward and ends at once with -1.
template <typename Dialog>
class FullScreenApp : public CeApp {
 public:
  BOOL InitInstance() override {
    if (Raise(FindWindow(nullptr, Dialog::TITLE))) {
      SetExitCode(-1);
      return FALSE;
    }
    Dialog dialog;
    dialog.DoModal();
    m_hMainWnd = nullptr;
    return FALSE;
  }
};

}  // namespace skin
