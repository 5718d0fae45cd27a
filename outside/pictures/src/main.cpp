// VIZOreRavivoV2: the picture viewer stand-in. Window class "WCE_ZEL_PICTUREVIEWE",
// title "ZEL_PICTURE", application 7: shows the bitmaps of the flash and the card.
#include <string>

#include "ce/ce.h"
#include "linkmsg/app_table.h"
#include "linkmsg/delivery.h"
#include "outside_program.h"
#include "picture_viewer.h"

namespace {

// Shows one bitmap at a time under a caption and steps through them by touch and by link messages.
// The window class passes input to the viewer, which decides on the current picture and calls back
// through PictureHost. A step drops the loaded bitmap and invalidates the window; the next paint
// loads the new file. WM_CREATE opens the link and starts the viewer, and WM_DESTROY gives up the
// bitmap and the link and ends the message loop.
constexpr const char* VIEWER_CLASS = "WCE_ZEL_PICTUREVIEWE";
constexpr const char* VIEWER_TITLE = "ZEL_PICTURE";
constexpr const char* PICTURE_FOLDERS[] = {"\\ResidentFlash\\Pictures", "\\Storage Card\\Pictures"};
constexpr UINT UM_CLOSE_VIEWER = WM_APP + 1;
constexpr int CAPTION_HEIGHT = 28;

class CViewerWindow : public PictureHost {
 public:
  // The viewer only stores the reference here. Its first call back comes from Start in WM_CREATE,
  // when all members are built.
  CViewerWindow() : m_viewer(*this) {}

  LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_CREATE: {
        // Has to come first: Start below calls back into Repaint, which uses m_hWnd.
        m_hWnd = window;
        if (!m_link.Open(window, APP_PICTURE)) OutputDebugString("[PICTURE] not registered with the link manager\r\n");
        CMediaList pictures;
        for (const char* folder : PICTURE_FOLDERS) pictures.Add(folder, FilesIn(folder, {"bmp"}));
        m_viewer.Start(std::move(pictures));
        return 0;
      }
      case WM_PAINT:
        paint();
        return 0;
      case WM_LBUTTONUP: {
        RECT client;
        GetClientRect(window, &client);
        // The coordinate is a signed 16-bit value; without the cast a negative x would turn into a
        // large positive one and count as the right half.
        m_viewer.OnTouch(static_cast<int16_t>(LOWORD(lParam)), client.right - client.left);
        return 0;
      }
      case UM_LINKMSG: {
        LinkMessage record;
        if (TakeLinkMessage(wParam, &record)) m_viewer.OnKey(MediaKeyFor(record));
        return 0;
      }
      case UM_CLOSE_VIEWER:
        // DestroyWindow sends WM_DESTROY before it returns, so on this path Close(false) still
        // runs after this Close(true).
        m_link.Close(true);
        DestroyWindow(window);
        return 0;
      case WM_DESTROY:
        dropPicture();
        m_link.Close(false);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
  }

 private:
  void ShowHomeShell() override { RaiseHomeShell(); }
  // Not at once: the key came in a send that the channel's reader waits on.
  void Close() override { PostMessage(m_hWnd, UM_CLOSE_VIEWER, 0, 0); }
  void Repaint() override {
    // Also clears the loaded name, so the next paint reads the file again, even if the same
    // picture is current.
    dropPicture();
    InvalidateRect(m_hWnd, nullptr, FALSE);
  }
  void Debug(const std::string& line) override { OutputDebugString(line.c_str()); }

  void dropPicture() {
    if (m_hPicture) DeleteObject(m_hPicture);
    m_hPicture = nullptr;
    m_strLoaded.clear();
  }

  // The picture as large as fits under the caption, its proportions kept.
  void drawPicture(HDC dc, const RECT& area) {
    const MediaFile* picture = m_viewer.pictures().Current();
    if (picture == nullptr) return;
    if (m_strLoaded != picture->cePath) {
      dropPicture();
      m_hPicture = SHLoadDIBitmap(picture->cePath.c_str());
      // Kept even when loading fails, so an unreadable file is tried and logged once and not at
      // every paint, until Repaint clears the name.
      m_strLoaded = picture->cePath;
      if (!m_hPicture) CeDebugPrintf("[PICTURE] cannot read %s\r\n", picture->name.c_str());
    }
    BITMAP size{};
    if (!m_hPicture || !GetObject(m_hPicture, sizeof size, &size) || size.bmWidth <= 0 || size.bmHeight <= 0) return;
    const int areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
    // Fits the width first, then the height if that is too tall: 800 x 600 in an area of 480 x 200
    // gives 480 x 360, then 266 x 200, drawn 107 pixels in from the left.
    int width = areaWidth, height = size.bmHeight * areaWidth / size.bmWidth;
    if (height > areaHeight) {
      height = areaHeight;
      width = size.bmWidth * areaHeight / size.bmHeight;
    }
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, m_hPicture);
    StretchBlt(dc, area.left + (areaWidth - width) / 2, area.top + (areaHeight - height) / 2, width, height, source, 0,
               0, size.bmWidth, size.bmHeight, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a device context, so it is taken out
    // here for dropPicture to free later.
    SelectObject(source, old);
    DeleteDC(source);
  }

  void paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    RECT client;
    GetClientRect(m_hWnd, &client);
    const std::string caption = m_viewer.Caption();
    const char* lines[] = {caption.c_str()};
    PaintTextScreen(dc, RECT{client.left, client.top, client.right, client.top + CAPTION_HEIGHT + 56}, "PICTURES",
                    lines, 1);
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    RECT below{client.left, client.top + CAPTION_HEIGHT + 56, client.right, client.bottom};
    // Repaint invalidates without erasing, so this fill is what removes the previous picture
    // around a smaller one.
    FillRect(dc, &below, black);
    DeleteObject(black);
    drawPicture(dc, below);
    EndPaint(m_hWnd, &ps);
  }

  HWND m_hWnd = nullptr;
  COutsideLink m_link;
  CPictureViewer m_viewer;
  HBITMAP m_hPicture = nullptr;
  std::string m_strLoaded;
};

// WM_CREATE brings the viewer's address in lpCreateParams, and the window's user data keeps it for
// later messages. Messages that arrive before that find null there and get the default handling.
LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* viewer = reinterpret_cast<CViewerWindow*>(GetWindowLongPtr(window, GWL_USERDATA));
  if (message == WM_CREATE) {
    viewer = static_cast<CViewerWindow*>(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams);
    SetWindowLongPtr(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(viewer));
  }
  return viewer ? viewer->handle(window, message, wParam, lParam) : DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPTSTR, int) {
  // Lives in this frame, so the address kept in the window's user data holds until
  // RunOutsideWindow returns.
  CViewerWindow viewer;
  return RunOutsideWindow(instance, VIEWER_CLASS, VIEWER_TITLE, windowProc, &viewer);
}
