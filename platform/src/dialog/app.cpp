/*
 * Remembers the most recently constructed application object and runs it: InitInstance, the
 * message loop, then ExitInstance, even when InitInstance fails.
 */
#include "ce/dialog.h"

namespace {
CeApp* theApp = nullptr;
}

CeApp::CeApp() { theApp = this; }

CeApp::~CeApp() {
  if (theApp == this) theApp = nullptr;
}

CeApp* CeApp::Current() { return theApp; }

int CeRunApp(HINSTANCE instance, LPTSTR commandLine, int) {
  CeApp* app = CeApp::Current();
  if (!app) return -1;
  app->m_hInstance = instance;
  app->m_pszCmdLine = commandLine ? commandLine : "";
  if (app->InitInstance()) {
    MSG msg;
    BOOL got;
    // GetMessage returns 0 for WM_QUIT and -1 on error; both end the loop.
    while ((got = GetMessage(&msg, nullptr, 0, 0)) > 0) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    if (got == 0) app->SetExitCode(static_cast<int>(msg.wParam));
  }
  return app->ExitInstance();
}
