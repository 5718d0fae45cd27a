/*
 * Takes an overlay from request to release. Show sets up DirectDraw and the primary surface,
 * checks that the driver has overlays, then has the overlay created and displayed. releaseAll is
 * the one way back to idle, shared by a failed Show, ClearScreen and the destructor.
 */
#include "overlay/overlay_state.h"

#include <utility>

#include "ce/ce.h"

namespace overlay {

OverlayState::OverlayState(HINSTANCE instance, OverlayServices services, OverlayPictures pictures)
    : m_hInstance(instance), m_services(std::move(services)), m_pictures(pictures) {}

OverlayState::~OverlayState() { releaseAll(); }

BOOL OverlayState::InitDirectDraw() {
  LPDIRECTDRAW first = nullptr;
  if (FAILED(m_services.createDirectDraw(&first)) || !first) return FALSE;
  ComPtr<IDirectDraw> created(first);
  void* queried = nullptr;
  if (FAILED(created->QueryInterface(IID_IDirectDraw2, &queried)) || !queried) return FALSE;
  m_pDirectDraw.reset(static_cast<IDirectDraw*>(queried));
  // The queried interface holds its own reference, so the first one can go before any surface is
  // made.
  created.reset();
  if (FAILED(m_pDirectDraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL))) return FALSE;
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  LPDIRECTDRAWSURFACE primary = nullptr;
  if (FAILED(m_pDirectDraw->CreateSurface(&desc, &primary, nullptr)) || !primary) return FALSE;
  m_pPrimary.reset(primary);
  return TRUE;
}

BOOL OverlayState::AreOverlaysSupported() {
  if (!m_pDirectDraw) return FALSE;
  DDCAPS caps{};
  caps.dwSize = sizeof(caps);
  if (FAILED(m_pDirectDraw->GetCaps(&caps, nullptr))) return FALSE;
  return (caps.dwCaps & DDCAPS_OVERLAY) != 0;
}

BOOL OverlayState::Show(int item, int pictureId, int width, int height) {
  if (m_bDisplayed) {
    OutputDebugString("already overlay display !\r\n");
    return FALSE;
  }
  const char* failure = nullptr;
  // The order matters: later steps use the objects that earlier ones stored, and the chain stops
  // at the first failure.
  if (!InitDirectDraw())
    failure = "InitDirectDraw Error !\r\n";
  else if (!AreOverlaysSupported())
    failure = "AreOverlaysSupported Error !\r\n";
  else if (!CreateOverlay(width, height, pictureId))
    failure = "CreateOverlay Error !\r\n";
  else if (!DisplayOverlay(width, height, item))
    failure = "DisplayOverlay Error !\r\n";
  if (failure) {
    OutputDebugString(failure);
    // A late failure leaves objects from the earlier steps behind; they go here, so the next Show
    // starts from nothing.
    releaseAll();
    return FALSE;
  }
  m_bDisplayed = true;
  return TRUE;
}

void OverlayState::ClearScreen() {
  if (m_bDisplayed) OutputDebugString("\n[RIDEVU] ClearScreen OSD!!! \n\n");
  releaseAll();
}

BOOL OverlayState::RedrawVolume() {
  if (m_pOverlay && LoadImageOntoSurfaceVolume(m_pOverlay.get())) return TRUE;
  OutputDebugString("LoadImageOntoSurfaceVolume error !\r\n");
  return FALSE;
}

void OverlayState::releaseAll() {
  // Hiding needs both surfaces, so it comes before the resets; the surfaces then go before the
  // object that made them.
  if (m_pOverlay && m_pPrimary) m_pOverlay->UpdateOverlay(nullptr, m_pPrimary.get(), nullptr, DDOVER_HIDE, nullptr);
  m_pOverlay.reset();
  m_pPrimary.reset();
  m_pDirectDraw.reset();
  m_bDisplayed = false;
}

}  // namespace overlay
