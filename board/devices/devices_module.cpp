// The devices module: one hub per board, its ops and its control verbs.
#include "devices/devices_module.h"

#include "core/board.h"
#include "devices/device_handlers.h"
#include "devices/faceplate.h"
#include "devices/screen_feed.h"
#include "devices/sound_relay.h"
#include "devices/station_panel.h"

namespace zel::devices {

void installDevicesModule(board::Board& board) {
  // Live as long as the program hosting the board and are never destroyed: the board
  // and its loop, which their destructors would touch, are gone by the time static
  // objects are. A program that hosts boards one after another leaves the old ones.
  // The pointers keep them reachable, which is all the faceplate's is for.
  static DeviceHub* hub = nullptr;
  static ScreenFeed* screen = nullptr;
  [[maybe_unused]] static Faceplate* faceplate = nullptr;
  hub = new DeviceHub(board);
  std::string error;
  if (!hub->start(error)) {
    board.refuseStart(error);
    return;
  }
  installDeviceHandlers(*hub);
  installLinkVerbs(*hub);
  installSoundRelay();
  installStationPanel();
  board.onDeviceChange([h = hub] { h->deviceChanged(); });
  screen = new ScreenFeed(*hub);
  hub->onScreenChange([s = screen] { s->changed(); });
  // Once every module is installed the screen exists: it starts at the kept backlight.
  board.loop().post([s = screen] { s->changed(); });
  faceplate = new Faceplate(*hub);
}

}  // namespace zel::devices
