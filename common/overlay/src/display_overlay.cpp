/*
 * Puts the finished overlay surface on screen at its item's place, after asking the driver which
 * size alignments and colour keys it supports.
 */
#include "ce/ce.h"
#include "overlay/overlay_position.h"
#include "overlay/overlay_state.h"

namespace overlay {

BOOL OverlayState::DisplayOverlay(int width, int height, int item) {
  if (!m_pDirectDraw || !m_pPrimary || !m_pOverlay) return FALSE;
  DDCAPS caps{};
  caps.dwSize = sizeof(caps);
  if (FAILED(m_pDirectDraw->GetCaps(&caps, nullptr))) return FALSE;

  RECT source{0, 0, width, height};
  // Cuts the width down to a multiple: 60 with an alignment of 8 gives 56. A zero alignment is
  // skipped, as it would divide by zero.
  if ((caps.dwCaps & DDCAPS_ALIGNSIZESRC) && caps.dwAlignSizeSrc)
    source.right -= source.right % static_cast<LONG>(caps.dwAlignSizeSrc);
  const POINT at = m_pictures.place(item);
  RECT dest{at.x, at.y, at.x + width, at.y + height};
  if ((caps.dwCaps & DDCAPS_ALIGNSIZEDEST) && caps.dwAlignSizeDest) {
    const LONG align = static_cast<LONG>(caps.dwAlignSizeDest);
    // The right edge itself is rounded up, not the width: 10 + 60 = 70 with 16 becomes 80.
    dest.right = (dest.right + align - 1) / align * align;
  }

  m_services.pause(kShowPauseMs);

  DWORD flags = DDOVER_SHOW | DDOVER_DDFX;
  DDOVERLAYFX effects{};
  effects.dwSize = sizeof(effects);
  if (caps.dwCKeyCaps & DDCKEYCAPS_SRCOVERLAY) {
    // Key 0: the black of the pictures lets the screen through.
    flags |= DDOVER_KEYSRCOVERRIDE;
    effects.dckSrcColorkey = {0, 0};
  }
  if (FAILED(m_pOverlay->UpdateOverlay(&source, m_pPrimary.get(), &dest, flags, &effects))) {
    OutputDebugString("DisplayOverlay: UpdateOverlay() error !\r\n");
    return FALSE;
  }
  return TRUE;
}

}  // namespace overlay
