// ZE3voduzuR2: the music player stand-in. Window class "ZEL_MUSIC", title "ZEL_MP3",
// application 3: lists the music of the flash and the card and plays its WAVE files
// through the board's sound.
#include <vector>

#include "ce/ce.h"
#include "linkmsg/app_table.h"
#include "linkmsg/delivery.h"
#include "music_player.h"
#include "outside_program.h"

namespace {

constexpr const char* MUSIC_CLASS = "ZEL_MUSIC";
constexpr const char* MUSIC_TITLE = "ZEL_MP3";
constexpr const char* MUSIC_FOLDERS[] = {"\\ResidentFlash\\Music", "\\Storage Card\\Music"};
constexpr UINT UM_CLOSE_PLAYER = WM_APP + 1;

// A missing, unreadable or empty file gives an empty vector, which PlayWave reports as false. The
// buffer is cut to the bytes really read.
std::vector<uint8_t> readWhole(const std::string& cePath) {
  HANDLE file = CreateFile(cePath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::vector<uint8_t> bytes(GetFileSize(file, nullptr));
  DWORD read = 0;
  if (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) read = 0;
  CloseHandle(file);
  bytes.resize(read);
  return bytes;
}

// Joins the window, the link and the player: handle passes messages to m_player, which acts back
// through the MusicHost overrides. The object lives in WinMain until the message loop ends, so the
// pointer stored in the window stays valid.
class CMusicWindow : public MusicHost {
 public:
  // The player's constructor just keeps the reference and calls no override, which matters while
  // this object is still being built.
  CMusicWindow() : m_player(*this) {}

  LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_CREATE: {
        // Set before Start, which calls back into Repaint and needs the handle.
        m_hWnd = window;
        if (!m_link.Open(window, APP_MUSIC)) OutputDebugString("[MP3] not registered with the link manager\r\n");
        CMediaList tracks;
        // A missing card adds no names. MP3 files are listed although PlayWave refuses them.
        for (const char* folder : MUSIC_FOLDERS) tracks.Add(folder, FilesIn(folder, {"wav", "mp3"}));
        m_player.Start(std::move(tracks));
        return 0;
      }
      case WM_PAINT:
        paint();
        return 0;
      case WM_ACTIVATE:
        // The low word holds the activation state; the high word tells whether the window is
        // minimised.
        m_player.OnActivated(LOWORD(wParam) != WA_INACTIVE);
        return 0;
      case UM_LINKMSG: {
        LinkMessage record;
        if (TakeLinkMessage(wParam, &record)) m_player.OnKey(MediaKeyFor(record));
        return 0;
      }
      case UM_CLOSE_PLAYER:
        // Must come before DestroyWindow: WM_DESTROY arrives inside that call, and its
        // Close(false) would otherwise unregister without handing the unit back.
        m_link.Close(true);
        DestroyWindow(window);
        return 0;
      case WM_DESTROY:
        // The window can also be destroyed without UM_CLOSE_PLAYER, so the sound and the link are
        // ended here as well.
        StopSound();
        m_link.Close(false);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
  }

 private:
  bool PlayWave(const std::string& cePath) override {
    if (!HasExtension(cePath, {"wav"})) return false;
    const std::vector<uint8_t> wave = readWhole(cePath);
    return !wave.empty() &&
           PlaySound(reinterpret_cast<LPCTSTR>(wave.data()), nullptr, SND_MEMORY | SND_ASYNC | SND_NODEFAULT);
  }
  void StopSound() override { PlaySound(nullptr, nullptr, 0); }
  void TellLinkManager(bool paused) override {
    HWND hub = FindWindow(LINKHUB_WINDOW_CLASS, nullptr);
    // A registered message has the same number in every program that asks for the same name.
    // Without the hub's window the change goes untold and the player carries on.
    if (hub) PostMessage(hub, RegisterWindowMessage(paused ? "EMT_MP3_PAUSE" : "EMT_MP3_PLAY"), 0, 0);
  }
  void ShowHomeShell() override { RaiseHomeShell(); }
  // Not at once: the key came in a send that the channel's reader waits on.
  void Close() override { PostMessage(m_hWnd, UM_CLOSE_PLAYER, 0, 0); }
  // No erasing is needed, since PaintTextScreen fills the whole area first.
  void Repaint() override { InvalidateRect(m_hWnd, nullptr, FALSE); }
  void Debug(const std::string& line) override { OutputDebugString(line.c_str()); }

  void paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    RECT area;
    GetClientRect(m_hWnd, &area);
    const std::vector<std::string> lines = m_player.ScreenLines();
    std::vector<const char*> texts;
    // The pointers lead into the strings of `lines`, which must stay unchanged until the painting
    // is done.
    for (const std::string& line : lines) texts.push_back(line.c_str());
    PaintTextScreen(dc, area, "MUSIC", texts.data(), static_cast<int>(texts.size()));
    EndPaint(m_hWnd, &ps);
  }

  HWND m_hWnd = nullptr;
  COutsideLink m_link;
  CMusicPlayer m_player;
};

LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* music = reinterpret_cast<CMusicWindow*>(GetWindowLongPtr(window, GWL_USERDATA));
  if (message == WM_CREATE) {
    music = static_cast<CMusicWindow*>(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams);
    SetWindowLongPtr(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(music));
  }
  // Messages that come before WM_CREATE find no object yet and get the default handling.
  return music ? music->handle(window, message, wParam, lParam) : DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPTSTR, int) {
  CMusicWindow music;
  return RunOutsideWindow(instance, MUSIC_CLASS, MUSIC_TITLE, windowProc, &music);
}
