// Message boxes and the calibration screen: the board draws them over the screen;
// the calling thread waits in a loop of its own until they are answered.
#include <optional>

#include "ce/errors.h"
#include "window/thread_queue.h"
#include "window/window_server.h"

using namespace ce::win;

namespace {

// Keeps the thread's windows alive while it waits: sent and posted messages and
// timers are handled, but no paint runs (the box may have been opened inside one,
// and the board shows the box above everything anyway). A quit request is kept for
// the thread's own loop.
void modalWait(const Completion& done) {
  auto queue = ThreadQueue::current();
  std::optional<int> quit;
  MSG msg;
  while (!done.done) {
    bool got = queue->retrieve(&msg, nullptr, 0, WM_PAINT - 1, true, false) ||
               queue->retrieve(&msg, nullptr, WM_PAINT + 1, 0xFFFFFFFFu, true, false);
    if (!got) {
      queue->waitForNews();
      continue;
    }
    if (msg.message == WM_QUIT) {
      quit = static_cast<int>(msg.wParam);
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  if (quit) queue->postQuit(*quit);
}

}  // namespace

int MessageBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type) {
  if (!server()) {
    SetLastError(ERROR_NOT_READY);
    return 0;
  }
  auto done = server()->showMessageBox(owner, text ? text : "", caption ? caption : "Error", type);
  if (!done) return 0;
  modalWait(*done);
  return static_cast<int>(done->value);
}

BOOL TouchCalibrate() {
  if (!server()) {
    SetLastError(ERROR_NOT_READY);
    return FALSE;
  }
  auto done = server()->calibrate();
  if (!done) return FALSE;
  modalWait(*done);
  return done->value ? TRUE : FALSE;
}
