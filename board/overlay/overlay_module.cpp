// The board's overlay module: serves the overlay ops, lays the shown planes over the
// windows and lets the control API say what the display controller offers.
#include "overlay/overlay_module.h"

#include "core/board.h"
#include "core/process.h"
#include "overlay/overlay_handlers.h"
#include "wm/window_service.h"

namespace zel::overlay {

void installOverlayModule(board::Board& board) {
  // Lives as long as the board's handlers, which is the life of the process.
  auto* planes = new OverlayPlanes;
  installOverlayHandlers(board, planes);
  installOverlayVerbs(board, planes);
  board.onProcessGone([planes](board::Process& p) {
    if (planes->releaseOwner(p.pid)) damageScreen();
  });
  // The window module is installed before this one (board/board_modules.cpp).
  if (auto* service = wm::windowService()) service->setOverlaySource([planes] { return planes->scene(); });
}

}  // namespace zel::overlay
