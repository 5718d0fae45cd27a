// Accelerator tables from resources, and the cursor of the touch screen.
#include <gtest/gtest.h>

#include <cstring>

#include "ce/ce.h"
#include "window/inbound.h"
#include "window_test_server.h"

namespace {

constexpr WORD kMainTable = 128;
constexpr WORD kEmptyTable = 129;
constexpr WORD kCmdNext = 40001;
constexpr WORD kCmdSave = 40002;

// Entries of u16 flags, u16 key, u16 command.
const WORD kMainEntries[] = {FVIRTKEY, VK_RIGHT, kCmdNext, 0, 'S', kCmdSave};
// The second entry has a valid pointer but size 0: a resource that exists and holds no
// accelerators, as opposed to an id that is not in the table.
const CeResourceEntry kEntries[] = {
    {CE_RES_ACCELERATOR, kMainTable, nullptr, nullptr, reinterpret_cast<const BYTE*>(kMainEntries),
     sizeof kMainEntries},
    {CE_RES_ACCELERATOR, kEmptyTable, nullptr, nullptr, reinterpret_cast<const BYTE*>(""), 0},
};

}  // namespace

// Needs extern to be visible outside this unit, since a namespace-scope const is otherwise
// internal. The 2 must match the entries of kEntries.
extern const CeResourceTable ce_program_resources = {kEntries, 2};

namespace {

struct ServerEnvironment : ::testing::Environment {
  void SetUp() override { ce::win::installServer(std::make_unique<ce::win::testing::InProcessServer>()); }
};
const auto* const env = ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

// Written by commandProc and cleared before each case, so a nonzero value means the current key
// produced a command.
WPARAM g_lastCommand = 0;

// Keeps the whole WPARAM, not just the command id, so the tests can also check the notification
// code in its high word.
LRESULT CALLBACK commandProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND) {
    g_lastCommand = wp;
    return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

// Takes screen edges and turns them into position and size: {100, 50, 300, 150} becomes a 200 by
// 100 window at (100, 50).
HWND makeWindow(const char* cls, RECT r) {
  WNDCLASS wc{};
  wc.lpfnWndProc = commandProc;
  wc.lpszClassName = cls;
  RegisterClass(&wc);
  return CreateWindowEx(0, cls, cls, WS_POPUP | WS_VISIBLE, r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr,
                        nullptr, nullptr, nullptr);
}

TEST(Accelerators, AKeyOfTheTableBecomesItsCommand) {
  HWND hwnd = makeWindow("ACCEL_WINDOW", {0, 0, 480, 272});
  HACCEL table = LoadAccelerators(nullptr, MAKEINTRESOURCE(kMainTable));
  ASSERT_TRUE(table);
  struct Case {
    UINT message;
    WPARAM key;
    int translated;
    WPARAM command;
  };
  // The high word 1 marks a command that came from an accelerator: kCmdNext arrives as 65536 +
  // 40001 = 105537. The 'S' entry has no FVIRTKEY flag but must still match on the key press,
  // while releasing a listed key must do nothing.
  const Case cases[] = {
      {WM_KEYDOWN, VK_RIGHT, 1, MAKEWPARAM(kCmdNext, 1)},
      {WM_KEYDOWN, 'S', 1, MAKEWPARAM(kCmdSave, 1)},
      {WM_KEYDOWN, VK_LEFT, 0, 0},
      {WM_KEYUP, VK_RIGHT, 0, 0},
  };
  for (const Case& c : cases) {
    // Without the reset, the command of an earlier case would still be there when a case expects
    // none.
    g_lastCommand = 0;
    MSG msg{hwnd, c.message, c.key, 0, 0, {}};
    EXPECT_EQ(TranslateAccelerator(hwnd, table, &msg), c.translated) << c.key;
    EXPECT_EQ(g_lastCommand, c.command) << c.key;
  }
  DestroyWindow(hwnd);
}

// Three results are kept apart: an empty table has a usable handle and translates nothing, an
// unknown id gives null with an error code, and a null table translates to 0.
TEST(Accelerators, AnEmptyTableLoadsAndTranslatesNothing) {
  HACCEL empty = LoadAccelerators(nullptr, MAKEINTRESOURCE(kEmptyTable));
  ASSERT_TRUE(empty);
  MSG msg{nullptr, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  EXPECT_EQ(TranslateAccelerator(nullptr, empty, &msg), 0);
  // Cleared first, so the code read below can only come from the failing load.
  SetLastError(0);
  EXPECT_FALSE(LoadAccelerators(nullptr, MAKEINTRESOURCE(999)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_EQ(TranslateAccelerator(nullptr, nullptr, &msg), 0);
}

TEST(Cursor, SystemCursorsLoadSetAndHide) {
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
  ASSERT_TRUE(arrow);
  ASSERT_TRUE(wait);
  EXPECT_NE(arrow, wait);
  EXPECT_FALSE(LoadCursor(nullptr, MAKEINTRESOURCE(1)));
  // SetCursor returns the cursor it replaces, so each later call checks the one before it, down to
  // null, which removes the cursor.
  SetCursor(arrow);
  EXPECT_EQ(SetCursor(wait), arrow);
  EXPECT_EQ(SetCursor(nullptr), wait);
  // ShowCursor keeps a counter and returns its new value. The test measures from whatever this
  // first call gives, so it does not depend on the starting count.
  int shown = ShowCursor(TRUE);
  EXPECT_EQ(ShowCursor(FALSE), shown - 1);
  EXPECT_EQ(ShowCursor(FALSE), shown - 2);
}

// The window's corner is at (100, 50) and the touch at (7, 9) inside it, so the cursor must be at
// (107, 59) on the screen.
TEST(Cursor, TheCursorIsWhereTheLastTouchLandedOnTheScreen) {
  HWND hwnd = makeWindow("TOUCHED_WINDOW", {100, 50, 300, 150});
  ASSERT_TRUE(hwnd);
  // As the board delivers a touch: client coordinates of the window under it.
  ASSERT_TRUE(ce::win::deliverPosted(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(7, 9), 0));
  POINT p{};
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, 107);
  EXPECT_EQ(p.y, 59);
  EXPECT_FALSE(GetCursorPos(nullptr));
  DestroyWindow(hwnd);
}

}  // namespace
