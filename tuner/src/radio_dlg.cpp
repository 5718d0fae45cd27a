/*
 * Runs the radio's window and carries out what CRadio asks of the system. Messages arrive in
 * WindowProc or PreTranslateMessage and go to CRadio's handlers, whose effects come back through
 * the RadioHost overrides as queue writes, posted messages, timers and repaints. A paint draws the
 * list that ComposeFrame returns. Start runs once the window exists, and destruction leads to
 * Close, which does not return because it ends the process.
 */
#include "radio_dlg.h"

#include "layout.h"
#include "linkmsg/app_table.h"
#include "linkmsg/delivery.h"
#include "linkmsg/registration.h"
#include "skin/dialog_window.h"
#include "skin/runtime_calls.h"
#include "skin/skin_bitmap.h"
#include "skin/skin_frame.h"
#include "skin/skin_window.h"

namespace {

constexpr COLORREF TEXT_COLOUR = RGB(0, 0, 0);
// Sent messages are handled while the close sequence waits, since the reader may be
// blocked delivering a record to this very window.
constexpr DWORD PUMP_SLICE_MS = 10;

// The top `rows` rows of a picture at (x, y).
void drawTopRows(skin::SkinFrame& frame, int pictureId, int x, int y, int rows) {
  skin::SkinBitmap picture = skin::SkinBitmap::Load(skin::ProgramInstance(), pictureId);
  if (!picture) return;
  HDC source = CreateCompatibleDC(frame.BackBuffer());
  if (!source) return;
  HGDIOBJ old = SelectObject(source, picture.Handle());
  BitBlt(frame.BackBuffer(), x, y, picture.Width(), std::min(rows, picture.Height()), source, 0, 0, SRCCOPY);
  // The bitmap is taken out of the context first, since GDI does not delete a bitmap that is still
  // selected into one.
  SelectObject(source, old);
  DeleteDC(source);
}

}  // namespace

// CRadio is handed this object while the queues and other members are not yet built. That works
// because its constructor just keeps the reference; a host call from there would use unbuilt
// members.
CRadioDlg::CRadioDlg() : CeDialog(IDD), CRadio(static_cast<RadioHost&>(*this)) {
  m_hIcon = LoadIcon(skin::ProgramInstance(), MAKEINTRESOURCE(IDI_RADIO));
}

CRadioDlg::~CRadioDlg() {
  m_myQueue.Destroy();
  m_cmdQueue.Destroy();
}

HWND CRadioDlg::RaiseRunningRadio() { return skin::RaiseByClass(RADIO_WINDOW_CLASS); }

void CRadioDlg::RegisterRadioClass() { skin::RegisterDialogClass(RADIO_WINDOW_CLASS); }

BOOL CRadioDlg::OnInitDialog() {
  CeDialog::OnInitDialog();
  skin::SetMainWindow(m_hWnd);
  SetWindowText(m_hWnd, RADIO_WINDOW_CLASS);
  SetForegroundWindow(m_hWnd);
  SetActiveWindow(m_hWnd);
  skin::SetIcons(m_hWnd, m_hIcon);
  ShowCursor(FALSE);
  skin::FillScreen(m_hWnd);
  Start();
  return TRUE;
}

BOOL CRadioDlg::PreTranslateMessage(MSG* msg) {
  // Keys from link frames come this way as well: PostKeyToSelf posts a WM_KEYDOWN to m_hWnd, so
  // they end in OnKeyCode too.
  if (msg->message == WM_KEYDOWN && msg->hwnd == m_hWnd) {
    OnKeyCode(static_cast<int>(msg->wParam));
    return TRUE;
  }
  return FALSE;
}

void CRadioDlg::OnDestroy() { Close(); }

LRESULT CRadioDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT answer = 0;
  if (skin::AnswerPaintAndTouch(
          msg, lParam, &answer, [this] { onPaint(); }, [this](POINT at) { OnTouchDown(at); },
          [this](POINT at) { OnTouchUp(at); }))
    return answer;
  switch (msg) {
    case WM_TIMER:
      OnTimer(static_cast<UINT>(wParam));
      return 0;
    case UM_LINKMSG: {
      LinkMessage record;
      if (TakeLinkMessage(wParam, &record)) OnLinkRecord(record);
      return 0;
    }
  }
  return CeDialog::WindowProc(msg, wParam, lParam);
}

void CRadioDlg::onPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  {
    // The inner block destroys the frame before EndPaint gives up the device context it was built
    // on.
    skin::SkinFrame frame(dc, skin::ProgramInstance());
    // Order matters, as later entries are drawn over earlier ones. A row count of 0 takes the
    // partial path and draws nothing; -1 asks for the whole picture.
    for (const PaintOp& op : ComposeFrame()) {
      if (op.kind == PaintOp::TEXT) {
        const RECT rect{op.rect.left, op.rect.top, op.rect.right, op.rect.bottom};
        frame.DrawTextInFace(op.text, rect, op.height, TEXT_COLOUR, op.format, tuner::kDialogFace);
      } else if (op.rows >= 0) {
        drawTopRows(frame, op.picture, op.x, op.y, op.rows);
      } else {
        frame.DrawPicture(op.picture, op.x, op.y);
      }
    }
    frame.Present();
  }
  EndPaint(m_hWnd, &ps);
}

bool CRadioDlg::WriteCommand(const LinkMessage& record) { return m_cmdQueue.Write(&record, 0) != FALSE; }

bool CRadioDlg::OpenCommandQueue() { return m_cmdQueue.Open(COMMAND_QUEUE_NAME, m_hWnd, FALSE) != FALSE; }

bool CRadioDlg::OpenOwnQueue() { return m_myQueue.Open(RADIO_QUEUE_NAME, m_hWnd, TRUE) != FALSE; }

void CRadioDlg::CloseCommandQueue() { m_cmdQueue.Destroy(); }

void CRadioDlg::RegisterRadio() { m_iRegMsg = RegisterWithLinkHub(APP_RADIO, m_hWnd); }

void CRadioDlg::UnregisterRadio(bool handBackHome) {
  // Zero means that no registration message has been stored. RegisterWindowMessage returns the
  // same number for the same name, so asking here does not create a second message.
  if (m_iRegMsg == 0) m_iRegMsg = RegisterWindowMessage(REGISTER_MESSAGE_NAME);
  UnregisterFromLinkHub(APP_RADIO, m_iRegMsg, handBackHome ? TRUE : FALSE);
}

bool CRadioDlg::ReaderAlive() { return m_myQueue.IsReaderAlive() != FALSE; }

HWND CRadioDlg::FindWindowByClass(const char* windowClass) { return FindWindow(windowClass, nullptr); }

HWND CRadioDlg::FindWindowByTitle(const char* title) { return FindWindow(nullptr, title); }

void CRadioDlg::Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  PostMessage(window, message, wParam, lParam);
}

void CRadioDlg::Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  SendMessage(window, message, wParam, lParam);
}

UINT CRadioDlg::RegisterMessage(const char* name) { return RegisterWindowMessage(name); }

void CRadioDlg::PostKeyToSelf(int code) { PostMessage(m_hWnd, WM_KEYDOWN, static_cast<WPARAM>(code), 0); }

// Posted, so the caller runs to its end first and Close starts from the message loop.
void CRadioDlg::DestroySelf() { PostMessage(m_hWnd, WM_DESTROY, 0, 0); }

void CRadioDlg::EndProcess(int exitCode) { ExitProcess(static_cast<UINT>(exitCode)); }

void CRadioDlg::StartTimer(UINT id, UINT periodMs) { skin::StartTimer(m_hWnd, id, periodMs); }

void CRadioDlg::StopTimer(UINT id) { skin::StopTimer(m_hWnd, id); }

void CRadioDlg::Invalidate() { skin::Invalidate(m_hWnd); }

void CRadioDlg::Pause(DWORD ms) {
  const DWORD started = GetTickCount();
  // Unsigned subtraction keeps the elapsed time right when the tick count wraps: from 0xFFFFFFF0
  // to 0x10 is 32 ms.
  while (GetTickCount() - started < ms) {
    MSG pending;
    // The peek lets sent messages reach their window procedure, while PM_NOREMOVE leaves posted
    // ones, such as keys, in the queue.
    PeekMessage(&pending, nullptr, 0, 0, PM_NOREMOVE);
    Sleep(PUMP_SLICE_MS);
  }
}

void CRadioDlg::DebugLine(const std::string& line) { OutputDebugString(line.c_str()); }

void CRadioDlg::StartProgram(const std::string& cePath) { skin::StartProgram(cePath); }

std::optional<std::vector<uint8_t>> CRadioDlg::ReadFileStart(const std::string& cePath, size_t maxBytes) {
  HANDLE file = CreateFile(cePath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::vector<uint8_t> content(maxBytes);
  DWORD read = 0;
  const BOOL done = ReadFile(file, content.data(), static_cast<DWORD>(content.size()), &read, nullptr);
  CloseHandle(file);
  if (!done) return std::nullopt;
  // Cut to what was read, because HourFormatIs24 judges the file by its size. An empty file yields
  // an empty vector, not nullopt.
  content.resize(read);
  return content;
}

SYSTEMTIME CRadioDlg::LocalTime() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return now;
}

// The weekday that decodeClock leaves at zero does not matter, since SetLocalTime ignores that
// field.
bool CRadioDlg::SetClock(const SYSTEMTIME& time) { return SetLocalTime(&time) != FALSE; }
