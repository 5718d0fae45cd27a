// The picture settings page (status 27): five bars with their arrows, reset and close.
#include <algorithm>
#include <cstdio>

#include "ce/ce.h"
#include "disc/layout.h"
#include "disc_screen.h"
#include "skin/hit_test.h"
#include "status_table.h"
#include "video_controls.h"

namespace disc {

namespace {
// Rows top to bottom: saturation, brightness, contrast, sharpness, hue; values are
// kept brightness, contrast, sharpness, hue, saturation.
constexpr int kValueOfRow[5] = {4, 0, 1, 2, 3};
constexpr DWORD kSetCode[kPictureValues] = {VIDEO_SET_BRIGHTNESS, VIDEO_SET_CONTRAST, VIDEO_SET_SHARPNESS,
                                            VIDEO_SET_HUE, VIDEO_SET_SATURATION};
constexpr int BUTTON_RESET = 0;
constexpr int BUTTON_CLOSE = 1;
constexpr int kFirstArrow = 2;  // then left, right for each row
constexpr int kNumberFontHeight = 20;
// Any colour but the overlay's transparent black.
constexpr COLORREF kNumberColour = RGB(255, 255, 255);

void drawNumber(HDC dc, int value, const RECT& area) {
  char text[16];
  std::snprintf(text, sizeof(text), "%d", value);
  HFONT font = CreateFont(kNumberFontHeight, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial");
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kNumberColour);
  RECT r = area;
  DrawText(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (old) SelectObject(dc, old);
  if (font) DeleteObject(font);
}
}  // namespace

int SettingsBarWidth(int value) {
  // A driver may report more than the page can show.
  return std::clamp(value, 0, kMaxPictureValue) * kSettingsBarWidth / kMaxPictureValue;
}

void CDiscScreen::openPage() {
  m_host.StopTimer(TIMER_PICTURE_TIMEOUT);
  showStatus(STATUS_SETTINGS_PAGE);
  m_marks.m_bPage = true;
  ReadPictureValues();
  drawBars();
}

void CDiscScreen::drawBars() {
  if (!m_overlay.Displayed()) return;
  // The page picture again under the bars, so that a shorter bar leaves no trace.
  m_overlay.DrawPictureOnOverlay(IDB_SETTINGS_PAGE, 0, 0);
  for (int row = 0; row < 5; ++row) {
    const int width = SettingsBarWidth(m_video.m_anPic[static_cast<size_t>(kValueOfRow[row])]);
    if (width > 0) m_overlay.DrawPictureOnOverlay(IDB_SETTINGS_BAR, kSettingsBarLeft, kSettingsBarTops[row], width);
  }
  m_overlay.DrawOnOverlay([this](HDC dc) {
    for (int row = 0; row < 5; ++row) {
      const RECT area{kSettingsBarLeft, kSettingsBarTops[row], kSettingsBarLeft + 140,
                      kSettingsBarTops[row] + kSettingsBarHeight};
      drawNumber(dc, m_video.m_anPic[static_cast<size_t>(kValueOfRow[row])], area);
    }
  });
}

void CDiscScreen::onPageTouch(POINT point) {
  const int button = skin::HitTest(kSettingsButtons, point);
  if (button == BUTTON_RESET) return resetValues();
  if (button == BUTTON_CLOSE) {
    hidePicture();
    restoreStep();
    return;
  }
  if (button < kFirstArrow) return;
  const int row = (button - kFirstArrow) / 2;
  const bool right = (button - kFirstArrow) % 2 == 1;
  changeValue(kValueOfRow[row], right ? 1 : -1);
}

void CDiscScreen::changeValue(int valueIndex, int delta) {
  int& value = m_video.m_anPic[static_cast<size_t>(valueIndex)];
  if ((delta < 0 && value <= 0) || (delta > 0 && value >= kMaxPictureValue)) return;
  value += delta;
  m_abValueIn[0] = static_cast<uint8_t>(value);
  std::array<uint8_t, 2> setOut{};
  std::array<uint8_t, 4> applyOut{};
  videoControl(kSetCode[valueIndex], m_abValueIn, setOut);
  videoControl(VIDEO_APPLY, m_abValueIn, applyOut);
  drawBars();
}

void CDiscScreen::resetValues() {
  std::array<uint8_t, kPictureValues> out{};
  videoControl(VIDEO_RESET_VALUES, m_abValueIn, out);
  ReadPictureValues();
  std::array<uint8_t, 4> applyOut{};
  for (int value : m_video.m_anPic) {
    m_abValueIn[0] = static_cast<uint8_t>(value);
    videoControl(VIDEO_APPLY, m_abValueIn, applyOut);
  }
  drawBars();
}

}  // namespace disc
