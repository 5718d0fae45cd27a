// The small dialog framework of the windowed programs: an application object with
// its start routine and modal dialogs built from dialog template resources.
#pragma once
#include "ce/window.h"

// The program's application object. Construct one (usually as a global); the
// program's WinMain returns CeRunApp(...).
class CeApp {
 public:
  CeApp();
  virtual ~CeApp();
  CeApp(const CeApp&) = delete;
  CeApp& operator=(const CeApp&) = delete;

  // The start routine. TRUE runs the message loop until WM_QUIT; FALSE ends the
  // program at once (a program whose modal dialog has ended returns FALSE).
  virtual BOOL InitInstance() = 0;
  // The exit code of the process; the default is the one set with SetExitCode.
  virtual int ExitInstance() { return m_nExitCode; }

  void SetExitCode(int code) { m_nExitCode = code; }
  HINSTANCE GetInstance() const { return m_hInstance; }
  LPCTSTR GetCommandLine() const { return m_pszCmdLine; }
  HWND m_hMainWnd = nullptr;

  static CeApp* Current();

 private:
  friend int CeRunApp(HINSTANCE, LPTSTR, int);
  HINSTANCE m_hInstance = nullptr;
  LPCTSTR m_pszCmdLine = "";
  int m_nExitCode = 0;
};

// Runs the application object: its start routine, then the loop if asked; returns the exit code.
int CeRunApp(HINSTANCE instance, LPTSTR commandLine, int showCommand);

class CeDialog {
 public:
  // `templateId` names a CE_RES_DIALOG resource: class, caption, width, height, font, size, style.
  explicit CeDialog(UINT templateId, HWND parent = nullptr);
  virtual ~CeDialog();
  CeDialog(const CeDialog&) = delete;
  CeDialog& operator=(const CeDialog&) = delete;

  // Creates the window, initialises it, runs its loop until EndDialog or its
  // destruction (a posted WM_DESTROY counts), destroys it and returns the result;
  // -1 when the template or its class is missing or the window cannot be made.
  INT_PTR DoModal();
  void EndDialog(INT_PTR result);
  HWND GetSafeHwnd() const { return m_hWnd; }

  HWND m_hWnd = nullptr;

 protected:
  virtual BOOL OnInitDialog() { return TRUE; }
  // Sees every message of the modal loop before the dialog's own keyboard handling
  // (Enter becomes IDOK, Escape IDCANCEL); TRUE swallows it.
  virtual BOOL PreTranslateMessage(MSG* msg) { return FALSE; }
  virtual void OnOK() { EndDialog(IDOK); }
  virtual void OnCancel() { EndDialog(IDCANCEL); }
  // Called on WM_DESTROY, before the window goes.
  virtual void OnDestroy() {}
  // The dialog's window procedure; overrides call CeDialog::WindowProc for the rest.
  virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  friend LRESULT CeDialogDispatch(CeDialog* dialog, UINT msg, WPARAM wParam, LPARAM lParam);
  UINT m_nTemplateId;
  HWND m_hParent;
  bool m_bEnded = false;
  INT_PTR m_nResult = IDCANCEL;
};
