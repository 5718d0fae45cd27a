/*
 * Connects the calendar's screen logic to its dialog window, wrapping each frame in a canvas for
 * CCalendarScreen to draw on.
 */
#include "calendar_dlg.h"

#include "frame_canvas.h"

CCalendarDlg::CCalendarDlg()
    : FullScreenDialog(IDD, calendar::CALENDAR_WINDOW_CLASS, TITLE, IDI_CALENDAR), m_screen(*this, m_naviHost) {}

bool CCalendarDlg::ComposeFrame(skin::SkinFrame& frame) {
  calendar::FrameCanvas canvas(frame, Instance());
  return m_screen.Compose(canvas);
}
