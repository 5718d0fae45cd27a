// What the on-screen display shows: one item at a time, items that go away by
// themselves after 5 s, and the lasting mute items that come back when the screen
// is free again.
#pragma once
#include <functional>

#include "linkmsg/osd_items.h"
#include "overlay/overlay_state.h"

namespace hud {

inline constexpr UINT_PTR OSD_TIMER_ID = 100;
inline constexpr UINT OSD_TIMEOUT_MS = 5000;

// Timer 100 of the window: started with the 5 s time-out, or stopped.
struct OsdTimer {
  std::function<void()> start;
  std::function<void()> stop;
};

class COsdDisplay {
 public:
  COsdDisplay(HINSTANCE instance, overlay::OverlayState& overlay, OsdTimer timer);

  void DisplayOsd(int item, int value);
  void CloseOsd(int item);
  void OnTimeout();
  // A touch on the window brings up the volume box with the stored volume.
  void ShowStoredVolume();

  bool MuteActive() const { return m_bMute; }
  bool TelMuteActive() const { return m_bTelMute; }
  bool DualMuteActive() const { return m_bDualMute; }
  bool VolumeMode() const { return m_bVolumeMode; }

 private:
  void show(int item);
  void clearForNewItem();
  void bringBackLastingItem();

  HINSTANCE m_hInstance;
  overlay::OverlayState& m_overlay;
  OsdTimer m_timer;
  bool m_bMute = false;
  bool m_bTelMute = false;
  bool m_bDualMute = false;
  bool m_bVolumeMode = false;
};

}  // namespace hud
