// A dialog program for the window scenario tests, in the shape of the suite's
// programs: an application object whose start routine runs one modal dialog from a
// template, with the dialog class copied from the system "Dialog" class. Enter is
// overridden (the dialog stays); Escape ends it with IDCANCEL, the exit code.
#include <string>

#include "ce/ce.h"
#include "ce/dialog.h"

namespace {

constexpr UINT kTemplateId = 101;
const char kTemplate[] = "class=ZelWinDialog\ncaption=Probe dialog\nwidth=480\nheight=272\nfont=Arial\nsize=12\n";
const CeResourceEntry kEntries[] = {
    {CE_RES_DIALOG, kTemplateId, nullptr, nullptr, reinterpret_cast<const BYTE*>(kTemplate), sizeof kTemplate - 1},
};

void say(const std::string& text) { OutputDebugString((text + "\n").c_str()); }

class ProbeDialog : public CeDialog {
 public:
  ProbeDialog() : CeDialog(kTemplateId) {}

 protected:
  BOOL OnInitDialog() override {
    say("dialog up");
    return TRUE;
  }
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN) say("pretranslate " + std::to_string(msg->wParam));
    return FALSE;
  }
  void OnOK() override { say("ok overridden"); }
  void OnDestroy() override { say("dialog destroyed"); }
};

class ProbeApp : public CeApp {
  BOOL InitInstance() override {
    WNDCLASS wc{};
    if (!GetClassInfo(nullptr, "Dialog", &wc)) return FALSE;
    wc.lpszClassName = "ZelWinDialog";
    if (!RegisterClass(&wc)) return FALSE;
    ProbeDialog dialog;
    INT_PTR result = dialog.DoModal();
    say("dialog result " + std::to_string(result));
    SetExitCode(static_cast<int>(result));
    return FALSE;
  }
};

ProbeApp app;

}  // namespace

extern const CeResourceTable ce_program_resources = {kEntries, 1};

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPTSTR commandLine, int show) {
  return CeRunApp(instance, commandLine, show);
}
