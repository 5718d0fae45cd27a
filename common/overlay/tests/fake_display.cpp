/*
 * Plays DirectDraw in memory, so tests can see what the overlay code asks for and draws.
 * FakeDisplay hands out a FakeDirectDraw, which makes FakeSurfaces; both record calls in the
 * display, and its settings decide what is refused. An overlay surface shares its SurfaceMemory
 * with the display, so the contents can be read after the surface is released. That memory has two
 * forms, raw bytes for Lock and a 32-bit bitmap for GDI, copied from one to the other on demand,
 * with m_newer telling which is ahead.
 */
#include "fake_display.h"

#include <algorithm>
#include <cstring>

namespace overlay_test {

namespace {

// What a new surface holds: a value no conversion produces, so untouched bytes show.
constexpr uint8_t kUntouched = 0xEE;

bool isYuv(Format f) { return f == Format::Uyvy || f == Format::Yuy2; }

// Recognises the four formats by code or by exact bit masks. Anything else gives no value, which
// CreateSurface answers with an invalid pixel format.
std::optional<Format> formatOf(const DDPIXELFORMAT& pf) {
  if (pf.dwFlags & DDPF_FOURCC) {
    if (pf.dwFourCC == MAKEFOURCC('U', 'Y', 'V', 'Y')) return Format::Uyvy;
    if (pf.dwFourCC == MAKEFOURCC('Y', 'U', 'Y', '2')) return Format::Yuy2;
    return std::nullopt;
  }
  if ((pf.dwFlags & DDPF_RGB) && pf.dwRGBBitCount == 16 && pf.dwBBitMask == 0x001F) {
    if (pf.dwRBitMask == 0x7C00 && pf.dwGBitMask == 0x03E0) return Format::Rgb555;
    if (pf.dwRBitMask == 0xF800 && pf.dwGBitMask == 0x07E0) return Format::Rgb565;
  }
  return std::nullopt;
}

// The reverse of formatOf: a description made here is recognised there as the same format.
DDPIXELFORMAT describe(Format f) {
  DDPIXELFORMAT pf{};
  pf.dwSize = sizeof(pf);
  pf.dwRGBBitCount = 16;
  switch (f) {
    case Format::Rgb555:
      pf.dwFlags = DDPF_RGB, pf.dwRBitMask = 0x7C00, pf.dwGBitMask = 0x03E0, pf.dwBBitMask = 0x1F;
      break;
    case Format::Rgb565:
      pf.dwFlags = DDPF_RGB, pf.dwRBitMask = 0xF800, pf.dwGBitMask = 0x07E0, pf.dwBBitMask = 0x1F;
      break;
    case Format::Uyvy:
      pf.dwFlags = DDPF_FOURCC, pf.dwFourCC = MAKEFOURCC('U', 'Y', 'V', 'Y');
      break;
    case Format::Yuy2:
      pf.dwFlags = DDPF_FOURCC, pf.dwFourCC = MAKEFOURCC('Y', 'U', 'Y', '2');
      break;
  }
  return pf;
}

// Keeps the high bits of each channel. RGB(255, 128, 8) becomes 31, 16, 1 in 555, which is 0x7E01,
// and 31, 32, 1 in 565, which is 0xFC01.
uint16_t pack(Format f, COLORREF c) {
  const unsigned r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  if (f == Format::Rgb555) return static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
  return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
}

// Gives 0x00RRGGBB, the layout of a 32-bit DIB and not of a COLORREF. The bits lost in packing
// come back as zeros: 0x7E01 in 555 gives 0xF88008.
uint32_t unpack(Format f, uint16_t v) {
  unsigned r, g, b;
  if (f == Format::Rgb555)
    r = (v >> 10 & 0x1F) << 3, g = (v >> 5 & 0x1F) << 3, b = (v & 0x1F) << 3;
  else
    r = (v >> 11 & 0x1F) << 3, g = (v >> 5 & 0x3F) << 2, b = (v & 0x1F) << 3;
  return r << 16 | g << 8 | b;
}

}  // namespace

// The 32-bit pixels of memories that are gone, for the next memory of the same size:
// every picture shown gets a new surface, and making its pixels anew would cost more
// than drawing the picture. Never more than the most memories alive at once.
class SparePixels {
 public:
  struct Pixels {
    int width = 0;
    int height = 0;
    HBITMAP bitmap = nullptr;
    uint32_t* bits = nullptr;
  };
  SparePixels() = default;
  SparePixels(const SparePixels&) = delete;
  SparePixels& operator=(const SparePixels&) = delete;
  // Deletes the spare bitmaps only; one that was taken belongs to its memory until it is given
  // back.
  ~SparePixels() {
    for (const Pixels& p : m_spare) DeleteObject(p.bitmap);
  }
  void give(const Pixels& p) { m_spare.push_back(p); }
  // The size must match exactly. The entry is removed from the list, so two memories never draw
  // into the same bitmap.
  std::optional<Pixels> take(int width, int height) {
    auto it = std::find_if(m_spare.begin(), m_spare.end(),
                           [&](const Pixels& p) { return p.width == width && p.height == height; });
    if (it == m_spare.end()) return std::nullopt;
    Pixels p = *it;
    m_spare.erase(it);
    return p;
  }

 private:
  std::vector<Pixels> m_spare;
};

namespace {

// Reference counting for the fakes. An object starts with one reference, owned by whoever asked
// for it, and deletes itself when the last one goes. The display's liveObjects follows
// construction and destruction, which lets tests detect leaks.
template <class Base>
class Counted : public Base {
 public:
  explicit Counted(FakeDisplay& display) : m_display(display) { ++m_display.liveObjects; }
  virtual ~Counted() { --m_display.liveObjects; }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }

 protected:
  FakeDisplay& m_display;
  ULONG m_refs = 1;
};

// A surface with or without memory: the primary has none, so it can be neither locked nor drawn
// on. Overlays in a chain are linked through m_next.
class FakeSurface : public Counted<IDirectDrawSurface> {
 public:
  FakeSurface(FakeDisplay& display, DWORD caps, std::shared_ptr<SurfaceMemory> memory)
      : Counted(display), m_caps(caps), m_memory(std::move(memory)) {}
  ~FakeSurface() override {
    // Releasing the front surface passes down the chain, each one dropping its hold on the next.
    if (m_next) m_next->Release();
  }
  void attach(FakeSurface* next) { m_next = next; }  // holds one reference

  HRESULT QueryInterface(REFIID, void**) override { return DDERR_NOINTERFACE; }
  HRESULT GetSurfaceDesc(LPDDSURFACEDESC desc) override {
    if (!desc) return DDERR_INVALIDPARAMS;
    *desc = {};
    desc->dwSize = sizeof(*desc);
    desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->ddsCaps.dwCaps = m_caps;
    if (m_memory) {
      desc->dwWidth = static_cast<DWORD>(m_memory->width);
      desc->dwHeight = static_cast<DWORD>(m_memory->height);
      desc->lPitch = m_memory->pitch;
      desc->ddpfPixelFormat = describe(m_memory->format);
    }
    return DD_OK;
  }
  HRESULT Lock(LPRECT, LPDDSURFACEDESC desc, DWORD, HANDLE) override {
    // Refuses a second lock before the first is undone, so a missing Unlock shows up as a failure.
    if (!m_memory || m_locked) return DDERR_SURFACEBUSY;
    // Counts down: with lockFailures at 2, the next two locks fail and the third goes through.
    if (m_display.settings.lockFailures > 0) {
      --m_display.settings.lockFailures;
      return DDERR_SURFACEBUSY;
    }
    GetSurfaceDesc(desc);
    // Set after GetSurfaceDesc, which clears the whole description first.
    desc->lpSurface = m_memory->lockBytes();
    m_locked = true;
    return DD_OK;
  }
  HRESULT Unlock(LPVOID) override {
    if (!m_locked) return DDERR_NOTLOCKED;
    m_locked = false;
    // A finished lock counts as one picture load, as does a released DC below.
    ++m_memory->pictureLoads;
    return DD_OK;
  }
  HRESULT GetDC(HDC* out) override {
    // YUV surfaces give no DC, so they have to be filled through Lock. A second DC is refused
    // until the first is released.
    if (m_display.settings.failGetDC || !m_memory || isYuv(m_memory->format) || m_dc) return DDERR_CANTCREATEDC;
    HBITMAP pixels = m_memory->pixelsToDraw();
    if (!pixels) return DDERR_OUTOFMEMORY;
    m_dc = CreateCompatibleDC(nullptr);
    m_old = SelectObject(m_dc, pixels);
    *out = m_dc;
    return DD_OK;
  }
  HRESULT ReleaseDC(HDC hdc) override {
    if (!m_dc || hdc != m_dc) return DDERR_NODC;
    // The bitmap stays with the memory for later drawing, so it is deselected before the DC goes.
    SelectObject(m_dc, m_old);
    DeleteDC(m_dc);
    m_dc = nullptr;
    m_memory->drawn();
    ++m_memory->pictureLoads;
    return DD_OK;
  }
  HRESULT GetAttachedSurface(LPDDSCAPS, IDirectDrawSurface** out) override {
    if (!m_next) return DDERR_NOTFOUND;
    // The caller gets a reference of its own and has to release it; the chain keeps its own.
    m_next->AddRef();
    *out = m_next;
    return DD_OK;
  }
  HRESULT UpdateOverlay(LPRECT src, IDirectDrawSurface* dest, LPRECT destRect, DWORD flags, LPDDOVERLAYFX fx) override {
    OverlayUpdate u;
    // Copies the rectangles, since the caller's may be locals that are gone when the test looks.
    if (src) u.source = *src;
    if (destRect) u.dest = *destRect;
    u.flags = flags;
    if (fx && (flags & DDOVER_KEYSRCOVERRIDE)) u.sourceKey = fx->dckSrcColorkey;
    // A null destination gives a null cast, and overPrimary is then false.
    auto* target = dynamic_cast<FakeSurface*>(dest);
    u.overPrimary = target && (target->m_caps & DDSCAPS_PRIMARYSURFACE);
    // Recorded before the result is decided, so failed updates can be inspected too.
    m_display.updates.push_back(u);
    if (!(m_caps & DDSCAPS_OVERLAY)) return DDERR_NOTAOVERLAYSURFACE;
    // The setting affects showing only; the hide during clean-up still succeeds.
    return m_display.settings.failUpdate && (flags & DDOVER_SHOW) ? DDERR_GENERIC : DD_OK;
  }

 private:
  DWORD m_caps;
  std::shared_ptr<SurfaceMemory> m_memory;
  FakeSurface* m_next = nullptr;
  bool m_locked = false;
  HDC m_dc = nullptr;
  HGDIOBJ m_old = nullptr;
};

// The display object. It serves both interface versions itself and grants or refuses surfaces
// according to the settings.
class FakeDirectDraw : public Counted<IDirectDraw> {
 public:
  using Counted::Counted;

  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (m_display.settings.failQuery || !IsEqualIID(iid, IID_IDirectDraw2)) return DDERR_NOINTERFACE;
    // The same object with one more reference, so liveObjects does not rise with the query.
    AddRef();
    *out = static_cast<IDirectDraw*>(this);
    return DD_OK;
  }
  HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags) override {
    m_display.cooperativeWindow = hwnd;
    m_display.cooperativeFlags = flags;
    return DD_OK;
  }
  HRESULT CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* out, IUnknown*) override {
    // The primary goes into fields of its own and stays out of overlayRequests, which lists
    // overlay attempts alone.
    if (desc->ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE) {
      m_display.primaryRequestFlags = desc->dwFlags;
      m_display.primaryRequestCaps = desc->ddsCaps.dwCaps;
      if (m_display.settings.failPrimary) return DDERR_GENERIC;
      *out = new FakeSurface(m_display, desc->ddsCaps.dwCaps, nullptr);
      return DD_OK;
    }
    SurfaceRequest r;
    r.caps = desc->ddsCaps.dwCaps;
    // The count and the format are taken from the description only if their flags are set, so a
    // forgotten flag becomes visible.
    r.backBuffers = (desc->dwFlags & DDSD_BACKBUFFERCOUNT) ? desc->dwBackBufferCount : 0;
    r.format = (desc->dwFlags & DDSD_PIXELFORMAT) ? formatOf(desc->ddpfPixelFormat) : std::nullopt;
    r.width = desc->dwWidth;
    r.height = desc->dwHeight;
    // Recorded ahead of the checks, so the list shows refused attempts in their order as well.
    m_display.overlayRequests.push_back(r);
    // Any one of the flip bit, the complex bit or a back buffer count makes the request a chain.
    const bool chain = (r.caps & (DDSCAPS_FLIP | DDSCAPS_COMPLEX)) || r.backBuffers > 0;
    if (!(r.caps & DDSCAPS_OVERLAY) || !r.format || !m_display.settings.formats.count(*r.format))
      return DDERR_INVALIDPIXELFORMAT;
    if (chain && !m_display.settings.flippingChains) return DDERR_INVALIDCAPS;
    if (r.width == 0 || r.height == 0) return DDERR_INVALIDPARAMS;
    auto front = makeSurface(r, r.caps);
    FakeSurface* last = front;
    for (DWORD n = 0; n < r.backBuffers; ++n) {
      FakeSurface* back = makeSurface(r, (r.caps & ~DDSCAPS_COMPLEX) | DDSCAPS_BACKBUFFER);
      // The new buffer's first reference passes to its predecessor, so the caller owns just the
      // front.
      last->attach(back);
      last = back;
    }
    // makeSurface has just appended the front and then its back buffers. With 3 entries and 2 back
    // buffers the index is 3 - 1 - 2 = 0, the front.
    m_display.frontOverlays.push_back(m_display.overlays[m_display.overlays.size() - 1 - r.backBuffers]);
    *out = front;
    return DD_OK;
  }
  HRESULT GetCaps(LPDDCAPS caps, LPDDCAPS) override {
    // The caller's size survives the clearing of the structure.
    DWORD size = caps->dwSize;
    *caps = {};
    caps->dwSize = size;
    const DisplaySettings& s = m_display.settings;
    if (s.overlays) caps->dwCaps |= DDCAPS_OVERLAY;
    if (s.alignSizeSrc) caps->dwCaps |= DDCAPS_ALIGNSIZESRC;
    if (s.alignSizeDest) caps->dwCaps |= DDCAPS_ALIGNSIZEDEST;
    caps->dwAlignSizeSrc = s.alignSizeSrc;
    caps->dwAlignSizeDest = s.alignSizeDest;
    if (s.sourceColourKey) caps->dwCKeyCaps |= DDCKEYCAPS_SRCOVERLAY;
    caps->dwMaxVisibleOverlays = 1;
    return DD_OK;
  }

 private:
  FakeSurface* makeSurface(const SurfaceRequest& r, DWORD caps) {
    const int width = static_cast<int>(r.width);
    // Made on first use and shared with each memory, so a memory can still hand back its bitmap if
    // the display goes first.
    if (!m_display.sparePixels) m_display.sparePixels = std::make_shared<SparePixels>();
    auto memory =
        std::make_shared<SurfaceMemory>(*r.format, width, static_cast<int>(r.height),
                                        2 * width + m_display.settings.extraPitchBytes, m_display.sparePixels);
    // The display keeps a share of the memory, which lets tests read the picture after the surface
    // has been released.
    m_display.overlays.push_back(memory);
    return new FakeSurface(m_display, caps, std::move(memory));
  }
};

}  // namespace

SurfaceMemory::SurfaceMemory(Format format, int width, int height, int pitch, std::shared_ptr<SparePixels> spare)
    : format(format), width(width), height(height), pitch(pitch), m_spare(std::move(spare)) {}

SurfaceMemory::~SurfaceMemory() {
  // The bitmap is passed on instead of deleted; a memory that was never drawn on has none.
  if (m_pixels) m_spare->give({width, height, m_pixels, m_bits});
}

// Meant for the two RGB formats: unpack reads whatever is not 555 as 565. The coordinates are not
// checked.
uint32_t SurfaceMemory::rgbAt(int x, int y) const {
  uint16_t v;
  std::memcpy(&v, line(y) + 2 * x, 2);
  return unpack(format, v);
}

const uint8_t* SurfaceMemory::line(int y) const {
  // Brings over anything drawn through a DC, so callers see the latest picture.
  currentBytes();
  return m_bytes.data() + static_cast<size_t>(y) * pitch;
}

uint8_t* SurfaceMemory::lockBytes() {
  currentBytes();
  // The caller may write through the pointer at any time during the lock, so the bytes count as
  // newer from now on and the quick fill for untouched ones no longer applies.
  m_newer = Newer::Bytes;
  m_bytesUntouched = false;
  return m_bytes.data();
}

// Returns the bitmap with the surface's current contents, or null if none can be made. A spare one
// of the same size is preferred to a new one.
HBITMAP SurfaceMemory::pixelsToDraw() {
  if (!m_pixels) {
    if (auto p = m_spare->take(width, height)) {
      m_pixels = p->bitmap;
      m_bits = p->bits;
    }
  }
  if (!m_pixels) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // Negative for a top-down bitmap: row 0 comes first, in the same order as the byte lines, so
    // both copies can run straight through.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_pixels = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_bits = static_cast<uint32_t*>(bits);
    if (!m_pixels) return nullptr;
  }
  // The bitmap is already current here, and copying older bytes over it would lose what was drawn.
  if (m_newer != Newer::Bytes) return m_pixels;
  // Every pixel is written: spare ones hold an earlier picture.
  uint32_t* to = m_bits;
  if (m_bytesUntouched) {
    // A new surface for every picture shown: its starting value, without reading it.
    std::fill(to, to + static_cast<size_t>(width) * height, unpack(format, kUntouched << 8 | kUntouched));
  } else {
    for (int y = 0; y < height; ++y) {
      const uint8_t* from = m_bytes.data() + static_cast<size_t>(y) * pitch;
      for (int x = 0; x < width; ++x) {
        uint16_t v;
        // memcpy because an odd pitch can leave a 16-bit pixel at an odd address.
        std::memcpy(&v, from + 2 * x, 2);
        *to++ = unpack(format, v);
      }
    }
  }
  // Both forms now agree, so neither has to be copied until one is written again.
  m_newer = Newer::Neither;
  return m_pixels;
}

void SurfaceMemory::currentBytes() const {
  // The bytes are allocated on first need. Line padding is not covered by the copy below and keeps
  // the starting value, so writes past the picture's width can be noticed.
  if (m_bytes.empty()) m_bytes.assign(static_cast<size_t>(pitch) * height, kUntouched);
  if (m_newer != Newer::Pixels) return;
  const uint32_t* from = m_bits;
  for (int y = 0; y < height; ++y) {
    uint8_t* to = m_bytes.data() + static_cast<size_t>(y) * pitch;
    for (int x = 0; x < width; ++x, ++from) {
      // Goes through RGB because the bitmap holds red in the high byte, while pack expects a
      // COLORREF with red in the low one.
      const uint16_t v = pack(format, RGB(*from >> 16 & 0xFF, *from >> 8 & 0xFF, *from & 0xFF));
      std::memcpy(to + 2 * x, &v, 2);
    }
  }
  m_newer = Newer::Neither;
}

HRESULT FakeDisplay::Create(LPDIRECTDRAW* out) {
  // Counts failed attempts too, since it comes before the check.
  ++created;
  if (settings.failCreate) return DDERR_GENERIC;
  *out = new FakeDirectDraw(*this);
  return DD_OK;
}

}  // namespace overlay_test
