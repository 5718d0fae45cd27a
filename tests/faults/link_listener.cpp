// Stands where the home shell would for the link fault scenarios: registers with the
// link manager as application 2 and reads what it forwards on the shell's queue. A
// clock frame comes twice, copied (sender 0) and forwarded (sender 1); the forwarded
// one is counted. Marker frames (see link_fault_test.cpp) are logged one by one up to marker 999 as
// "link_listener: marker N"; the marker 0xFFFFFF asks for the tally "link_listener:
// M markers, K out of order, last L".
#include <cstdio>

#include "ce/ce.h"
#include "linkmsg/app_table.h"
#include "linkmsg/link_message.h"
#include "linkmsg/registration.h"

namespace {

constexpr unsigned kTally = 0xFFFFFF;

void say(const char* format, unsigned a, unsigned b = 0, unsigned c = 0) {
  char line[128];
  std::snprintf(line, sizeof line, format, a, b, c);
  OutputDebugString(line);
}

DWORD readQueue(LPVOID queue) {
  unsigned count = 0, outOfOrder = 0, last = 0;
  for (;;) {
    LinkMessage record{};
    DWORD got = 0, flags = 0;
    if (!ReadMsgQueue(queue, &record, sizeof record, &got, INFINITE, &flags)) continue;
    // data holds the frame from its type byte: 17 0C 00 05 40 M M M ...
    if (record.sender != 1 || record.data[0] != 0x17 || record.data[2] != 0x00 || record.data[3] != 0x05 ||
        record.data[4] != 0x40)
      continue;
    const unsigned marker = unsigned{record.data[5]} << 16 | unsigned{record.data[6]} << 8 | record.data[7];
    if (marker == kTally) {
      say("link_listener: %u markers, %u out of order, last %u\n", count, outOfOrder, last);
      continue;
    }
    if (count > 0 && marker <= last) ++outOfOrder;
    ++count;
    last = marker;
    if (marker < 1000) say("link_listener: marker %u\n", marker);
  }
}

LRESULT CALLBACK listenerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(hwnd, msg, wp, lp); }

}  // namespace

int WinMain(HINSTANCE, HINSTANCE, LPTSTR, int) {
  MSGQUEUEOPTIONS options{sizeof options, 3, 1024, sizeof(LinkMessage), TRUE};
  HANDLE queue = CreateMsgQueue("ZEV_OZUZMENU_MQUEUENAME", &options);
  if (!queue) return 1;
  WNDCLASS wc{};
  wc.lpfnWndProc = listenerProc;
  wc.lpszClassName = "FAULT_LISTENER";
  RegisterClass(&wc);
  HWND window = CreateWindowEx(0, "FAULT_LISTENER", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  if (!window || !CreateThread(nullptr, 0, readQueue, queue, 0, nullptr)) return 1;
  if (!RegisterWithLinkHub(APP_HOMESHELL, window)) return 1;
  OutputDebugString("link_listener: registered\n");
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
  return 0;
}
