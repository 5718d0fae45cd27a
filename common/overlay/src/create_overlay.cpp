/*
 * Creates the overlay surface and puts the picture on it. CreateOverlay asks for a flipping chain
 * in each pixel format in turn, then falls back to a single surface, and hands what it gets to
 * m_pOverlay before loading. It needs the DirectDraw object to exist already.
 */
#include <array>

#include "ce/ce.h"
#include "overlay/overlay_state.h"

namespace overlay {

namespace {

// Always 16 bits a pixel: 0x7C00, 0x03E0, 0x001F give five bits per colour, while 0xF800, 0x07E0,
// 0x001F give green six.
DDPIXELFORMAT rgbFormat(DWORD red, DWORD green, DWORD blue) {
  DDPIXELFORMAT f{};
  f.dwSize = sizeof(f);
  f.dwFlags = DDPF_RGB;
  f.dwRGBBitCount = 16;
  f.dwRBitMask = red;
  f.dwGBitMask = green;
  f.dwBBitMask = blue;
  return f;
}

DDPIXELFORMAT fourCcFormat(DWORD code) {
  DDPIXELFORMAT f{};
  f.dwSize = sizeof(f);
  f.dwFlags = DDPF_FOURCC;
  f.dwFourCC = code;
  return f;
}

// In the order they are tried.
const std::array<DDPIXELFORMAT, 4> kOverlayFormats = {
    rgbFormat(0x7C00, 0x03E0, 0x001F),
    rgbFormat(0xF800, 0x07E0, 0x001F),
    fourCcFormat(MAKEFOURCC('U', 'Y', 'V', 'Y')),
    fourCcFormat(MAKEFOURCC('Y', 'U', 'Y', '2')),
};

constexpr DWORD kFlippingBackBuffers = 2;

LPDIRECTDRAWSURFACE tryFormats(IDirectDraw& dd, DDSURFACEDESC& desc) {
  for (const DDPIXELFORMAT& format : kOverlayFormats) {
    // The format stays in the caller's desc after a failure, and the first single-surface attempt
    // relies on finding the last one, YUY2, there.
    desc.ddpfPixelFormat = format;
    LPDIRECTDRAWSURFACE surface = nullptr;
    if (SUCCEEDED(dd.CreateSurface(&desc, &surface, nullptr)) && surface) return surface;
  }
  return nullptr;
}

}  // namespace

BOOL OverlayState::CreateOverlay(int width, int height, int pictureId) {
  if (!m_pDirectDraw || width <= 0 || height <= 0) return FALSE;
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_BACKBUFFERCOUNT | DDSD_PIXELFORMAT;
  desc.ddsCaps.dwCaps = DDSCAPS_OVERLAY | DDSCAPS_VIDEOMEMORY | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  desc.dwBackBufferCount = kFlippingBackBuffers;
  desc.dwWidth = static_cast<DWORD>(width);
  desc.dwHeight = static_cast<DWORD>(height);
  LPDIRECTDRAWSURFACE surface = tryFormats(*m_pDirectDraw, desc);
  DWORD backBuffers = kFlippingBackBuffers;
  if (!surface) {
    // A single surface, first with the format of the last attempt still in place.
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    desc.ddsCaps.dwCaps = DDSCAPS_OVERLAY | DDSCAPS_VIDEOMEMORY;
    desc.dwBackBufferCount = 0;
    backBuffers = 0;
    // With four formats tried before and after this call, a creation that fails altogether makes
    // nine attempts.
    if (FAILED(m_pDirectDraw->CreateSurface(&desc, &surface, nullptr))) surface = nullptr;
    if (!surface) surface = tryFormats(*m_pDirectDraw, desc);
  }
  if (!surface) return FALSE;
  // Releases an earlier overlay, if there is one, and owns the new surface from here on.
  m_pOverlay.reset(surface);
  const BOOL loaded = pictureId == m_pictures.volumeBox ? LoadImageOntoSurfaceVolume(surface)
                                                        : LoadImageOntoSurface(surface, pictureId);
  if (!loaded) loadBackSurfaces(pictureId, backBuffers);
  return TRUE;
}

void OverlayState::loadBackSurfaces(int pictureId, DWORD backBuffers) {
  ComPtr<IDirectDrawSurface> held;  // the reference of `current` once it is a back buffer
  IDirectDrawSurface* current = m_pOverlay.get();
  // The chain is circular: stop after the back buffers that were asked for.
  for (DWORD n = 0; n < backBuffers; ++n) {
    DDSCAPS caps{DDSCAPS_BACKBUFFER};
    LPDIRECTDRAWSURFACE next = nullptr;
    if (FAILED(current->GetAttachedSurface(&caps, &next)) || !next) return;
    // Releases the previous back buffer only after the next one was fetched from it. The front
    // surface is not held here, as m_pOverlay owns it.
    held.reset(next);
    current = next;
    if (!LoadImageOntoSurface(current, pictureId + static_cast<int>(n))) return;
  }
}

}  // namespace overlay
