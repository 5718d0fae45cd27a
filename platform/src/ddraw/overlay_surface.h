// Surfaces of the board's display controller. The primary surface stands for the
// screen and has no pixels of its own; an overlay surface keeps its pixels here and
// hands them to the board's plane whenever a Lock or a DC is let go. Back buffers of
// a flipping chain are never shown, so they have no plane.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "ce/ddraw.h"

namespace ce::ddraw {

enum class OverlayFormat { Rgb555, Rgb565, Uyvy, Yuy2 };

class BoardSurface final : public IDirectDrawSurface {
 public:
  // The primary surface.
  BoardSurface();
  // An overlay surface; `plane` 0 for a back buffer.
  BoardSurface(OverlayFormat format, int width, int height, DWORD caps, uint32_t plane);

  void attach(BoardSurface* next) { m_next = next; }  // takes over one reference
  bool isPrimary() const { return m_caps & DDSCAPS_PRIMARYSURFACE; }

  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetSurfaceDesc(LPDDSURFACEDESC desc) override;
  HRESULT Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE event) override;
  HRESULT Unlock(LPVOID rect) override;
  HRESULT GetDC(HDC* out) override;
  HRESULT ReleaseDC(HDC hdc) override;
  HRESULT GetAttachedSurface(LPDDSCAPS caps, IDirectDrawSurface** out) override;
  HRESULT UpdateOverlay(LPRECT srcRect, IDirectDrawSurface* dest, LPRECT destRect, DWORD flags,
                        LPDDOVERLAYFX fx) override;

 private:
  ~BoardSurface();
  bool isYuv() const { return m_format == OverlayFormat::Uyvy || m_format == OverlayFormat::Yuy2; }
  HRESULT sendPixels();

  std::atomic<ULONG> m_refs{1};
  OverlayFormat m_format = OverlayFormat::Rgb565;
  int m_width = 0;
  int m_height = 0;
  int m_pitch = 0;
  DWORD m_caps = 0;
  uint32_t m_plane = 0;
  std::vector<uint8_t> m_pixels;
  bool m_locked = false;
  std::vector<uint32_t> m_shadow;  // 32-bit pixels while a DC is out
  HDC m_dc = nullptr;
  BoardSurface* m_next = nullptr;
};

}  // namespace ce::ddraw
