// A skin picture loaded from the program's bitmap resources, freed when it goes.
#pragma once
#include "ce/gdi.h"

namespace skin {

class SkinBitmap {
 public:
  SkinBitmap() = default;
  // Width and height come from the bitmap itself, never from a table.
  static SkinBitmap Load(HINSTANCE instance, int resourceId);
  ~SkinBitmap();
  SkinBitmap(SkinBitmap&& other) noexcept;
  SkinBitmap& operator=(SkinBitmap&& other) noexcept;
  SkinBitmap(const SkinBitmap&) = delete;
  SkinBitmap& operator=(const SkinBitmap&) = delete;

  explicit operator bool() const { return m_hBitmap != nullptr; }
  HBITMAP Handle() const { return m_hBitmap; }
  int Width() const { return m_iWidth; }
  int Height() const { return m_iHeight; }

 private:
  HBITMAP m_hBitmap = nullptr;
  int m_iWidth = 0;
  int m_iHeight = 0;
};

}  // namespace skin
