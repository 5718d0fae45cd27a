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

// The memory of one surface, kept after the surface is gone. Drawing through a DC
// leaves its 32-bit pixels with the surface, to be drawn on again by the next DC; the
// bytes are packed from them only when they are read or locked.
struct SurfaceMemory {
  Format format = Format::Rgb555;
  int width = 0;
  int height = 0;
  int pitch = 0;
  int pictureLoads = 0;  // Unlocks and ReleaseDCs
  // 0x00RRGGBB of an RGB pixel.
  uint32_t rgbAt(int x, int y) const;
  const uint8_t* line(int y) const { return bytes().data() + static_cast<size_t>(y) * pitch; }
  const std::vector<uint8_t>& bytes() const;

  void fill(uint8_t value) { m_bytes.assign(static_cast<size_t>(pitch) * height, value); }
  // For a lock: the bytes as they stand, to be written.
  uint8_t* lockBytes();
  // Pixels of a DC, top-down width x height, that are newer than the bytes until read.
  void drawnInto(const uint32_t* pixels) { m_drawn = pixels; }

 private:
  mutable std::vector<uint8_t> m_bytes;
  mutable const uint32_t* m_drawn = nullptr;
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
};

}  // namespace overlay_test
