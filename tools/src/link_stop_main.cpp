// LinkStop: closes the running link manager for service staff. One instance; its
// window lives only while the request runs.
#include "ce/ce.h"
#include "link_stop.h"
#include "linkmsg/app_table.h"
#include "winstart/winstart.h"

namespace {

// Also the name of the accelerator table in the tool's resources, so this text and the resource
// entry must change together.
constexpr const char* TOOL_CLASS = "ZidiRov";
constexpr int TITLE_STRING = 1;
constexpr int NAME_LIMIT = 50;

class CStopTool : public LinkStopHost {
 public:
  // The whole request runs inside WM_CREATE, so it is over before CreateWindow returns to WinMain.
  // DestroyWindow then sends WM_DESTROY, whose quit message ends the loop.
  static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
      auto* tool = static_cast<CStopTool*>(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams);
      SetWindowLongPtr(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(tool));
      // Must be set before StopLinkManager runs, because Tell uses it as the owner of its message
      // boxes.
      tool->m_hWnd = window;
      StopLinkManager(*tool);
      DestroyWindow(window);
      return 0;
    }
    if (message == WM_DESTROY) {
      PostQuitMessage(0);
      return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
  }

 private:
  HWND FindLinkManager() override { return FindWindow(LINKHUB_WINDOW_CLASS, nullptr); }
  bool WindowExists(HWND window) override { return IsWindow(window) != FALSE; }
  // SendMessage waits until the other window has handled WM_CLOSE, so StopLinkManager can test at
  // once whether that window still exists.
  void SendClose(HWND window) override { SendMessage(window, WM_CLOSE, 0, 0); }
  void Pause(DWORD ms) override { Sleep(ms); }
  void Tell(const char* text, const char* caption) override { MessageBox(m_hWnd, text, caption, MB_OK); }

  HWND m_hWnd = nullptr;
};

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPTSTR, int) {
  int exitCode = 0;
  if (!ClaimSingleInstance(TOOL_CLASS, exitCode)) return exitCode;

  char title[NAME_LIMIT + 1] = {};
  LoadString(instance, TITLE_STRING, title, NAME_LIMIT);
  if (!RegisterPlainClass(instance, TOOL_CLASS, CStopTool::WindowProc)) return 0;

  // The window receives a pointer to this object, so it has to be created first and stay alive
  // through the message loop.
  CStopTool tool;
  HWND window = CreateWindow(TOOL_CLASS, title, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             nullptr, nullptr, instance, &tool);
  if (window == nullptr) return 0;
  return RunMessageLoop(window, LoadAccelerators(instance, TOOL_CLASS));
}
