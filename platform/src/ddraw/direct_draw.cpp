// The display object of the board's display controller: its capabilities come from
// the board, and each overlay surface it makes is a plane there.
#include <atomic>
#include <optional>

#include "ce/ddraw.h"
#include "ce/errors.h"
#include "core/connection.h"
#include "ddraw/overlay_surface.h"
#include "proto/overlay_ops.h"

namespace ce::ddraw {

namespace {

namespace ops = zel::proto::overlay;

// The bit goes to the board in the create request; the format tells the local surfaces how their
// pixels are laid out.
struct FormatChoice {
  OverlayFormat format;
  uint32_t bit;
};

// A FOURCC format is settled by its code alone; the masks count only for 16-bit RGB. Green tells
// the two layouts apart, five bits in 0x03E0 and six in 0x07E0, and a mixed pair such as 0xF800
// with 0x03E0 matches neither.
std::optional<FormatChoice> formatOf(const DDPIXELFORMAT& pf) {
  if (pf.dwFlags & DDPF_FOURCC) {
    if (pf.dwFourCC == MAKEFOURCC('U', 'Y', 'V', 'Y')) return FormatChoice{OverlayFormat::Uyvy, ops::kUyvy};
    if (pf.dwFourCC == MAKEFOURCC('Y', 'U', 'Y', '2')) return FormatChoice{OverlayFormat::Yuy2, ops::kYuy2};
    return std::nullopt;
  }
  if (!(pf.dwFlags & DDPF_RGB) || pf.dwRGBBitCount != 16 || pf.dwBBitMask != 0x001F) return std::nullopt;
  if (pf.dwRBitMask == 0x7C00 && pf.dwGBitMask == 0x03E0) return FormatChoice{OverlayFormat::Rgb555, ops::kRgb555};
  if (pf.dwRBitMask == 0xF800 && pf.dwGBitMask == 0x07E0) return FormatChoice{OverlayFormat::Rgb565, ops::kRgb565};
  return std::nullopt;
}

HRESULT failed(DWORD error, HRESULT result) {
  SetLastError(error);
  return result;
}

// Counts its own references and deletes itself at the last Release; the private destructor keeps
// other code from deleting it or placing it on the stack.
class BoardDirectDraw final : public IDirectDraw {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (!IsEqualIID(iid, IID_IDirectDraw2)) return DDERR_NOINTERFACE;
    AddRef();
    *out = static_cast<IDirectDraw*>(this);
    return DD_OK;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    // The result is kept in a local because m_refs is gone once the object is deleted.
    const ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }

  HRESULT SetCooperativeLevel(HWND, DWORD flags) override {
    // Only the shared mode exists: the screen belongs to the window manager.
    if (flags != DDSCL_NORMAL) return failed(ERROR_NOT_SUPPORTED, DDERR_UNSUPPORTED);
    m_cooperative = true;
    return DD_OK;
  }

  // Makes either a primary surface, which needs no call to the board, or an overlay: one plane on
  // the board for the front surface, with local back buffers linked behind it. The description is
  // checked in full before the board is asked, so a refused one leaves no plane there.
  HRESULT CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* out, IUnknown* outer) override {
    if (!desc || !out || outer || !(desc->dwFlags & DDSD_CAPS)) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    // SetCooperativeLevel must have succeeded first, for the primary surface too.
    if (!m_cooperative) return DDERR_NOCOOPERATIVELEVELSET;
    const DWORD caps = desc->ddsCaps.dwCaps;
    if (caps & DDSCAPS_PRIMARYSURFACE) {
      *out = new BoardSurface();
      return DD_OK;
    }
    if (!(caps & DDSCAPS_OVERLAY)) return DDERR_INVALIDCAPS;
    if (!(desc->dwFlags & DDSD_WIDTH) || !(desc->dwFlags & DDSD_HEIGHT) || desc->dwWidth == 0 || desc->dwHeight == 0)
      return DDERR_INVALIDPARAMS;
    if (!(desc->dwFlags & DDSD_PIXELFORMAT)) return DDERR_INVALIDPIXELFORMAT;
    std::optional<FormatChoice> format = formatOf(desc->ddpfPixelFormat);
    if (!format) return DDERR_INVALIDPIXELFORMAT;
    // The count field means something only when its flag is set; without the flag it may hold
    // anything.
    const DWORD backBuffers = (desc->dwFlags & DDSD_BACKBUFFERCOUNT) ? desc->dwBackBufferCount : 0;
    if (backBuffers > 0 && !((caps & DDSCAPS_FLIP) && (caps & DDSCAPS_COMPLEX))) return DDERR_INVALIDCAPS;

    Connection* c = Connection::get();
    if (!c) return DDERR_NOTINITIALIZED;
    const int width = static_cast<int>(desc->dwWidth), height = static_cast<int>(desc->dwHeight);
    BoardReply reply = c->call(ops::Create::id, zel::proto::encode(ops::Create::Request{format->bit, width, height}));
    // Not supported is taken to mean the pixel format; other errors of the call are reported as a
    // lack of video memory.
    if (reply.error == ERROR_NOT_SUPPORTED) return failed(reply.error, DDERR_INVALIDPIXELFORMAT);
    if (reply.error) return failed(reply.error, DDERR_OUTOFVIDEOMEMORY);
    ops::Create::Reply created;
    zel::proto::Reader r = reply.fields();
    if (!zel::proto::decode(r, created)) return failed(ERROR_INVALID_DATA, DDERR_GENERIC);
    const uint32_t plane = created.plane;

    auto* front = new BoardSurface(format->format, width, height, caps | DDSCAPS_FRONTBUFFER, plane);
    BoardSurface* last = front;
    // Each new buffer hangs on the one before, so a count of 2 gives front, back, back, and the
    // last is not linked to the front again. The back buffers get plane 0, which keeps them from
    // sending pixels to the board.
    for (DWORD n = 0; n < backBuffers; ++n) {
      auto* back = new BoardSurface(format->format, width, height,
                                    (caps & ~(DDSCAPS_COMPLEX | DDSCAPS_FRONTBUFFER)) | DDSCAPS_BACKBUFFER, 0);
      last->attach(back);
      last = back;
    }
    *out = front;
    return DD_OK;
  }

  // One of the two structures may be null, but not both. The driver structure is written only
  // after a good reply, so a failed call leaves it as it was, while the emulation one has been
  // cleared by then.
  HRESULT GetCaps(LPDDCAPS driverCaps, LPDDCAPS emulationCaps) override {
    if (!driverCaps && !emulationCaps) return DDERR_INVALIDPARAMS;
    if (emulationCaps) {
      // Nothing is emulated.
      const DWORD size = emulationCaps->dwSize;
      *emulationCaps = {};
      emulationCaps->dwSize = size;
    }
    if (!driverCaps) return DD_OK;
    Connection* c = Connection::get();
    if (!c) return DDERR_NOTINITIALIZED;
    BoardReply reply = c->call(ops::Caps::id, zel::proto::Writer{});
    if (reply.error) return failed(reply.error, DDERR_GENERIC);
    ops::Caps::Reply caps;
    zel::proto::Reader r = reply.fields();
    if (!zel::proto::decode(r, caps)) return failed(ERROR_INVALID_DATA, DDERR_GENERIC);
    const uint32_t formats = caps.formats, alignSrc = caps.alignSizeSrc, alignDest = caps.alignSizeDest;
    const bool colourKey = caps.sourceColourKey;
    // dwSize belongs to the caller, so it is saved across the clearing and put back.
    const DWORD size = driverCaps->dwSize;
    *driverCaps = {};
    driverCaps->dwSize = size;
    // A board that lists no formats has no overlays to offer: neither capability is set, and the
    // visible count below is 0 instead of 8.
    if (formats) driverCaps->dwCaps |= DDCAPS_OVERLAY | DDCAPS_OVERLAYSTRETCH;
    if (alignSrc) driverCaps->dwCaps |= DDCAPS_ALIGNSIZESRC;
    if (alignDest) driverCaps->dwCaps |= DDCAPS_ALIGNSIZEDEST;
    if (colourKey) {
      driverCaps->dwCaps |= DDCAPS_COLORKEY;
      driverCaps->dwCKeyCaps |= DDCKEYCAPS_SRCOVERLAY;
    }
    driverCaps->dwAlignSizeSrc = alignSrc;
    driverCaps->dwAlignSizeDest = alignDest;
    driverCaps->dwMaxVisibleOverlays = formats ? 8 : 0;
    return DD_OK;
  }

 private:
  ~BoardDirectDraw() = default;
  // Starts at one, the reference DirectDrawCreate hands to its caller.
  std::atomic<ULONG> m_refs{1};
  bool m_cooperative = false;
};

}  // namespace
}  // namespace ce::ddraw

HRESULT DirectDrawCreate(GUID* driver, LPDIRECTDRAW* out, IUnknown* outer) {
  // Only the default display can be asked for, and aggregation is refused.
  if (!out || outer || driver) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  // Checked here so that no object is made without a board; the methods that call the board still
  // check again.
  if (!ce::Connection::get()) return DDERR_NOTINITIALIZED;
  *out = new ce::ddraw::BoardDirectDraw();
  return DD_OK;
}
