/*
 * Composes the volume picture on an RGB surface in three layers: the box, as much of the bar as
 * the volume calls for, and the number on top. The volume is read from the object at drawing time,
 * so a redraw shows the current value. One SurfaceDC serves all three layers and is released when
 * the method returns.
 */
#include <algorithm>
#include <cstdio>

#include "ce/ce.h"
#include "overlay/overlay_state.h"
#include "picture_dc.h"
#include "skin/skin_bitmap.h"

namespace overlay {

namespace {

constexpr int kBarX = 11;
constexpr int kBarY = 27;
constexpr int kBarFullWidth = 128;
constexpr int kBarHeight = 20;
// Lies over the bar, so the number is centred on it whatever the bar's current length.
constexpr RECT kNumberRect{11, 27, 138, 48};
constexpr int kQuietBelow = 26;

class VolumeFont {
 public:
  VolumeFont()
      : m_hFont(CreateFont(20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial")) {}
  ~VolumeFont() {
    if (m_hFont) DeleteObject(m_hFont);
  }
  VolumeFont(const VolumeFont&) = delete;
  VolumeFont& operator=(const VolumeFont&) = delete;
  HFONT Handle() const { return m_hFont; }

 private:
  HFONT m_hFont;
};

void drawNumber(HDC target, int volume) {
  char text[16];
  std::snprintf(text, sizeof(text), "%d", volume);
  VolumeFont font;
  HGDIOBJ oldFont = font.Handle() ? SelectObject(target, font.Handle()) : nullptr;
  SetBkMode(target, TRANSPARENT);
  SetTextColor(target, VolumeTextColour(volume));
  RECT area = kNumberRect;
  DrawText(target, text, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // The font has to be out of the DC before the VolumeFont destructor deletes it at the end of
  // this function.
  if (oldFont) SelectObject(target, oldFont);
}

}  // namespace

// Multiplies before dividing, since volume / kMaxVolume alone would truncate to 0 below the
// maximum. The clamp keeps the width between 0 and 128 for volumes outside the range.
int VolumeBarWidth(int volume) { return std::clamp(volume * kBarFullWidth / kMaxVolume, 0, kBarFullWidth); }

// The limit is exclusive: 25 is red, 26 is white.
COLORREF VolumeTextColour(int volume) { return volume < kQuietBelow ? RGB(255, 0, 0) : RGB(255, 255, 255); }

BOOL OverlayState::LoadImageOntoSurfaceVolume(LPDIRECTDRAWSURFACE surface) {
  SurfacePicture box;
  if (!PrepareSurfacePicture(m_hInstance, surface, m_pictures.volumeBox,
                             "AreOverlaysSupported Error LoadImageOntoSurfaceVolume 1!\r\n",
                             "LoadImageOntoSurface Error LoadImageOntoSurfaceVolume 00 !\r\n", box))
    return FALSE;
  // A YUV surface gets the box only.
  if (box.converted) return TRUE;
  SurfaceDC target(surface);
  if (!target) {
    OutputDebugString("LoadImageOntoSurface Error LoadImageOntoSurfaceVolume 01 !\r\n");
    return FALSE;
  }
  if (!BitBlt(target, 0, 0, static_cast<int>(box.desc.dwWidth), static_cast<int>(box.desc.dwHeight), *box.source, 0, 0,
              SRCCOPY)) {
    OutputDebugString("LoadImageOntoSurface Error LoadImageOntoSurfaceVolume 02 !\r\n");
    return FALSE;
  }
  skin::SkinBitmap bar = skin::SkinBitmap::Load(m_hInstance, m_pictures.volumeBar);
  PictureDC barSource(bar.Handle());
  // A bar picture that did not load shows up here as an empty DC, so both failures share one
  // message.
  if (!barSource || !BitBlt(target, kBarX, kBarY, VolumeBarWidth(m_iVolume), kBarHeight, barSource, 0, 0, SRCCOPY)) {
    m_services.messageBox("LoadImageOntoSurface Error LoadImageOntoSurfaceVolume 03 !");
    return FALSE;
  }
  drawNumber(target, m_iVolume);
  return TRUE;
}

}  // namespace overlay
