#include "calendar_dlg.h"

#include "skin/picture_blit.h"

namespace {

class FrameCanvas : public calendar::CalendarCanvas {
 public:
  explicit FrameCanvas(skin::SkinFrame& frame) : m_frame(frame) {}

  bool DrawPicture(int bitmap, int x, int y) override { return m_frame.DrawPicture(bitmap, x, y); }
  void DrawTransparentPicture(int bitmap, int x, int y, art::Rgb key) override {
    skin::DrawTransparentPicture(m_frame.BackBuffer(), skin::FullScreenDialog::Instance(), bitmap, x, y,
                                 RGB(key.r, key.g, key.b));
  }

 private:
  skin::SkinFrame& m_frame;
};

}  // namespace

CCalendarDlg::CCalendarDlg()
    : FullScreenDialog(IDD, calendar::CALENDAR_WINDOW_CLASS, TITLE, IDI_CALENDAR),
      m_screen(*this, m_naviHost) {}

bool CCalendarDlg::ComposeFrame(skin::SkinFrame& frame) {
  FrameCanvas canvas(frame);
  return m_screen.Compose(canvas);
}
