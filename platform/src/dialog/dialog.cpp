/*
 * Ties a CeDialog object to its window and runs it modally. DoModal passes the object as the
 * creation parameter, the window procedure stores it in the window's extra bytes at WM_CREATE, and
 * later messages find it there. EndDialog only records the result and sets a flag; the loop in
 * DoModal sees the flag and destroys the window.
 */
#include <string>

#include "ce/dialog.h"
#include "ce/errors.h"
#include "ce/resource.h"
#include "dialog/dialog_proc.h"
#include "dialog/dialog_template.h"

using namespace ce::dialog;

LRESULT CeDialogDispatch(CeDialog* dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  return dialog->WindowProc(msg, wParam, lParam);
}

namespace ce::dialog {

LRESULT DefDialogWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
    if (cs && cs->lpCreateParams) {
      auto* dialog = static_cast<CeDialog*>(cs->lpCreateParams);
      dialog->m_hWnd = hwnd;
      SetWindowLongPtr(hwnd, kObjectOffset, reinterpret_cast<LONG_PTR>(dialog));
    }
  }
  // Messages that arrive before WM_CREATE find no object and get default handling.
  auto* dialog = reinterpret_cast<CeDialog*>(GetWindowLongPtr(hwnd, kObjectOffset));
  if (!dialog) return DefWindowProc(hwnd, msg, wParam, lParam);
  LRESULT r = CeDialogDispatch(dialog, msg, wParam, lParam);
  // Unlinks both sides after the last message, so the destructor won't destroy the window again.
  // The object is still used here, so a handler must not delete it.
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtr(hwnd, kObjectOffset, 0);
    dialog->m_hWnd = nullptr;
  }
  return r;
}

}  // namespace ce::dialog

CeDialog::CeDialog(UINT templateId, HWND parent) : m_nTemplateId(templateId), m_hParent(parent) {}

CeDialog::~CeDialog() {
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
}

void CeDialog::EndDialog(INT_PTR result) {
  m_nResult = result;
  m_bEnded = true;
  // Wakes the modal loop if it is waiting.
  if (m_hWnd) PostMessage(m_hWnd, WM_NULL, 0, 0);
}

LRESULT CeDialog::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      return OnInitDialog();
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK)
        OnOK();
      else if (LOWORD(wParam) == IDCANCEL)
        OnCancel();
      return 0;
    case WM_DESTROY:
      OnDestroy();
      return 0;
  }
  return DefWindowProc(m_hWnd, msg, wParam, lParam);
}

INT_PTR CeDialog::DoModal() {
  const CeResourceEntry* res = CeFindResource(CE_RES_DIALOG, MAKEINTRESOURCE(m_nTemplateId));
  if (!res) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return -1;
  }
  auto tpl = parseDialogTemplate(std::string_view(reinterpret_cast<const char*>(res->data), res->size));
  if (!tpl) {
    SetLastError(ERROR_INVALID_DATA);
    return -1;
  }
  m_bEnded = false;
  // This is the result if the loop ends without EndDialog, for example when the window is
  // destroyed.
  m_nResult = IDCANCEL;
  HINSTANCE instance = CeApp::Current() ? CeApp::Current()->GetInstance() : nullptr;
  // The window is created hidden so that OnInitDialog can fill it before it shows.
  HWND hwnd = CreateWindowEx(0, tpl->className.c_str(), tpl->caption.c_str(), tpl->style & ~WS_VISIBLE, 0, 0,
                             tpl->width, tpl->height, m_hParent, nullptr, instance, this);
  if (!hwnd) return -1;
  SendMessage(hwnd, WM_INITDIALOG, 0, 0);
  // OnInitDialog may already have ended the dialog or destroyed the window; then it is never shown
  // and the loop is skipped.
  if ((tpl->style & WS_VISIBLE) && IsWindow(hwnd) && !m_bEnded) ShowWindow(hwnd, SW_SHOW);

  std::optional<int> quit;
  MSG msg;
  while (!m_bEnded && IsWindow(hwnd)) {
    BOOL got = GetMessage(&msg, nullptr, 0, 0);
    if (got == -1) break;
    if (!got) {
      quit = static_cast<int>(msg.wParam);
      break;
    }
    // A posted WM_DESTROY ends the dialog as a real destruction would.
    if (msg.message == WM_DESTROY && msg.hwnd == hwnd) break;
    if (PreTranslateMessage(&msg)) continue;
    // Applies only when the dialog window itself receives the key; keys sent to child windows are
    // dispatched normally.
    if (msg.message == WM_KEYDOWN && msg.hwnd == hwnd && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE)) {
      SendMessage(hwnd, WM_COMMAND, msg.wParam == VK_RETURN ? IDOK : IDCANCEL, 0);
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  if (IsWindow(hwnd)) DestroyWindow(hwnd);
  // The quit request belongs to the loop outside this dialog.
  if (quit) PostQuitMessage(*quit);
  return m_nResult;
}
