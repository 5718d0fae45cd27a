// Messages, paint and timers of the window layer, on threads of one process.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "ce/ce.h"
#include "window_test_server.h"

namespace {

using namespace std::chrono_literals;
constexpr auto kPatience = 20s;  // generous: the machine may be loaded

struct ServerEnvironment : ::testing::Environment {
  void SetUp() override { ce::win::installServer(std::make_unique<ce::win::testing::InProcessServer>()); }
};
const auto* const env = ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

// The cast holds because ServerEnvironment installs exactly this type. Tests use it for calls the
// WindowServer interface lacks, such as keyTarget and answerBox.
ce::win::testing::InProcessServer& server() {
  return *static_cast<ce::win::testing::InProcessServer*>(ce::win::server());
}

// One class per test, with the procedure given as a lambda through user data.
struct Probe {
  // The window stores only a pointer to the Probe, so the Probe must outlive the window. When this
  // is empty, messages go to DefWindowProc.
  std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> handle;
};

// The pointer is stored before it is read back, so the probe already sees WM_CREATE itself. A
// message that comes earlier finds no probe and gets the default handling.
LRESULT CALLBACK probeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
    SetWindowLongPtr(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* probe = reinterpret_cast<Probe*>(GetWindowLongPtr(hwnd, GWL_USERDATA));
  if (probe && probe->handle) return probe->handle(hwnd, msg, wp, lp);
  return DefWindowProc(hwnd, msg, wp, lp);
}

void registerProbeClass(const char* name) {
  WNDCLASS wc{};
  wc.lpfnWndProc = probeProc;
  wc.lpszClassName = name;
  RegisterClass(&wc);
}

// The probe travels as the creation parameter, which probeProc picks up in WM_CREATE. The result
// of registering is ignored; a failure to create shows as a null window.
HWND makeWindow(const char* cls, const char* title, Probe* probe, DWORD style = WS_POPUP | WS_VISIBLE,
                RECT r = {0, 0, 480, 272}, DWORD exStyle = 0) {
  registerProbeClass(cls);
  return CreateWindowEx(exStyle, cls, title, style, r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                        nullptr, probe);
}

// Pumps the calling thread's queue until `done` or the patience runs out.
bool pumpUntil(const std::function<bool()>& done) {
  // A steady clock, so a change of the system time can neither cut the wait short nor stretch it.
  auto until = std::chrono::steady_clock::now() + kPatience;
  MSG msg;
  // The condition is checked before the deadline, so something already done succeeds without
  // pumping.
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    // Takes one message per round, so the condition is looked at again after each. It sleeps only
    // when the queue has nothing to give.
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
      DispatchMessage(&msg);
    else
      std::this_thread::sleep_for(1ms);
  }
  return true;
}

// A window on a thread of its own, running a plain message loop until WM_QUIT.
class WindowThread {
 public:
  // Returns only once the window exists, so a probe that blocks in WM_CREATE blocks the
  // constructor too.
  WindowThread(const char* cls, const char* title, Probe* probe, DWORD style = WS_POPUP | WS_VISIBLE) {
    std::promise<std::pair<HWND, DWORD>> made;
    auto ready = made.get_future();
    // The window has to be created on this thread, because its messages go to the queue of the
    // thread that made it. The promise is captured by reference, which works because the
    // constructor waits for its value.
    thread_ = std::thread([&, cls, title, probe, style] {
      HWND h = makeWindow(cls, title, probe, style);
      // Set even when creation failed, with a null handle, so the constructor does not hang.
      made.set_value({h, GetCurrentThreadId()});
      MSG msg;
      while (GetMessage(&msg, nullptr, 0, 0) > 0 && msg.message != kStop) DispatchMessage(&msg);
      // Done on the owning thread, and only if the test has not already closed the window.
      if (IsWindow(h)) DestroyWindow(h);
    });
    std::tie(hwnd, tid_) = ready.get();
  }
  // The stop goes to the thread, not the window, so it works after the window is gone. Joining
  // here means a Probe declared before the WindowThread outlives every use of it.
  ~WindowThread() {
    PostThreadMessage(tid_, kStop, 0, 0);
    thread_.join();
  }
  // Ends the loop whenever GetMessage returns it, so a test must not post this number for its own
  // purposes.
  static constexpr UINT kStop = WM_APP + 99;
  HWND hwnd;
  DWORD tid_ = 0;

 private:
  std::thread thread_;
};

// The lookups inside WM_CREATE run before CreateWindowEx has returned, so the server must know the
// window by then. The handle given to the procedure must be the one returned later.
TEST(WindowMessages, FindableByClassAndTitleDuringItsOwnCreate) {
  HWND byClass = nullptr, byTitle = nullptr, self = nullptr;
  Probe p{[&](HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_CREATE) {
      self = h;
      byClass = FindWindow("FIND_ME", nullptr);
      byTitle = FindWindow(nullptr, "Find me");
    }
    return DefWindowProc(h, m, w, l);
  }};
  HWND hwnd = makeWindow("FIND_ME", "Find me", &p, WS_POPUP);
  ASSERT_TRUE(hwnd);
  EXPECT_EQ(self, hwnd);
  EXPECT_EQ(byClass, hwnd);
  EXPECT_EQ(byTitle, hwnd);
  EXPECT_FALSE(IsWindowVisible(hwnd)) << "hidden windows are findable too";
  EXPECT_EQ(FindWindow("FIND_ME", "Find me"), hwnd);
  char cls[32];
  // The count leaves out the terminating NUL: "FIND_ME" has 7 characters.
  EXPECT_EQ(GetClassName(hwnd, cls, sizeof cls), 7);
  EXPECT_STREQ(cls, "FIND_ME");
  DestroyWindow(hwnd);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(FindWindow("FIND_ME", nullptr), nullptr);
}

// The creating thread is held inside WM_CREATE while another thread sends to the window. The
// message must wait until creation has finished, not fail and not cut in.
TEST(WindowMessages, SendToAThreadBusyInCreateWaitsForIt) {
  std::atomic<bool> release{false};
  std::atomic<bool> createDone{false};
  Probe p{[&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_CREATE) {
      while (!release) std::this_thread::sleep_for(1ms);
      createDone = true;
    }
    // 42 proves the message came after creation; -1 would mean it was handled in the middle of it.
    if (m == WM_APP + 1) return createDone ? 42 : -1;
    return DefWindowProc(h, m, w, l);
  }};
  std::unique_ptr<WindowThread> t;
  // Needs a thread of its own, since the WindowThread constructor blocks until release is set, and
  // this thread is the one that sets it.
  std::thread creator([&] { t = std::make_unique<WindowThread>("BUSY_CREATE", "", &p, WS_POPUP); });
  HWND found = nullptr;
  ASSERT_TRUE(pumpUntil([&] { return (found = FindWindow("BUSY_CREATE", nullptr)) != nullptr; }));
  auto reply = std::async(std::launch::async, [&] { return SendMessage(found, WM_APP + 1, 0, 0); });
  // The timeout is the expected outcome: the send is still waiting because creation has not been
  // released.
  EXPECT_EQ(reply.wait_for(100ms), std::future_status::timeout);
  release = true;
  EXPECT_EQ(reply.get(), 42);
  // Joined before t goes out of scope, because the creator thread is what assigns it.
  creator.join();
}

// Each window answers one message by sending another to its partner. Both threads can therefore be
// waiting for each other at once, and each must go on serving incoming sends while it waits.
TEST(WindowMessages, TwoThreadsSendingToEachOtherDoNotDeadlock) {
  std::atomic<HWND> a{nullptr}, b{nullptr};
  auto bouncer = [](std::atomic<HWND>& other) {
    return Probe{[&other](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      // For A with 3, B answers 3 * 10 = 30 and A returns 31; for B with 4 the result is 41.
      // Distinct values show that replies are not mixed up between the two senders.
      if (m == WM_APP + 1) return SendMessage(other.load(), WM_APP + 2, w, 0) + 1;
      if (m == WM_APP + 2) return static_cast<LRESULT>(w) * 10;
      return DefWindowProc(h, m, w, l);
    }};
  };
  Probe pa = bouncer(b), pb = bouncer(a);
  WindowThread ta("BOUNCE_A", "", &pa, WS_POPUP), tb("BOUNCE_B", "", &pb, WS_POPUP);
  // The handles are filled in after both windows exist; the probes read them at the time of the
  // send.
  a = ta.hwnd;
  b = tb.hwnd;
  for (int round = 0; round < 50; ++round) {
    // Sent from separate threads so both chains can overlap. The bounded waits below turn a
    // deadlock into a failed assertion, and fifty rounds give the overlap many chances.
    auto fromA = std::async(std::launch::async, [&] { return SendMessage(a, WM_APP + 1, 3, 0); });
    auto fromB = std::async(std::launch::async, [&] { return SendMessage(b, WM_APP + 1, 4, 0); });
    ASSERT_EQ(fromA.wait_for(kPatience), std::future_status::ready);
    ASSERT_EQ(fromB.wait_for(kPatience), std::future_status::ready);
    EXPECT_EQ(fromA.get(), 31);
    EXPECT_EQ(fromB.get(), 41);
  }
}

// The empty probe leaves WM_CLOSE to DefWindowProc, which destroys the window. That must be
// complete when SendMessage returns, with no pumping on the sender's side.
TEST(WindowMessages, CloseDestroysBeforeTheSendReturnsAndSendToGoneWindowGivesZero) {
  Probe p{};
  auto t = std::make_unique<WindowThread>("CLOSE_ME", "", &p);
  HWND h = t->hwnd;
  EXPECT_EQ(SendMessage(h, WM_CLOSE, 0, 0), 0);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(FindWindow("CLOSE_ME", nullptr), nullptr);
  EXPECT_EQ(SendMessage(h, WM_APP + 1, 0, 0), 0);
}

// A sender that hands memory over with a message must learn whether a window
// procedure took it: one that vanished while the message waited reports so.
TEST(WindowMessages, SendToAWindowGoneBeforeHandlingReportsAnInvalidWindow) {
  constexpr UINT kHoldThenDestroy = WM_APP + 5;
  std::atomic<bool> holding{false}, release{false}, taken{false};
  Probe p{[&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == kHoldThenDestroy) {
      holding = true;
      while (!release) std::this_thread::sleep_for(1ms);
      // Destroys the window while the other thread's send is still waiting, so that send has no
      // procedure left to reach.
      DestroyWindow(h);
      return 0;
    }
    if (m == WM_APP + 1) taken = true;
    return DefWindowProc(h, m, w, l);
  }};
  WindowThread t("GONE_WHILE_WAITING", "", &p, WS_POPUP);
  ASSERT_TRUE(PostMessage(t.hwnd, kHoldThenDestroy, 0, 0));
  // Sent messages go before posted ones: send only once the window is busy with the
  // posted message, so the send really waits behind the destruction.
  for (auto until = std::chrono::steady_clock::now() + kPatience; !holding && std::chrono::steady_clock::now() < until;)
    std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(holding);
  auto sent = std::async(std::launch::async, [&] {
    // The last error belongs to a thread, so it is cleared and read on the sending thread, right
    // around the call.
    SetLastError(ERROR_SUCCESS);
    LRESULT r = SendMessage(t.hwnd, WM_APP + 1, 0, 0);
    return std::make_pair(r, GetLastError());
  });
  EXPECT_EQ(sent.wait_for(200ms), std::future_status::timeout);
  release = true;
  ASSERT_EQ(sent.wait_for(kPatience), std::future_status::ready);
  const auto [result, error] = sent.get();
  // A result of 0 alone would not tell a lost message from one answered with 0; the flag and the
  // error code do.
  EXPECT_FALSE(taken);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

// The counterpart of the test above: after a send that was handled, the sender must still read the
// ERROR_SUCCESS it set itself.
TEST(WindowMessages, HandledSendLeavesTheLastErrorAlone) {
  Probe p{[&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_APP + 1) return 7;
    return DefWindowProc(h, m, w, l);
  }};
  WindowThread t("HANDLED_SEND", "", &p, WS_POPUP);
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(SendMessage(t.hwnd, WM_APP + 1, 0, 0), 7);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
}

TEST(WindowMessages, SenderIsKnownToTheReceiver) {
  // The starting values differ from the expected ones, so a message that never reached the probe
  // would fail the test. SendMessage returns after the handler, so both are written by the time
  // they are read.
  DWORD pid = 0, sendFlag = 99;
  Probe p{[&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_APP + 1) {
      pid = CeGetMessageSenderProcessId();
      sendFlag = InSendMessageEx(nullptr);
      return 0;
    }
    return DefWindowProc(h, m, w, l);
  }};
  WindowThread t("SENDER_ID", "", &p, WS_POPUP);
  SendMessage(t.hwnd, WM_APP + 1, 0, 0);
  EXPECT_EQ(pid, GetCurrentProcessId());
  EXPECT_EQ(sendFlag, ISMEX_SEND);
}

// Registered messages lie at 0xC000 and above, clear of the WM_APP range. The same name must give
// the same number, another name another one, and an empty name 0.
TEST(WindowMessages, RegisteredMessagesShareOneNumber) {
  UINT a = RegisterWindowMessage("registerWindowMessage_MgrAndClient");
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(RegisterWindowMessage("registerWindowMessage_MgrAndClient"), a);
  EXPECT_NE(RegisterWindowMessage("EMT_MP3_PLAY"), a);
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

TEST(WindowPaint, OnlyAWindowWithAVisiblePartIsPainted) {
  int shellPaints = 0;
  Probe shell{[&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_PAINT) ++shellPaints;
    return DefWindowProc(h, m, w, l);
  }};
  Probe cover{};
  HWND s = makeWindow("PAINT_SHELL", "", &shell);
  // Lets the first paint happen before the cover appears, so later counts start from a known 1.
  ASSERT_TRUE(pumpUntil([&] { return shellPaints == 1; }));
  // Has the same default rectangle as the shell, so it hides it completely.
  HWND c = makeWindow("PAINT_COVER", "", &cover);
  InvalidateRect(s, nullptr, FALSE);
  MSG msg;
  // Drains the queue repeatedly, so a paint produced only after earlier messages are handled would
  // be caught as well.
  for (int i = 0; i < 20; ++i)
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  EXPECT_EQ(shellPaints, 1) << "a covered window must not paint";
  // With the cover gone the shell is visible again, so it must paint once more and become the
  // foreground window.
  DestroyWindow(c);
  EXPECT_TRUE(pumpUntil([&] { return shellPaints == 2; }));
  EXPECT_EQ(GetForegroundWindow(), s);
  DestroyWindow(s);
}

// As the home shell does: the window makes itself the foreground window whenever it
// paints, and on a message of its own.
TEST(WindowPaint, ACoveredWindowRaisesItselfFromAnyMessageButItsPaint) {
  constexpr UINT kRaise = WM_APP + 7;
  Probe shell{[&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_PAINT || m == kRaise) SetForegroundWindow(h);
    return DefWindowProc(h, m, w, l);
  }};
  Probe cover{};
  HWND s = makeWindow("RAISE_SHELL", "", &shell);
  HWND c = makeWindow("RAISE_COVER", "", &cover);
  // The window shown last is in front, so the shell starts out covered.
  ASSERT_EQ(GetForegroundWindow(), c);
  // A paint that reaches it covered, as one taken just before the cover came.
  SendMessage(s, WM_PAINT, 0, 0);
  // The request made inside WM_PAINT must have no effect, or a shell that raises itself on every
  // paint would push away the window just opened over it. The same call from kRaise works.
  EXPECT_EQ(GetForegroundWindow(), c);
  SendMessage(s, kRaise, 0, 0);
  EXPECT_EQ(GetForegroundWindow(), s);
  DestroyWindow(c);
  DestroyWindow(s);
}

// Two separate rectangles must lead to one paint with their bounding box: {10, 10, 20, 20} and
// {100, 50, 120, 60} give {10, 10, 120, 60}.
TEST(WindowPaint, RequestsBeforeAPaintMergeIntoOne) {
  int paints = 0;
  RECT painted{};
  Probe p{[&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_PAINT) {
      PAINTSTRUCT ps;
      BeginPaint(h, &ps);
      painted = ps.rcPaint;
      EndPaint(h, &ps);
      ++paints;
      return 0;
    }
    return DefWindowProc(h, m, w, l);
  }};
  HWND h = makeWindow("PAINT_MERGE", "", &p);
  // The paint of the newly shown window has to be over first, or it would merge with the requests
  // below.
  ASSERT_TRUE(pumpUntil([&] { return paints == 1; }));
  RECT a{10, 10, 20, 20}, b{100, 50, 120, 60};
  InvalidateRect(h, &a, FALSE);
  InvalidateRect(h, &b, FALSE);
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  EXPECT_EQ(paints, 2);
  EXPECT_EQ(painted.left, 10);
  EXPECT_EQ(painted.top, 10);
  EXPECT_EQ(painted.right, 120);
  EXPECT_EQ(painted.bottom, 60);
  DestroyWindow(h);
}

// A window sized while a DC of it is open (a paint that sends a message, say): the DC
// goes on drawing into the pixels it was made with, which stay mapped until it goes.
TEST(WindowPaint, ADcOpenWhileItsWindowIsSizedStillDrawsSafely) {
  Probe p{[](HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }};
  HWND h = makeWindow("PAINT_SIZED", "", &p, WS_POPUP | WS_VISIBLE, {0, 0, 64, 32});
  HDC dc = GetDC(h);
  ASSERT_NE(dc, nullptr);
  // Resized from 64 by 32 to 480 by 272 while dc is still held, so the DC has to keep working on
  // the earlier pixels.
  ASSERT_TRUE(MoveWindow(h, 0, 0, 480, 272, FALSE));
  RECT all{0, 0, 64, 32};
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  EXPECT_NE(FillRect(dc, &all, white), 0);
  // (63, 31) is the last pixel of the original 64 by 32 area, so reading it back shows that the
  // fill covered the whole of it.
  EXPECT_EQ(GetPixel(dc, 63, 31), RGB(255, 255, 255));
  EXPECT_EQ(ReleaseDC(h, dc), 1);
  DestroyWindow(h);
}

// Another thread of the process shows a window: its style says so to that thread as
// IsWindowVisible does, before the window's own thread has heard.
TEST(WindowPlacement, TheStyleAndIsWindowVisibleAgreeOnAnotherThread) {
  Probe p{[](HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }};
  WindowThread owner("SHOWN_ELSEWHERE", "", &p, WS_POPUP);
  // Called from the test's thread while the window belongs to the other one. Both queries must
  // agree straight after the call, for showing and for hiding.
  ShowWindow(owner.hwnd, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(owner.hwnd));
  EXPECT_TRUE(GetWindowLong(owner.hwnd, GWL_STYLE) & WS_VISIBLE);
  ShowWindow(owner.hwnd, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(owner.hwnd));
  EXPECT_FALSE(GetWindowLong(owner.hwnd, GWL_STYLE) & WS_VISIBLE);
}

// The window stays invalid after each paint, so there is always another paint due. Three ticks of
// the 5 ms timer must still get through.
TEST(WindowTimers, APaintThatDoesNotValidateDoesNotStarveTimers) {
  int ticks = 0, paints = 0;
  Probe p{[&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_PAINT) {
      ++paints;
      return 0;  // leaves the window invalid
    }
    if (m == WM_TIMER && w == 7) ++ticks;
    return DefWindowProc(h, m, w, l);
  }};
  HWND h = makeWindow("PAINT_LAZY", "", &p);
  SetTimer(h, 7, 5, nullptr);
  EXPECT_TRUE(pumpUntil([&] { return ticks >= 3; }));
  EXPECT_GE(paints, 1);
  DestroyWindow(h);
}

TEST(WindowTimers, SettingARunningIdRestartsItWithTheNewPeriod) {
  int ticks = 0;
  Probe p{[&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_TIMER && w == 109) ++ticks;
    return DefWindowProc(h, m, w, l);
  }};
  HWND h = makeWindow("TIMER_RESTART", "", &p, WS_POPUP);
  // Starts with a period of 3,600,000 ms, one hour. If the second call did not replace it, no tick
  // would come within the patience of pumpUntil.
  ASSERT_EQ(SetTimer(h, 109, 60 * 60 * 1000, nullptr), 109u);
  ASSERT_EQ(SetTimer(h, 109, 10, nullptr), 109u);
  EXPECT_TRUE(pumpUntil([&] { return ticks >= 2; }));
  EXPECT_TRUE(KillTimer(h, 109));
  // The timer is already gone, so a second kill reports failure.
  EXPECT_FALSE(KillTimer(h, 109));
  DestroyWindow(h);
}

// The hidden window is topmost and holds the thread's focus, yet the server must choose the
// visible foreground window for keys: focus and key target are separate things.
TEST(WindowFocus, KeysFollowTheForegroundNotAHiddenTopmostWindow) {
  Probe none{};
  HWND osd = makeWindow("FOCUS_OSD", "", &none, WS_POPUP, {0, 0, 480, 272}, WS_EX_TOPMOST);
  HWND shell = makeWindow("FOCUS_SHELL", "", &none);
  EXPECT_EQ(GetForegroundWindow(), shell);
  SetFocus(osd);
  EXPECT_EQ(GetFocus(), osd);
  EXPECT_EQ(server().keyTarget(), shell);
  DestroyWindow(osd);
  DestroyWindow(shell);
}

TEST(WindowMessageBox, ABoxInsideAPaintRunsItsOwnLoopWithoutReenteringThePaint) {
  std::atomic<int> depth{0}, deepest{0}, paints{0};
  std::atomic<bool> postedSeen{false};
  int answer = 0;
  constexpr UINT kDuringBox = WM_APP + 7;
  Probe p{[&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == kDuringBox) {
      postedSeen = true;
      return 0;
    }
    if (m != WM_PAINT) return DefWindowProc(h, m, w, l);
    int d = ++depth;
    // Records the greatest nesting of the paint handler; it must stay 1 even though the message
    // box runs a loop inside it.
    deepest = std::max(deepest.load(), d);
    // Still invalid here: a loop that took paints would come straight back in.
    if (++paints == 1) answer = MessageBox(h, "Disc error", "Player", MB_OK);
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    EndPaint(h, &ps);
    --depth;
    return 0;
  }};
  HWND hwnd = makeWindow("BOX_IN_PAINT", "box in paint", &p);
  ASSERT_TRUE(hwnd);
  // A separate thread must answer, because the test's thread is stuck inside MessageBox until
  // then. Both waits share one deadline, so a box that never opens does not leave this thread
  // spinning.
  std::thread answerer([&] {
    auto until = std::chrono::steady_clock::now() + kPatience;
    while (!server().boxText() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
    // The box's loop still dispatches what is posted to the thread's windows.
    PostMessage(hwnd, kDuringBox, 0, 0);
    while (!postedSeen && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
    server().answerBox(IDOK);
  });
  // Waits for depth 0 as well, so the paint that opened the box has been left before its results
  // are checked.
  EXPECT_TRUE(pumpUntil([&] { return paints >= 1 && depth == 0; }));
  answerer.join();
  EXPECT_TRUE(postedSeen);
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(deepest, 1);
  DestroyWindow(hwnd);
}

}  // namespace
