// The one overlay picture of a process: a DirectDraw object, its primary surface and
// an overlay surface of the picture's size, shown at the item's place on the screen.
// To change the picture everything is released and built again. Window thread only.
#pragma once
#include <functional>

#include "ce/ddraw.h"
#include "overlay/com_ptr.h"
#include "overlay/overlay_position.h"

namespace overlay {

// What the module needs from its surroundings; tests put a display controller of
// their own here.
struct OverlayServices {
  std::function<HRESULT(LPDIRECTDRAW*)> createDirectDraw;
  std::function<void(DWORD)> pause;
  std::function<void(const char*)> messageBox;
};
OverlayServices BoardOverlayServices();

inline constexpr int kMaxVolume = 50;
inline constexpr int kShowPauseMs = 100;

// The bar of the volume box: volume x 128 / 50 pixels wide, kept inside the bar picture.
int VolumeBarWidth(int volume);
// The number is red while the volume is low, white otherwise.
COLORREF VolumeTextColour(int volume);

class OverlayState {
 public:
  explicit OverlayState(HINSTANCE instance, OverlayServices services = BoardOverlayServices(),
                        OverlayPictures pictures = StandardOverlayPictures());
  ~OverlayState();
  OverlayState(const OverlayState&) = delete;
  OverlayState& operator=(const OverlayState&) = delete;

  BOOL InitDirectDraw();
  BOOL AreOverlaysSupported();
  BOOL CreateOverlay(int width, int height, int pictureId);
  BOOL LoadImageOntoSurface(LPDIRECTDRAWSURFACE surface, int pictureId);
  BOOL LoadImageOntoSurfaceVolume(LPDIRECTDRAWSURFACE surface);
  BOOL DisplayOverlay(int width, int height, int item);
  void ClearScreen();

  // The whole sequence for one item; refused while a picture is on screen.
  BOOL Show(int item, int pictureId, int width, int height);
  void SetVolume(int volume) { m_iVolume = volume; }
  // Draws the stored volume onto the overlay that is on screen.
  BOOL RedrawVolume();
  // Draws more onto the RGB overlay that is on screen, through its device context;
  // FALSE when nothing is shown or the surface is YUV.
  BOOL DrawOnOverlay(const std::function<void(HDC)>& paint);
  // The `width` left-most columns of a picture (its whole width when negative), at
  // (x, y) of the overlay that is on screen; FALSE as above or without the picture.
  BOOL DrawPictureOnOverlay(int pictureId, int x, int y, int width = -1);

  bool Displayed() const { return m_bDisplayed; }
  const OverlayPictures& Pictures() const { return m_pictures; }
  int Volume() const { return m_iVolume; }

 private:
  void releaseAll();
  void loadBackSurfaces(int pictureId, DWORD backBuffers);

  HINSTANCE m_hInstance;
  OverlayServices m_services;
  OverlayPictures m_pictures;
  ComPtr<IDirectDraw> m_pDirectDraw;
  ComPtr<IDirectDrawSurface> m_pPrimary;
  ComPtr<IDirectDrawSurface> m_pOverlay;
  bool m_bDisplayed = false;
  int m_iVolume = 0;
};

}  // namespace overlay
