/*
 * Owns one GDI bitmap together with its size: Load fills the object from a resource, a move hands
 * the handle on, and the destructor deletes it.
 */
#include "skin/skin_bitmap.h"

#include <utility>

#include "ce/resource.h"

namespace skin {

SkinBitmap SkinBitmap::Load(HINSTANCE instance, int resourceId) {
  SkinBitmap picture;
  // MAKEINTRESOURCE keeps 16 bits, so an id such as 0x10081 would otherwise load picture 0x81.
  if (resourceId < 0 || resourceId > 0xFFFF) return picture;
  HBITMAP bitmap = LoadBitmap(instance, MAKEINTRESOURCE(resourceId));
  if (!bitmap) return picture;
  BITMAP info{};
  if (GetObject(bitmap, sizeof(info), &info) == 0 || info.bmWidth <= 0 || info.bmHeight == 0) {
    DeleteObject(bitmap);
    return picture;
  }
  picture.m_hBitmap = bitmap;
  picture.m_iWidth = info.bmWidth;
  // A height of -272 is stored as 272.
  picture.m_iHeight = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
  return picture;
}

SkinBitmap::~SkinBitmap() {
  if (m_hBitmap) DeleteObject(m_hBitmap);
}

SkinBitmap::SkinBitmap(SkinBitmap&& other) noexcept
    : m_hBitmap(std::exchange(other.m_hBitmap, nullptr)), m_iWidth(other.m_iWidth), m_iHeight(other.m_iHeight) {}

SkinBitmap& SkinBitmap::operator=(SkinBitmap&& other) noexcept {
  if (this != &other) {
    // The bitmap held so far is deleted first, as its handle is about to be overwritten.
    if (m_hBitmap) DeleteObject(m_hBitmap);
    m_hBitmap = std::exchange(other.m_hBitmap, nullptr);
    m_iWidth = other.m_iWidth;
    m_iHeight = other.m_iHeight;
  }
  return *this;
}

}  // namespace skin
