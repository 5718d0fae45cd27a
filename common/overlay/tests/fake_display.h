// A display controller for the overlay tests: offers the formats and capabilities it
// is told to, fails where it is told to, and records every request.
#pragma once
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "ce/ddraw.h"
#include "ce/gdi.h"

namespace overlay_test {

enum class Format { Rgb555, Rgb565, Uyvy, Yuy2 };

struct DisplaySettings {
  std::set<Format> formats{Format::Rgb555, Format::Rgb565, Format::Uyvy, Format::Yuy2};
  bool flippingChains = true;
  bool overlays = true;
  bool sourceColourKey = true;
  DWORD alignSizeSrc = 0;  // 0: no alignment needed
  DWORD alignSizeDest = 0;
  int extraPitchBytes = 0;  // beyond two bytes per pixel
  bool failCreate = false;
  bool failQuery = false;
  bool failPrimary = false;
  bool failUpdate = false;
  int lockFailures = 0;  // this many Lock calls fail first
  bool failGetDC = false;
};

struct SurfaceRequest {
  DWORD caps = 0;
  DWORD backBuffers = 0;
  std::optional<Format> format;  // none: not one of the four
  DWORD width = 0;
  DWORD height = 0;
};

struct OverlayUpdate {
  std::optional<RECT> source;
  std::optional<RECT> dest;
  DWORD flags = 0;
  std::optional<DDCOLORKEY> sourceKey;
  bool overPrimary = false;
};

class SparePixels;

// The memory of one surface, kept after the surface is gone. It holds the surface's
// bytes and the 32-bit pixels DCs draw into, which stay for the next DC; each form is
// converted from the other only when the other has changed and it is asked for.
class SurfaceMemory {
 public:
  SurfaceMemory(Format format, int width, int height, int pitch, std::shared_ptr<SparePixels> spare);
  ~SurfaceMemory();
  SurfaceMemory(const SurfaceMemory&) = delete;
  SurfaceMemory& operator=(const SurfaceMemory&) = delete;

  Format format;
  int width;
  int height;
  int pitch;
  int pictureLoads = 0;  // Unlocks and ReleaseDCs
  // 0x00RRGGBB of an RGB pixel.
  uint32_t rgbAt(int x, int y) const;
  const uint8_t* line(int y) const;

  // The bytes for a lock, which may write any of them.
  uint8_t* lockBytes();
  // A top-down 32-bit bitmap holding the surface's picture, for a DC; null without memory.
  HBITMAP pixelsToDraw();
  // The DC of pixelsToDraw is gone, after drawing.
  void drawn() {
    m_newer = Newer::Pixels;
    m_bytesUntouched = false;
  }

 private:
  enum class Newer { Bytes, Neither, Pixels };
  // The bytes, made at the first read and packed from the pixels where these are newer.
  void currentBytes() const;

  mutable std::vector<uint8_t> m_bytes;  // none until read: most are never read
  bool m_bytesUntouched = true;          // still the starting value
  std::shared_ptr<SparePixels> m_spare;
  HBITMAP m_pixels = nullptr;
  uint32_t* m_bits = nullptr;
  mutable Newer m_newer = Newer::Bytes;
};

class FakeDisplay {
 public:
  DisplaySettings settings;

  std::vector<SurfaceRequest> overlayRequests;
  std::vector<std::shared_ptr<SurfaceMemory>> overlays;  // every overlay surface made, back buffers too
  std::vector<OverlayUpdate> updates;
  int created = 0;
  int liveObjects = 0;
  HWND cooperativeWindow = reinterpret_cast<HWND>(1);
  DWORD cooperativeFlags = 0;
  DWORD primaryRequestFlags = 0;
  DWORD primaryRequestCaps = 0;

  HRESULT Create(LPDIRECTDRAW* out);
  // The front surface of the last overlay made.
  const SurfaceMemory& lastOverlay() const { return *frontOverlays.back(); }
  std::vector<std::shared_ptr<SurfaceMemory>> frontOverlays;
  std::shared_ptr<SparePixels> sparePixels;  // of memories that are gone
};

}  // namespace overlay_test
