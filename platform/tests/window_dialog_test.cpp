// The dialog framework: modal loop, keyboard handling, overrides and ending.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ce/ce.h"
#include "ce/dialog.h"
#include "dialog/dialog_template.h"
#include "window_test_server.h"

namespace {

// The class named here has to be registered before DoModal runs, and ServerEnvironment does that.
// The caption, width and height are what WindowIsFindableAndSizedFromTheTemplate checks.
const char kTemplate[] = "class=ZEL_TESTDLG\ncaption=Test\nwidth=480\nheight=272\nfont=System\nsize=8\n";
// The size is one less than the array, so the terminating NUL is not part of the resource.
const CeResourceEntry kEntries[] = {
    {CE_RES_DIALOG, 102, nullptr, nullptr, reinterpret_cast<const BYTE*>(kTemplate), sizeof kTemplate - 1},
};

}  // namespace

// A const at namespace scope has internal linkage by default; extern lets code outside this unit
// link to the table. The 1 must match the number of entries in kEntries.
extern const CeResourceTable ce_program_resources = {kEntries, 1};

namespace {

// Runs once before the tests. The server goes in ahead of the class calls, and a failed assertion
// here means the dialogs below have no class to be created from.
struct ServerEnvironment : ::testing::Environment {
  void SetUp() override {
    ce::win::installServer(std::make_unique<ce::win::testing::InProcessServer>());
    // The programs' way: the system dialog class copied under their own name.
    WNDCLASS wc{};
    ASSERT_TRUE(GetClassInfo(nullptr, "Dialog", &wc));
    wc.lpszClassName = "ZEL_TESTDLG";
    ASSERT_TRUE(RegisterClass(&wc));
  }
};
// Registered during static initialisation, so it is in place before the tests start. The framework
// takes ownership of the object, which is why nothing here deletes it.
const auto* const env = ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

// Records what it sees; Enter does nothing (as the home shell's does).
class RecordingDialog : public CeDialog {
 public:
  RecordingDialog() : CeDialog(102) {}
  std::vector<std::string> log;
  std::function<void(HWND)> onInit;

 protected:
  BOOL OnInitDialog() override {
    log.push_back("init");
    if (onInit) onInit(m_hWnd);
    return TRUE;
  }
  // FALSE lets the message go on to the normal keyboard handling, so a key is logged here first
  // and its command afterwards.
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN) log.push_back("key " + std::to_string(msg->wParam));
    return FALSE;
  }
  // Leaves out the base call, so Enter does not end the dialog and the Escape queued behind it
  // still gets its turn.
  void OnOK() override { log.push_back("ok"); }
  void OnCancel() override {
    log.push_back("cancel");
    CeDialog::OnCancel();
  }
  void OnDestroy() override { log.push_back("destroy"); }
  // Logs before passing on, so "command 1" stands ahead of the "ok" that the base class's handling
  // leads to.
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_COMMAND) log.push_back("command " + std::to_string(LOWORD(wp)));
    return CeDialog::WindowProc(msg, wp, lp);
  }
};

// Enter is key 13 and becomes command 1 (IDOK); Escape is key 27 and becomes command 2 (IDCANCEL).
// Only the second reaches a base handler that ends the loop.
TEST(Dialog, EnterIsOverriddenAndEscapeEndsAfterTheHookSawThem) {
  RecordingDialog dlg;
  dlg.onInit = [](HWND h) {
    PostMessage(h, WM_KEYDOWN, VK_RETURN, 0);
    PostMessage(h, WM_KEYDOWN, VK_ESCAPE, 0);
  };
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  std::vector<std::string> want{"init", "key 13", "command 1", "ok", "key 27", "command 2", "cancel", "destroy"};
  EXPECT_EQ(dlg.log, want);
  EXPECT_EQ(FindWindow("ZEL_TESTDLG", nullptr), nullptr);
}

// The log must hold a single "destroy" and no "cancel": the posted message ends the loop without
// passing through OnCancel.
TEST(Dialog, APostedDestroyEndsTheModalLoopAndRunsTheDestructionOnce) {
  RecordingDialog dlg;
  dlg.onInit = [](HWND h) { PostMessage(h, WM_DESTROY, 0, 0); };
  dlg.DoModal();
  std::vector<std::string> want{"init", "destroy"};
  EXPECT_EQ(dlg.log, want);
  EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST(Dialog, WindowIsFindableAndSizedFromTheTemplate) {
  RecordingDialog dlg;
  RECT r{};
  HWND found = nullptr;
  dlg.onInit = [&](HWND h) {
    found = FindWindow("ZEL_TESTDLG", "Test");
    GetWindowRect(h, &r);
    EXPECT_FALSE(IsWindowVisible(h)) << "shown only after initialisation";
    // Posted rather than sent, so the dialog finishes initialising before the command ends it.
    PostMessage(h, WM_COMMAND, IDCANCEL, 0);
  };
  dlg.DoModal();
  EXPECT_NE(found, nullptr);
  EXPECT_EQ(r.right - r.left, 480);
  EXPECT_EQ(r.bottom - r.top, 272);
}

// No entry of the resource table has id 999, so DoModal reports -1 instead of a button id.
TEST(Dialog, MissingTemplateFails) {
  struct Missing : CeDialog {
    Missing() : CeDialog(999) {}
  } dlg;
  EXPECT_EQ(dlg.DoModal(), -1);
}

// Carriage returns before the newline are accepted. A value that is not a number, a line without
// an equals sign, a negative height and an empty class each make the whole parse fail.
TEST(DialogTemplate, ParsesKeysAndRejectsBadLines) {
  auto t = ce::dialog::parseDialogTemplate("class=ZEV_OZUZMENU\r\nwidth=480\nheight=272\nstyle=0x90000000\n");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->className, "ZEV_OZUZMENU");
  EXPECT_EQ(t->style, 0x90000000u);
  for (const char* bad : {"width=abc", "no equals sign", "height=-3", "class="})
    EXPECT_FALSE(ce::dialog::parseDialogTemplate(bad)) << bad;
}

}  // namespace
