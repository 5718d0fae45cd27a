/*
 * Decides which item the overlay shows at a time. Requests, closings and time-outs first take down
 * what is displayed, then show the next item or bring back a lasting one. The three mute flags
 * outlive the picture: they record what has to return once the screen is free. The volume box is
 * the exception to clearing, since a new volume is drawn into the box already up.
 */
#include "osd_display.h"

#include <utility>

#include "ce/ce.h"
#include "linkmsg/osd_items.h"
#include "osd_pictures.h"

namespace hud {

COsdDisplay::COsdDisplay(HINSTANCE instance, overlay::OverlayState& overlay, OsdTimer timer)
    : m_hInstance(instance), m_overlay(overlay), m_timer(std::move(timer)) {}

void COsdDisplay::show(int item) {
  std::optional<OsdPictureSize> picture = OsdPictureOf(m_hInstance, item);
  if (!picture) {
    CeDebugPrintf("[RIDEVU] no picture for OSD %d\r\n", item);
    return;
  }
  m_overlay.Show(item, picture->picture, picture->width, picture->height);
}

// Stops the timer too, so the old item's time-out cannot cut short the next one. The mute flags
// stay as they are, which is what lets a mute return later.
void COsdDisplay::clearForNewItem() {
  m_timer.stop();
  m_bVolumeMode = false;
  m_overlay.ClearScreen();
}

void COsdDisplay::DisplayOsd(int item, int value) {
  CeDebugPrintf("\n\n\n[RIDEVU]\tDisplayOsd OSD NO ==>[ %d ]\t Vol ==>[ %d ]\n\n\n", item, value);
  // Volume 31 after volume 30 skips the clearing, so the box stays up and is only redrawn; a
  // preset after volume does clear.
  if (m_overlay.Displayed() && !(m_bVolumeMode && item == OSD_VOLUME)) clearForNewItem();
  switch (item) {
    case OSD_DZON:
    case OSD_DZOFF:
    case OSD_TILT0:
    case OSD_TILT0 + 1:
    case OSD_TILT0 + 2:
    case OSD_TILT0 + 3:
    case OSD_TILT0 + 4:
    case OSD_TILT0 + 5:
    case OSD_TILT0 + 6:
    case OSD_TILT0 + 7:
    case OSD_FLAT:
    case OSD_CLASSIC:
    case OSD_POP:
    case OSD_ROCK:
    case OSD_DSPOFF:
    case OSD_LCDWARN:
    case OSD_LOUD:
    case OSD_SW:
    case OSD_CDZ:
    case OSD_DDZ:
      show(item);
      m_timer.start();
      break;
    // Mutes start no timer and stay until closed or replaced. The flag is set even when show()
    // fails, so a later bringBackLastingItem() tries again.
    case OSD_MUTE:
      show(item);
      m_bMute = true;
      break;
    case OSD_TELMUTE:
      show(item);
      m_bTelMute = true;
      break;
    case OSD_DUALMUTE:
      show(item);
      m_bDualMute = true;
      break;
    case OSD_VOLUME:
      m_timer.stop();
      m_overlay.SetVolume(value);
      // In place only while the box really is up; a box that failed is shown anew.
      if (m_bVolumeMode && m_overlay.Displayed())
        m_overlay.RedrawVolume();
      else
        show(item);
      m_bVolumeMode = true;
      m_bMute = false;
      m_bDualMute = false;
      m_timer.start();
      break;
    // Nothing is drawn for these items, but the timer still runs so that a lasting mute returns
    // after the time-out.
    default:
      m_timer.start();
      break;
  }
}

void COsdDisplay::CloseOsd(int item) {
  // Whatever is on screen goes, even if it is not the item being closed; a mute whose flag is
  // still set is then shown again.
  if (m_overlay.Displayed()) clearForNewItem();
  switch (item) {
    case OSD_MUTE:
      m_bMute = false;
      break;
    case OSD_TELMUTE:
      m_bTelMute = false;
      break;
    case OSD_DUALMUTE:
      m_overlay.ClearScreen();
      m_bDualMute = false;
      OutputDebugString("[RIDEVU] UM_CLOSEOSD ==> OSD_DUALMUTE \n");
      break;
    default:
      break;
  }
  bringBackLastingItem();
}

void COsdDisplay::OnTimeout() {
  clearForNewItem();
  bringBackLastingItem();
}

void COsdDisplay::ShowStoredVolume() { DisplayOsd(OSD_VOLUME, m_overlay.Volume()); }

// Shows at most one item, by rank: telephone mute, then mute, then dual mute. With no flag set the
// screen stays empty.
void COsdDisplay::bringBackLastingItem() {
  if (m_bTelMute)
    show(OSD_TELMUTE);
  else if (m_bMute)
    show(OSD_MUTE);
  else if (m_bDualMute)
    show(OSD_DUALMUTE);
}

}  // namespace hud
