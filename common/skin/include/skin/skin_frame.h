// One frame of a skinned screen: composed in an off-screen buffer from pictures and
// text, then copied to the window in one transfer. Everything it creates lives only
// for this frame.
#pragma once
#include "ce/gdi.h"
#include "skin/canvas.h"

namespace skin {

inline constexpr int kScreenWidth = 480;
inline constexpr int kScreenHeight = 272;
inline constexpr const char* kSkinFontFace = "Arial Black";

class SkinFrame : public Canvas {
 public:
  // `target` is the window's paint DC; pictures come from `instance`'s resources.
  SkinFrame(HDC target, HINSTANCE instance);
  ~SkinFrame() override;
  SkinFrame(const SkinFrame&) = delete;
  SkinFrame& operator=(const SkinFrame&) = delete;

  // False when the off-screen surfaces could not be made; then nothing draws.
  bool Ready() const { return m_hBack != nullptr; }
  HDC BackBuffer() const { return m_hBack; }

  bool DrawPicture(int bitmapId, int x, int y) override;
  bool DrawPartialPicture(int bitmapId, int x, int y, int width) override;
  void DrawText(const std::string& text, const RECT& rect, int fontHeight, COLORREF colour, UINT format) override;
  // The same in another face, for a program whose texts follow its dialog font.
  void DrawTextInFace(const std::string& text, const RECT& rect, int fontHeight, COLORREF colour, UINT format,
                      const char* face);
  // The whole back buffer to the target at (0, 0).
  bool Present();

 private:
  bool copyPicture(int bitmapId, int x, int y, int width);

  HDC m_hTarget;
  HINSTANCE m_hInstance;
  HDC m_hBack = nullptr;
  HDC m_hPictures = nullptr;
  HBITMAP m_hBackBitmap = nullptr;
  HGDIOBJ m_hOldBackBitmap = nullptr;
};

}  // namespace skin
