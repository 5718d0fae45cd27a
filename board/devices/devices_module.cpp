// The devices module: one hub per board, its ops and its control verbs.
#include "core/module.h"
#include "devices/device_handlers.h"
#include "devices/faceplate.h"
#include "devices/screen_feed.h"
#include "devices/sound_relay.h"

namespace zel::devices {

namespace {
void install(board::Board& board) {
  // Lives as long as the program hosting the board. A program that hosts boards one
  // after another leaves the old hub alone: its board, loop and timers are gone.
  static std::unique_ptr<DeviceHub> hub;
  static std::unique_ptr<ScreenFeed> screen;
  static std::unique_ptr<Faceplate> faceplate;
  (void)faceplate.release();
  (void)screen.release();
  (void)hub.release();
  hub = std::make_unique<DeviceHub>(board);
  std::string error;
  if (!hub->start(error)) {
    board.refuseStart(error);
    return;
  }
  installDeviceHandlers(*hub);
  installLinkVerbs(*hub);
  installSoundRelay();
  board.onDeviceChange([h = hub.get()] { h->deviceChanged(); });
  screen = std::make_unique<ScreenFeed>(*hub);
  hub->onScreenChange([s = screen.get()] { s->changed(); });
  // Once every module is installed the screen exists: it starts at the kept backlight.
  board.loop().post([s = screen.get()] { s->changed(); });
  faceplate = std::make_unique<Faceplate>(*hub);
}
}  // namespace

}  // namespace zel::devices

ZEL_BOARD_MODULE(devices, zel::devices::install);
