/*
 * Connects the calculator's screen logic to the window's drawing surface. For each frame the
 * dialog wraps the skin frame in a short-lived canvas and lets the screen compose itself on it.
 * Pictures are forwarded to the frame, while notices are written with GDI straight into its back
 * buffer, whose drawing state is put back afterwards.
 */
#include "calc_dlg.h"

#include "layout.h"

namespace {

constexpr COLORREF kNoticeColour = RGB(255, 255, 255);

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
    // The old font goes back first, because a font must not be deleted while it is selected into a
    // device context.
    if (font) {
      SelectObject(dc, oldFont);
      DeleteObject(font);
    }
  }

 private:
  skin::SkinFrame& m_frame;
};

}  // namespace

// The navigation host is declared before the screen in the class, so it is already constructed
// when the screen receives it.
CCalcDlg::CCalcDlg()
    : FullScreenDialog(IDD, calculator::CALC_WINDOW_CLASS, TITLE, IDI_CALC), m_screen(*this, m_naviHost) {}

bool CCalcDlg::ComposeFrame(skin::SkinFrame& frame) {
  FrameCanvas canvas(frame);
  return m_screen.Compose(canvas);
}
