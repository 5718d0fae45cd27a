// Windows, window classes, messages and timers. The board is the window manager:
// window handles are valid in every process of one board.
#pragma once
#include "ce/types.h"

// Declares the window interface a program on the board is written against: classes, windows,
// messages, timers, painting and input. A program fills a WNDCLASS, registers it and creates
// windows by that class name. It then loops over GetMessage, TranslateMessage and DispatchMessage,
// and the last of these leads to the class's WNDPROC. What that procedure does not handle goes on
// to DefWindowProc.
typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void (*TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

// Messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
// Ends a message loop instead of reaching a window procedure: GetMessage returns 0 for it, with
// the exit code in wParam.
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_SETICON 0x0080
// Comes after WM_DESTROY as a window's last message, so per-window data is freed here and not
// earlier.
#define WM_NCDESTROY 0x0082
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
// Produced by TranslateMessage from a key press; a loop that skips that call gets WM_KEYDOWN but
// no characters.
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_CAPTURECHANGED 0x0215
#define WM_DEVICECHANGE 0x0219
// Private numbers of a window class start here, for example WM_USER + 1 = 0x0401, and must stay
// below WM_APP.
#define WM_USER 0x0400
// Application-wide private numbers run from here to 0xBFFF; 0xC000 and up belong to
// RegisterWindowMessage.
#define WM_APP 0x8000

#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2
#define ICON_SMALL 0
#define ICON_BIG 1
#define MK_LBUTTON 0x0001

// Command ids.
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// Virtual keys.
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28

// Window styles.
#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
#define WS_CLIPSIBLINGS 0x04000000u
#define WS_CLIPCHILDREN 0x02000000u
// Two bits, one of which is WS_BORDER (0x00C00000 = 0x00800000 | 0x00400000). Test for a caption
// with (style & WS_CAPTION) == WS_CAPTION, since a plain border also gives a nonzero result.
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_SYSMENU 0x00080000u
#define WS_EX_TOPMOST 0x00000008u
#define WS_EX_TOOLWINDOW 0x00000080u
// Same bit as WS_DISABLED. Extended styles go only in the exStyle argument or GWL_EXSTYLE; put
// among the ordinary styles, this one would disable the window.
#define WS_EX_NOACTIVATE 0x08000000u
#define CS_VREDRAW 0x0001u
#define CS_HREDRAW 0x0002u
#define CS_DBLCLKS 0x0008u
#define CS_NOCLOSE 0x0200u
#define CW_USEDEFAULT ((int)0x80000000)

// Negative indexes name built-in window fields; indexes from 0 up are byte offsets into the extra
// bytes reserved by cbWndExtra.
#define GWL_WNDPROC (-4)
#define GWL_HINSTANCE (-6)
#define GWL_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)
#define DWL_MSGRESULT 0
#define DWL_USER 8

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5
#define SW_SHOWNA 8
#define SW_MINIMIZE 6

#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)(intptr_t)-1)
#define HWND_NOTOPMOST ((HWND)(intptr_t)-2)
#define HWND_BROADCAST ((HWND)0xffff)
// The SWP_NO... flags switch parts of SetWindowPos off, so 0 applies size, position and order and
// activates the window. To move only: 0x0001 | 0x0004 | 0x0010 = 0x0015.
#define SWP_NOSIZE 0x0001u
#define SWP_NOMOVE 0x0002u
#define SWP_NOZORDER 0x0004u
#define SWP_NOACTIVATE 0x0010u
#define SWP_SHOWWINDOW 0x0040u
#define SWP_HIDEWINDOW 0x0080u

#define PM_NOREMOVE 0x0000u
#define PM_REMOVE 0x0001u

#define ISMEX_NOSEND 0x00000000u
#define ISMEX_SEND 0x00000001u

typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
} MSG, *LPMSG;

typedef struct tagWNDCLASS {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCTSTR lpszMenuName;
  LPCTSTR lpszClassName;
} WNDCLASS, *LPWNDCLASS;

// Reaches the window procedure through lParam of WM_CREATE, with CreateWindowEx's param in
// lpCreateParams. Note that cy precedes cx and y precedes x, the reverse of the call's arguments,
// so fill it by field name.
typedef struct tagCREATESTRUCT {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCTSTR lpszName;
  LPCTSTR lpszClass;
  DWORD dwExStyle;
} CREATESTRUCT, *LPCREATESTRUCT;

typedef struct tagPAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
} PAINTSTRUCT, *LPPAINTSTRUCT;

ATOM RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(LPCTSTR className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCTSTR className, LPWNDCLASS wc);
HWND CreateWindowEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
#define CreateWindow(cls, name, style, x, y, w, h, parent, menu, inst, param) \
  CreateWindowEx(0, cls, name, style, x, y, w, h, parent, menu, inst, param)
BOOL DestroyWindow(HWND hwnd);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);
// Pointer-sized window data (user data and window procedures need 64 bits here).
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
// Returns the previous value. When replacing a window procedure, keep that value and pass
// unhandled messages to it through CallWindowProc.
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);

HWND FindWindow(LPCTSTR className, LPCTSTR windowName);
int GetClassName(HWND hwnd, LPTSTR className, int maxCount);
// maxCount includes the terminating null: for a GetWindowTextLength of 5, pass a buffer of 6
// characters.
int GetWindowText(HWND hwnd, LPTSTR text, int maxCount);
int GetWindowTextLength(HWND hwnd);
BOOL SetWindowText(HWND hwnd, LPCTSTR text);
BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId);
BOOL ShowWindow(HWND hwnd, int cmdShow);
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND GetParent(HWND hwnd);
HWND GetDesktopWindow();
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL GetWindowRect(HWND hwnd, LPRECT rect);
BOOL GetClientRect(HWND hwnd, LPRECT rect);
HWND GetLastActivePopup(HWND hwnd);
BOOL BringWindowToTop(HWND hwnd);

// Queues the message and returns without waiting; SendMessage returns only once the receiver has
// handled it.
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Can return -1 on failure as well as 0 for WM_QUIT, so loop while the result is greater than 0.
BOOL GetMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
BOOL WaitMessage();
// Same name, same number (0xC000 and up) in every process of the board.
UINT RegisterWindowMessage(LPCTSTR name);
// Whether the message being handled was sent from another thread (ISMEX_SEND).
DWORD InSendMessageEx(LPVOID reserved);
BOOL InSendMessage();
// The process that sent or posted the message being handled on this thread
// (the current process for direct calls). Messages carrying pointers are honoured
// only when this is the receiver's own process.
DWORD CeGetMessageSenderProcessId();

// With a null hwnd the id passed in is not used; keep the returned one for KillTimer.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

BOOL InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, LPCRECT rect);
BOOL UpdateWindow(HWND hwnd);
// Clears the update region, without which WM_PAINT keeps coming. Pair it with EndPaint, and GetDC
// with ReleaseDC.
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);

HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
BOOL GetCursorPos(LPPOINT pt);
BOOL ScreenToClient(HWND hwnd, LPPOINT pt);
BOOL ClientToScreen(HWND hwnd, LPPOINT pt);

// Accelerators (the suite's tables are empty, but the calls are made).
#define FVIRTKEY 0x01
HACCEL LoadAccelerators(HINSTANCE instance, LPCTSTR tableName);
// Nonzero means the message was consumed, so the loop must not translate or dispatch it again.
int TranslateAccelerator(HWND hwnd, HACCEL accel, LPMSG msg);

HICON LoadIcon(HINSTANCE instance, LPCTSTR name);
// System cursors, loaded with a null instance.
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_HAND MAKEINTRESOURCE(32649)
HCURSOR LoadCursor(HINSTANCE instance, LPCTSTR name);
HCURSOR SetCursor(HCURSOR cursor);
// Adjusts a counter rather than a switch: two hides need two shows before the cursor reappears.
int ShowCursor(BOOL show);

#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_YESNO 0x00000004u
#define MB_ICONERROR 0x00000010u
#define MB_ICONQUESTION 0x00000020u
// The icon is a number within bits 4 to 7, not a set of flags: 0x30 equals MB_ICONERROR |
// MB_ICONQUESTION. Compare type & 0xF0 as a whole; MB_YESNO | MB_ICONWARNING is 0x34.
#define MB_ICONWARNING 0x00000030u
#define MB_ICONINFORMATION 0x00000040u
#define MB_TOPMOST 0x00040000u
#define MB_SETFOREGROUND 0x00010000u
// A modal box drawn by the board; blocks only the calling thread.
int MessageBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type);

// The touch-screen calibration routine: returns when its targets have been touched.
BOOL TouchCalibrate();

int GetSystemMetrics(int index);
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
