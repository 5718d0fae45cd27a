// A windowed device program for the window scenario tests. It reports what happens
// through the debug log, where the tests read it.
//   win_probe window CLASS TITLE [raise]
//                                      a full-screen window that logs its input and
//                                      answers WM_APP+1 with wParam + 1; with raise it
//                                      makes itself the foreground window on every paint
//   win_probe quiet CLASS TITLE        the same window, answering WM_APP+1 without a
//                                      debug line (a benchmark's peer)
//   win_probe pingpong MINE PEER N     finds PEER's window and sends it N messages
//                                      while PEER sends to it; each handler sends
//                                      back once before answering
//   win_probe atom NAME                logs the number of a registered message
//   win_probe paint                    paints a known picture (see win_scenario_test)
//   win_probe timers                   a restarted timer and a plain one
//   win_probe msgbox TEXT              a message box from a thread without windows
//   win_probe slowcreate CLASS MS      a window whose WM_CREATE takes MS milliseconds
//   win_probe sendto CLASS             sends WM_APP+1 (wParam 41) to CLASS's window
//   win_probe calibrate                the touch calibration routine
//   win_probe foreground CLASS         whether the foreground window is CLASS's window
//   win_probe hiddenfocus CLASS        a hidden topmost window holding its thread's focus
//   win_probe orphan CLASS             a window whose thread ends while the program runs on
//   win_probe steer CLASS              hides, shows, moves and sizes CLASS's window, and
//                                      after each step has the window report (WM_APP+6)
//   win_probe overlay FORMAT           a dark blue window and above it, at (200,100), a
//                                      64x32 overlay in FORMAT (555, 565, UYVY, YUY2): left
//                                      half black (transparent by colour key), right half white
// A `window` logs "painted CLASS N" on its N-th paint, "sized CLASS W H" on WM_SIZE, and
// invalidates itself on WM_APP+4.
// On WM_APP+6 it logs "placement N visible V style S rect L T R B client W H": its own
// view of itself at step N (wParam): IsWindowVisible, the WS_VISIBLE of its style,
// GetWindowRect and GetClientRect.
// On WM_APP+5 it waits, without looking at its messages, until the file
// "\ResidentFlash\Test\go" exists, then invalidates itself.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "ce/ce.h"
#include "ce/ddraw.h"

namespace {

constexpr UINT kAsk = WM_APP + 1;
constexpr UINT kBounce = WM_APP + 2;
constexpr UINT kStart = WM_APP + 3;
constexpr UINT kInvalidate = WM_APP + 4;
constexpr UINT kInvalidateOnGo = WM_APP + 5;
constexpr UINT kReportPlacement = WM_APP + 6;
constexpr const char* kGoFile = "\\ResidentFlash\\Test\\go";
constexpr UINT_PTR kFindTimer = 1;

std::vector<std::string> args;
std::string peerClass;
int rounds = 0;
int slowCreateMs = 0;
bool quiet = false;
int paints = 0;
bool raiseOnPaint = false;

void say(const std::string& text) { OutputDebugString((text + "\n").c_str()); }

std::vector<std::string> words(const char* commandLine) {
  std::istringstream in(commandLine ? commandLine : "");
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

int runLoop() {
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}

LRESULT CALLBACK probeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      if (slowCreateMs) {
        say("creating");
        Sleep(static_cast<DWORD>(slowCreateMs));
        say("created");
      }
      return 0;
    case kAsk:
      if (!quiet) say("asked " + std::to_string(wp) + " by " + std::to_string(CeGetMessageSenderProcessId()));
      return static_cast<LRESULT>(wp + 1);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
      say(std::string(msg == WM_LBUTTONDOWN ? "down"
                      : msg == WM_LBUTTONUP ? "up"
                                            : "move") +
          " " + std::to_string(static_cast<SHORT>(LOWORD(lp))) + " " + std::to_string(static_cast<SHORT>(HIWORD(lp))));
      return 0;
    case WM_KEYDOWN: {
      char cls[64] = {};
      GetClassName(hwnd, cls, sizeof cls);
      say(std::string("key ") + cls + " " + std::to_string(wp));
      return 0;
    }
    case WM_SIZE: {
      char cls[64] = {};
      GetClassName(hwnd, cls, sizeof cls);
      say(std::string("sized ") + cls + " " + std::to_string(LOWORD(lp)) + " " + std::to_string(HIWORD(lp)));
      return 0;
    }
    case kInvalidate:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case kInvalidateOnGo:
      say("waiting for go");
      while (GetFileAttributes(kGoFile) == INVALID_FILE_ATTRIBUTES) Sleep(20);
      InvalidateRect(hwnd, nullptr, TRUE);
      say("invalidated after go");
      return 0;
    case kReportPlacement: {
      RECT r{}, client{};
      GetWindowRect(hwnd, &r);
      GetClientRect(hwnd, &client);
      char text[160];
      std::snprintf(text, sizeof text, "placement %u visible %d style %d rect %ld %ld %ld %ld client %ld %ld",
                    static_cast<unsigned>(wp), IsWindowVisible(hwnd) ? 1 : 0,
                    (GetWindowLong(hwnd, GWL_STYLE) & WS_VISIBLE) ? 1 : 0, static_cast<long>(r.left),
                    static_cast<long>(r.top), static_cast<long>(r.right), static_cast<long>(r.bottom),
                    static_cast<long>(client.right), static_cast<long>(client.bottom));
      say(text);
      return 0;
    }
    case WM_PAINT: {
      if (raiseOnPaint) SetForegroundWindow(hwnd);
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      char cls[64] = {};
      GetClassName(hwnd, cls, sizeof cls);
      say(std::string("painted ") + cls + " " + std::to_string(++paints));
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  if (msg >= 0xC000) {
    say("registered " + std::to_string(msg) + " " + std::to_string(wp));
    return 7;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

HWND makeWindow(const char* cls, const char* title, WNDPROC proc) {
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = cls;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  RegisterClass(&wc);
  return CreateWindowEx(0, cls, title, WS_POPUP | WS_VISIBLE, 0, 0, 480, 272, nullptr, nullptr, nullptr, nullptr);
}

int window() {
  raiseOnPaint = args.size() > 3 && args[3] == "raise";
  if (args.size() < 3 || !makeWindow(args[1].c_str(), args[2].c_str(), probeProc)) return 1;
  say("window up");
  return runLoop();
}

// Both programs send at once: each answer needs a send back into the asker while it waits.
LRESULT CALLBACK pingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_TIMER: {
      HWND peer = FindWindow(peerClass.c_str(), nullptr);
      if (!peer) return 0;
      KillTimer(hwnd, kFindTimer);
      // The peer's title is its class name.
      say("found peer " + peerClass + (FindWindow(nullptr, peerClass.c_str()) == peer ? " by class and title" : ""));
      PostMessage(hwnd, kStart, reinterpret_cast<WPARAM>(peer), 0);
      return 0;
    }
    case kStart: {
      HWND peer = reinterpret_cast<HWND>(wp);
      int good = 0;
      for (int i = 0; i < rounds; ++i)
        if (SendMessage(peer, kAsk, static_cast<WPARAM>(i), 0) == i + 2) ++good;
      say("pingpong done " + peerClass + " " + std::to_string(good));
      return 0;
    }
    case kAsk: {
      HWND peer = FindWindow(peerClass.c_str(), nullptr);
      return SendMessage(peer, kBounce, wp, 0) + 1;
    }
    case kBounce:
      return static_cast<LRESULT>(wp + 1);
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

int pingpong() {
  if (args.size() < 4) return 1;
  peerClass = args[2];
  rounds = std::atoi(args[3].c_str());
  HWND hwnd = makeWindow(args[1].c_str(), args[1].c_str(), pingProc);
  if (!hwnd) return 1;
  SetTimer(hwnd, kFindTimer, 10, nullptr);
  return runLoop();
}

int atom() {
  if (args.size() < 2) return 1;
  UINT a = RegisterWindowMessage(args[1].c_str());
  char text[64];
  std::snprintf(text, sizeof text, "atom %s 0x%04X", args[1].c_str(), a);
  say(text);
  return a ? 0 : 1;
}

// The picture: dark blue background; a 40x40 red square blitted at (10,10) from a
// memory bitmap; a 40x40 bitmap of green with a magenta key blitted transparently at
// (60,10) with only its middle 20x20 green; white text "Hi" in a box at (100,100)-(200,140).
LRESULT CALLBACK paintProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT all{0, 0, 480, 272};
    HBRUSH bg = CreateSolidBrush(RGB(0, 0, 128));
    FillRect(dc, &all, bg);
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 40, 40);
    HGDIOBJ old = SelectObject(mem, bmp);
    RECT sq{0, 0, 40, 40};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(mem, &sq, red);
    BitBlt(dc, 10, 10, 40, 40, mem, 0, 0, SRCCOPY);
    HBRUSH key = CreateSolidBrush(RGB(255, 0, 255));
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    FillRect(mem, &sq, key);
    RECT mid{10, 10, 30, 30};
    FillRect(mem, &mid, green);
    TransparentBlt(dc, 60, 10, 40, 40, mem, 0, 0, 40, 40, RGB(255, 0, 255));
    SelectObject(mem, old);
    RECT box{100, 100, 200, 140};
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(dc, &box, black);
    HFONT font = CreateFont(30, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    DrawText(dc, "Hi", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, oldFont);
    for (HGDIOBJ o :
         {static_cast<HGDIOBJ>(bg), static_cast<HGDIOBJ>(red), static_cast<HGDIOBJ>(key), static_cast<HGDIOBJ>(green),
          static_cast<HGDIOBJ>(black), static_cast<HGDIOBJ>(font), static_cast<HGDIOBJ>(bmp)})
      DeleteObject(o);
    DeleteDC(mem);
    EndPaint(hwnd, &ps);
    say("painted");
    return 0;
  }
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

int paint() {
  if (!makeWindow("WinProbePaint", "paint", paintProc)) return 1;
  return runLoop();
}

// Timer 1 is set at 5 s and restarted at 40 ms at once: it must tick at the new
// period. Timer 2 ticks at 30 ms. After 5 ticks of timer 1 the program reports both.
int ticks1 = 0, ticks2 = 0;
LRESULT CALLBACK timerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_TIMER) {
    if (wp == 1 && ++ticks1 == 5) {
      KillTimer(hwnd, 1);
      KillTimer(hwnd, 2);
      say("timers " + std::to_string(ticks1) + " " + std::to_string(ticks2 >= 3 ? 1 : 0));
    }
    if (wp == 2) ++ticks2;
    return 0;
  }
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

int timers() {
  HWND hwnd = makeWindow("WinProbeTimers", "timers", timerProc);
  if (!hwnd) return 1;
  SetTimer(hwnd, 1, 5000, nullptr);
  SetTimer(hwnd, 1, 40, nullptr);
  SetTimer(hwnd, 2, 30, nullptr);
  return runLoop();
}

DWORD WINAPI boxThread(LPVOID) {
  int r = MessageBox(nullptr, args.size() > 1 ? args[1].c_str() : "", "Probe", MB_OK);
  say("msgbox result " + std::to_string(r));
  return 0;
}

// The box runs on a thread that owns no window; the window's own thread goes on
// answering messages meanwhile.
int msgbox() {
  if (!makeWindow("WinProbeBox", "box", probeProc)) return 1;
  HANDLE t = CreateThread(nullptr, 0, boxThread, nullptr, 0, nullptr);
  if (!t) return 1;
  CloseHandle(t);
  return runLoop();
}

int slowcreate() {
  if (args.size() < 3) return 1;
  slowCreateMs = std::atoi(args[2].c_str());
  if (!makeWindow(args[1].c_str(), args[1].c_str(), probeProc)) return 1;
  return runLoop();
}

// The window of the class, waiting up to ten seconds for it; null when none came.
HWND awaitWindow(const std::string& cls) {
  HWND found = nullptr;
  for (int i = 0; i < 2000 && !found; ++i) {
    found = FindWindow(cls.c_str(), nullptr);
    if (!found) Sleep(5);
  }
  return found;
}

int sendto() {
  if (args.size() < 2) return 1;
  HWND target = awaitWindow(args[1]);
  if (!target) return 1;
  say("found " + args[1]);
  LRESULT r = SendMessage(target, kAsk, 41, 0);
  say("reply " + std::to_string(r));
  return 0;
}

// Each step is another process's call on the window; the report asked right after it
// shows what the window's own thread knows by then.
int steer() {
  if (args.size() < 2) return 1;
  HWND target = awaitWindow(args[1]);
  if (!target) return 1;
  const std::function<void()> steps[] = {
      [&] { ShowWindow(target, SW_HIDE); },
      [&] { ShowWindow(target, SW_SHOW); },
      [&] { SetWindowPos(target, nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); },
      [&] { MoveWindow(target, 30, 40, 200, 100, FALSE); },
      [&] { MoveWindow(target, 0, 0, 480, 272, FALSE); },
  };
  WPARAM step = 0;
  for (const auto& change : steps) {
    change();
    SendMessage(target, kReportPlacement, ++step, 0);
  }
  say("steered");
  return 0;
}

int foreground() {
  if (args.size() < 2) return 1;
  HWND found = FindWindow(args[1].c_str(), nullptr);
  say("foreground matches " + std::to_string(found && GetForegroundWindow() == found ? 1 : 0));
  return 0;
}

bool overlayFormat(const std::string& name, DDPIXELFORMAT& pf) {
  pf = DDPIXELFORMAT{sizeof pf, DDPF_RGB, 0, 16, 0, 0, 0, 0};
  if (name == "555")
    std::tie(pf.dwRBitMask, pf.dwGBitMask, pf.dwBBitMask) = std::tuple(0x7C00u, 0x03E0u, 0x001Fu);
  else if (name == "565")
    std::tie(pf.dwRBitMask, pf.dwGBitMask, pf.dwBBitMask) = std::tuple(0xF800u, 0x07E0u, 0x001Fu);
  else if (name == "UYVY" || name == "YUY2") {
    pf.dwFlags = DDPF_FOURCC;
    pf.dwFourCC = name == "UYVY" ? MAKEFOURCC('U', 'Y', 'V', 'Y') : MAKEFOURCC('Y', 'U', 'Y', '2');
  } else {
    return false;
  }
  return true;
}

// Two pixels (four bytes) of the overlay: black or white in the surface's format.
void putPair(uint8_t* p, const std::string& format, bool white) {
  if (format == "555" || format == "565") {
    uint16_t v = white ? (format == "555" ? 0x7FFF : 0xFFFF) : 0;
    std::memcpy(p, &v, 2);
    std::memcpy(p + 2, &v, 2);
    return;
  }
  uint8_t y = white ? 255 : 0;
  if (format == "YUY2") {
    p[0] = y, p[1] = 128, p[2] = y, p[3] = 128;
  } else {
    p[0] = 128, p[1] = y, p[2] = 128, p[3] = y;
  }
}

int overlay() {
  if (args.size() < 2) return 1;
  const std::string& format = args[1];
  WNDCLASS wc{};
  wc.lpfnWndProc = probeProc;
  wc.lpszClassName = "WinProbeOverlay";
  wc.hbrBackground = CreateSolidBrush(RGB(0, 0, 128));
  RegisterClass(&wc);
  if (!CreateWindowEx(0, wc.lpszClassName, "overlay", WS_POPUP | WS_VISIBLE, 0, 0, 480, 272, nullptr, nullptr, nullptr,
                      nullptr))
    return 1;
  auto fail = [](const char* step, HRESULT hr) {
    char text[96];
    std::snprintf(text, sizeof text, "overlay failed %s 0x%08X", step, static_cast<unsigned>(hr));
    say(text);
    return 1;
  };
  LPDIRECTDRAW dd = nullptr;
  HRESULT hr = DirectDrawCreate(nullptr, &dd, nullptr);
  if (FAILED(hr)) return fail("create", hr);
  dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  LPDIRECTDRAWSURFACE primary = nullptr, surface = nullptr;
  if (FAILED(hr = dd->CreateSurface(&desc, &primary, nullptr))) return fail("primary", hr);
  desc = DDSURFACEDESC{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  desc.ddsCaps.dwCaps = DDSCAPS_OVERLAY | DDSCAPS_VIDEOMEMORY;
  desc.dwWidth = 64;
  desc.dwHeight = 32;
  if (!overlayFormat(format, desc.ddpfPixelFormat)) return 2;
  if (FAILED(hr = dd->CreateSurface(&desc, &surface, nullptr))) return fail("surface", hr);
  DDSURFACEDESC locked{};
  locked.dwSize = sizeof locked;
  if (FAILED(hr = surface->Lock(nullptr, &locked, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr))) return fail("lock", hr);
  for (int y = 0; y < 32; ++y) {
    auto* line = static_cast<uint8_t*>(locked.lpSurface) + y * locked.lPitch;
    for (int x = 0; x < 64; x += 2) putPair(line + x * 2, format, x >= 32);
  }
  surface->Unlock(nullptr);
  RECT src{0, 0, 64, 32}, dst{200, 100, 264, 132};
  DDOVERLAYFX fx{};
  fx.dwSize = sizeof fx;
  if (FAILED(hr = surface->UpdateOverlay(&src, primary, &dst, DDOVER_SHOW | DDOVER_KEYSRCOVERRIDE, &fx)))
    return fail("update", hr);
  say("overlay shown " + format);
  return runLoop();
}

// A hidden always-on-top window that takes its thread's focus.
int hiddenfocus() {
  if (args.size() < 2) return 1;
  WNDCLASS wc{};
  wc.lpfnWndProc = probeProc;
  wc.lpszClassName = args[1].c_str();
  RegisterClass(&wc);
  HWND hwnd = CreateWindowEx(WS_EX_TOPMOST, wc.lpszClassName, wc.lpszClassName, WS_POPUP, 0, 0, 480, 272, nullptr,
                             nullptr, nullptr, nullptr);
  if (!hwnd) return 1;
  SetFocus(hwnd);
  say(std::string("hidden focus ") + (GetFocus() == hwnd ? "taken" : "refused"));
  return runLoop();
}

DWORD WINAPI orphanThread(LPVOID) { return makeWindow(args[1].c_str(), args[1].c_str(), probeProc) ? 0 : 1; }

// A window whose thread has ended; the program itself goes on.
int orphan() {
  if (args.size() < 2) return 1;
  HANDLE t = CreateThread(nullptr, 0, orphanThread, nullptr, 0, nullptr);
  if (!t) return 1;
  WaitForSingleObject(t, INFINITE);
  CloseHandle(t);
  say("thread ended");
  for (;;) Sleep(1000);
}

int calibrate() {
  BOOL ok = TouchCalibrate();
  say(std::string("calibrated ") + (ok ? "1" : "0"));
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPTSTR commandLine, int) {
  args = words(commandLine);
  if (args.empty()) return 2;
  const std::string& c = args[0];
  if (c == "window") return window();
  if (c == "quiet") {
    quiet = true;
    return window();
  }
  if (c == "pingpong") return pingpong();
  if (c == "atom") return atom();
  if (c == "paint") return paint();
  if (c == "timers") return timers();
  if (c == "msgbox") return msgbox();
  if (c == "slowcreate") return slowcreate();
  if (c == "sendto") return sendto();
  if (c == "calibrate") return calibrate();
  if (c == "foreground") return foreground();
  if (c == "overlay") return overlay();
  if (c == "hiddenfocus") return hiddenfocus();
  if (c == "orphan") return orphan();
  if (c == "steer") return steer();
  return 2;
}
