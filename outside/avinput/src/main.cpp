// VEZUDO: the AV-input program the link manager starts for source 0x08. One window
// of class and title "ZEL_AUX", registered as application 6; it runs the video input
// while it lives, so the AV source's picture fills the screen.
#include "ce/ce.h"
#include "linkmsg/app_table.h"
#include "linkmsg/delivery.h"
#include "media_keys.h"
#include "outside_program.h"

namespace {

constexpr const char* AUX_WINDOW = "ZEL_AUX";
constexpr DWORD VIDEO_START_FIRST = 0x00230007;
constexpr DWORD VIDEO_START_SECOND = 0x00230013;
constexpr DWORD VIDEO_STOP = 0x00230017;
constexpr UINT UM_LEAVE = WM_APP + 1;

struct AuxProgram {
  COutsideLink link;
  HANDLE video = INVALID_HANDLE_VALUE;

  void control(DWORD code) { DeviceIoControl(video, code, nullptr, 0, nullptr, 0, nullptr, nullptr); }
  void startVideo() {
    video = CreateFile("CIS1:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
    if (video == INVALID_HANDLE_VALUE) {
      OutputDebugString("[AUX] no video input\r\n");
      return;
    }
    control(VIDEO_START_FIRST);
    control(VIDEO_START_SECOND);
    OutputDebugString("[AUX] video on\r\n");
  }
  void stopVideo() {
    if (video == INVALID_HANDLE_VALUE) return;
    control(VIDEO_STOP);
    CloseHandle(video);
    video = INVALID_HANDLE_VALUE;
  }
};

void paint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT area;
  GetClientRect(window, &area);
  const char* lines[] = {"Waiting for the AV source's picture", "HOME or BACK: back to the menu"};
  PaintTextScreen(dc, area, "AV INPUT", lines, 2);
  EndPaint(window, &ps);
}

LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* aux = reinterpret_cast<AuxProgram*>(GetWindowLongPtr(window, GWL_USERDATA));
  switch (message) {
    case WM_CREATE:
      aux = static_cast<AuxProgram*>(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams);
      SetWindowLongPtr(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(aux));
      if (!aux->link.Open(window, APP_AUX)) OutputDebugString("[AUX] not registered with the link manager\r\n");
      aux->startVideo();
      return 0;
    case WM_PAINT:
      paint(window);
      return 0;
    case UM_LINKMSG: {
      LinkMessage record;
      // Not here: closing the channel waits for its reader, which waits for this.
      if (!TakeLinkMessage(wParam, &record)) return 0;
      const MediaKey key = MediaKeyFor(record);
      if (key == MediaKey::HOME || key == MediaKey::BACK) PostMessage(window, UM_LEAVE, 0, 0);
      return 0;
    }
    case UM_LEAVE:
      OutputDebugString("[AUX] back to the menu\r\n");
      aux->stopVideo();
      aux->link.Close(true);
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      // Also how the link manager closes it when another program registers.
      OutputDebugString("[AUX] WM_DESTROY\r\n");
      aux->stopVideo();
      aux->link.Close(false);
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPTSTR, int) {
  AuxProgram aux;
  return RunOutsideWindow(instance, AUX_WINDOW, AUX_WINDOW, windowProc, &aux);
}
