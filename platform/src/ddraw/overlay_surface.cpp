/*
 * Holds an overlay surface's pixels in local memory and sends them whole to its plane on the board
 * when a drawing access ends. A caller draws either between Lock and Unlock, straight into
 * m_pixels, or between GetDC and ReleaseDC, through a shadow copy that is converted both ways.
 * UpdateOverlay places the plane on the screen or hides it, and takes a primary surface as its
 * destination. Surfaces without a plane, such as back buffers, go through the same steps but keep
 * their pixels local.
 */
#include "ddraw/overlay_surface.h"

#include <cstring>

#include "ce/errors.h"
#include "core/board_call.h"
#include "ddraw/rgb16.h"
#include "gdi/surface_dc.h"
#include "proto/overlay_ops.h"

namespace ce::ddraw {

namespace {

// The masks and codes must match those CreateSurface accepts, so that a description read back can
// be used to make a like surface.
DDPIXELFORMAT describe(OverlayFormat f) {
  DDPIXELFORMAT pf{};
  pf.dwSize = sizeof(pf);
  pf.dwRGBBitCount = 16;
  switch (f) {
    case OverlayFormat::Rgb555:
      pf.dwFlags = DDPF_RGB, pf.dwRBitMask = 0x7C00, pf.dwGBitMask = 0x03E0, pf.dwBBitMask = 0x001F;
      break;
    case OverlayFormat::Rgb565:
      pf.dwFlags = DDPF_RGB, pf.dwRBitMask = 0xF800, pf.dwGBitMask = 0x07E0, pf.dwBBitMask = 0x001F;
      break;
    case OverlayFormat::Uyvy:
      pf.dwFlags = DDPF_FOURCC, pf.dwFourCC = MAKEFOURCC('U', 'Y', 'V', 'Y');
      break;
    case OverlayFormat::Yuy2:
      pf.dwFlags = DDPF_FOURCC, pf.dwFourCC = MAKEFOURCC('Y', 'U', 'Y', '2');
      break;
  }
  return pf;
}

zel::proto::Rect wire(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// The last error keeps the board's own code, while the result tells only a broken pipe, reported
// as a lost surface, from the rest.
HRESULT boardResult(const BoardReply& reply) {
  if (reply.error == 0) return DD_OK;
  SetLastError(reply.error);
  return reply.error == ERROR_BROKEN_PIPE ? DDERR_SURFACELOST : DDERR_GENERIC;
}

}  // namespace

BoardSurface::BoardSurface() : m_caps(DDSCAPS_PRIMARYSURFACE | DDSCAPS_VISIBLE) {}

BoardSurface::BoardSurface(OverlayFormat format, int width, int height, DWORD caps, uint32_t plane)
    : m_format(format), m_width(width), m_height(height), m_pitch(width * 2), m_caps(caps), m_plane(plane) {
  // Black in every format: zero for RGB, Y 0 with neutral colour for YUV.
  m_pixels.assign(static_cast<size_t>(m_pitch) * height, 0);
  if (isYuv()) {
    // UYVY stores U, Y, V, Y, so its colour bytes are 0, 2, 4 and so on; YUY2 starts with Y, so
    // they are 1, 3, 5.
    const size_t chroma = m_format == OverlayFormat::Uyvy ? 0 : 1;
    for (size_t i = chroma; i < m_pixels.size(); i += 2) m_pixels[i] = 128;
  }
}

BoardSurface::~BoardSurface() {
  // The DC goes first, since it draws into m_shadow, which is destroyed with this object.
  // Releasing m_next then carries the clean-up down the chain.
  if (m_dc) gdi::destroySurfaceDC(m_dc);
  if (m_next) m_next->Release();
  if (m_plane)
    if (Connection* c = Connection::tryGet()) tell<zel::proto::overlay::Destroy>(*c, {m_plane});
}

HRESULT BoardSurface::QueryInterface(REFIID, void** out) {
  if (out) *out = nullptr;
  return DDERR_NOINTERFACE;
}

ULONG BoardSurface::AddRef() { return ++m_refs; }

ULONG BoardSurface::Release() {
  const ULONG left = --m_refs;
  if (left == 0) delete this;
  return left;
}

HRESULT BoardSurface::GetSurfaceDesc(LPDDSURFACEDESC desc) {
  if (!desc) return DDERR_INVALIDPARAMS;
  *desc = {};
  desc->dwSize = sizeof(*desc);
  desc->dwFlags = DDSD_CAPS;
  desc->ddsCaps.dwCaps = m_caps;
  // A primary surface reports only its capabilities; the size, pitch and format flags stay clear.
  if (isPrimary()) return DD_OK;
  desc->dwFlags |= DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
  desc->dwWidth = static_cast<DWORD>(m_width);
  desc->dwHeight = static_cast<DWORD>(m_height);
  desc->lPitch = m_pitch;
  desc->ddpfPixelFormat = describe(m_format);
  return DD_OK;
}

// The rectangle is not used: the whole surface is locked and lpSurface points at its first pixel,
// with lPitch as the step from row to row.
HRESULT BoardSurface::Lock(LPRECT, LPDDSURFACEDESC desc, DWORD, HANDLE) {
  if (!desc) return DDERR_INVALIDPARAMS;
  if (isPrimary()) return DDERR_UNSUPPORTED;
  // The two ways of drawing exclude each other, because ReleaseDC writes the shadow over all of
  // m_pixels and would wipe out what was drawn through a lock.
  if (m_locked || m_dc) return DDERR_SURFACEBUSY;
  GetSurfaceDesc(desc);
  desc->dwFlags |= DDSD_LPSURFACE;
  desc->lpSurface = m_pixels.data();
  m_locked = true;
  return DD_OK;
}

HRESULT BoardSurface::Unlock(LPVOID) {
  if (!m_locked) return DDERR_NOTLOCKED;
  // Cleared before sending, so the surface is unlocked even when the send fails and its error is
  // returned.
  m_locked = false;
  return sendPixels();
}

HRESULT BoardSurface::GetDC(HDC* out) {
  if (!out) return DDERR_INVALIDPARAMS;
  // Drawing needs RGB pixels, so YUV surfaces can be filled only through Lock.
  if (isPrimary() || isYuv()) return DDERR_CANTCREATEDC;
  if (m_locked || m_dc) return DDERR_SURFACEBUSY;
  const Rgb16 layout = m_format == OverlayFormat::Rgb555 ? Rgb16::R555 : Rgb16::R565;
  m_shadow.resize(static_cast<size_t>(m_width) * m_height);
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x) {
      uint16_t v;
      // The buffer is counted in bytes and the shadow in pixels: at width 320, pixel (3, 2) is
      // read from byte 2 * 640 + 6 = 1286 and stored at index 643.
      std::memcpy(&v, m_pixels.data() + static_cast<size_t>(y) * m_pitch + 2 * x, 2);
      m_shadow[static_cast<size_t>(y) * m_width + x] = unpackRgb16(layout, v);
    }
  m_dc = gdi::createSurfaceDC({m_shadow.data(), m_width, m_height, m_width}, RECT{0, 0, m_width, m_height}, {0, 0});
  if (!m_dc) return DDERR_CANTCREATEDC;
  *out = m_dc;
  return DD_OK;
}

HRESULT BoardSurface::ReleaseDC(HDC hdc) {
  // Only the DC that GetDC handed out is taken; a second release finds m_dc null and fails.
  if (!m_dc || hdc != m_dc) return DDERR_NODC;
  gdi::destroySurfaceDC(m_dc);
  m_dc = nullptr;
  const Rgb16 layout = m_format == OverlayFormat::Rgb555 ? Rgb16::R555 : Rgb16::R565;
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x) {
      const uint16_t v = packRgb16(layout, m_shadow[static_cast<size_t>(y) * m_width + x]);
      std::memcpy(m_pixels.data() + static_cast<size_t>(y) * m_pitch + 2 * x, &v, 2);
    }
  m_shadow.clear();
  return sendPixels();
}

// The capabilities asked for are not looked at: the next surface in the chain is returned, with a
// reference the caller must release.
HRESULT BoardSurface::GetAttachedSurface(LPDDSCAPS, IDirectDrawSurface** out) {
  if (!out) return DDERR_INVALIDPARAMS;
  if (!m_next) return DDERR_NOTFOUND;
  m_next->AddRef();
  *out = m_next;
  return DD_OK;
}

HRESULT BoardSurface::UpdateOverlay(LPRECT srcRect, IDirectDrawSurface* dest, LPRECT destRect, DWORD flags,
                                    LPDDOVERLAYFX fx) {
  if (!(m_caps & DDSCAPS_OVERLAY)) return DDERR_NOTAOVERLAYSURFACE;
  // Back buffers keep the overlay capability but have no plane, so they pass the test above and
  // are refused here.
  if (!m_plane) return DDERR_UNSUPPORTED;
  // A null destination, or a surface of another class, casts to null and is refused together with
  // non-primary ones.
  auto* screen = dynamic_cast<BoardSurface*>(dest);
  if (!screen || !screen->isPrimary()) return DDERR_INVALIDPARAMS;
  const bool show = flags & DDOVER_SHOW;
  // Exactly one of show and hide must be given; with both or neither the two sides are equal.
  if (show == bool(flags & DDOVER_HIDE)) return DDERR_INVALIDPARAMS;
  RECT source{0, 0, m_width, m_height};
  if (srcRect) source = *srcRect;
  // Without a destination rectangle the picture keeps the source's size and coordinates, so it is
  // not stretched.
  RECT target = source;
  if (destRect) target = *destRect;
  // A colour key needs the show flag, the override flag and fx together; a hide request carries
  // none.
  const bool key = show && (flags & DDOVER_KEYSRCOVERRIDE) && fx;
  // The key is a colour of the picture; the board compares it after converting the plane.
  const uint32_t keyColour = key ? fx->dckSrcColorkey.dwColorSpaceLowValue & 0x00FFFFFFu : 0;
  Connection* c = Connection::get();
  if (!c) return DDERR_NOTINITIALIZED;
  zel::proto::overlay::Update::Request r{m_plane, show, wire(source), wire(target), key, keyColour};
  return boardResult(c->call(zel::proto::overlay::Update::id, zel::proto::encode(r)));
}

HRESULT BoardSurface::sendPixels() {
  // Success, not an error: ending a drawing access on a surface without a plane just leaves the
  // result in m_pixels.
  if (!m_plane) return DD_OK;
  Connection* c = Connection::get();
  if (!c) return DDERR_NOTINITIALIZED;
  // Each send carries the full buffer however little was drawn: 320 by 240 pixels make 640 * 240 =
  // 153600 bytes.
  zel::proto::overlay::Pixels::Request r{m_plane, m_pitch, m_pixels};
  return boardResult(c->call(zel::proto::overlay::Pixels::id, zel::proto::encode(r)));
}

}  // namespace ce::ddraw
