// The calendar's canvas on a paint's off-screen frame.
#pragma once
#include "calendar_canvas.h"
#include "skin/skin_frame.h"

namespace calendar {

class FrameCanvas : public CalendarCanvas {
 public:
  // Pictures come from `instance`'s resources.
  FrameCanvas(skin::SkinFrame& frame, HINSTANCE instance) : m_frame(frame), m_hInstance(instance) {}

  bool DrawPicture(int bitmap, int x, int y) override { return m_frame.DrawPicture(bitmap, x, y); }
  void DrawTransparentPicture(int bitmap, int x, int y, art::Rgb key) override;

 private:
  skin::SkinFrame& m_frame;
  HINSTANCE m_hInstance;
};

}  // namespace calendar
