// The board's window module: serves the window ops and verbs and releases what a
// process held in the window manager when it goes.
#include "wm/window_module.h"

#include "core/board.h"
#include "wm/window_handlers.h"
#include "wm/window_service.h"

namespace zel::wm {

void installWindowModule(board::Board& board) {
  // The board keeps no module objects, and its handlers refer to this one until the
  // process ends, so it is never destroyed.
  auto* service = new WindowService(board);
  std::string error;
  if (!service->start(error)) board.log().write("board", "windows: " + error);
  service->setAutoAnswer(board.config().msgbox == "auto");
  installWindowHandlers(board, *service);
  installWindowControlVerbs(board, *service);
  board.onProcessGone([service](board::Process& p) { service->processGone(p.pid); });
}

}  // namespace zel::wm
