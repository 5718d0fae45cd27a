/*
 * Keeps the process's window classes in one mutex-guarded table, keyed by lower-cased name.
 * Registering copies the caller's fields into a new entry, and lookups hand out shared pointers to
 * entries that are const from then on. A class found earlier therefore stays usable after it is
 * unregistered. Failures set the last error and return zero, FALSE or, from findClass, just null.
 */
#include "window/window_class.h"

#include <map>
#include <mutex>

#include "ce/errors.h"
#include "ce/gdi.h"
#include "ce/resource.h"
#include "dialog/dialog_proc.h"

namespace ce::win {
namespace {

// The cast to unsigned char matters: tolower is undefined for negative values other than EOF,
// which a plain char above 0x7F may give.
std::string fold(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

struct ClassTable {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const WindowClass>> classes;

  // The dialog class is present before any caller can reach the table, so registering "DIALOG"
  // fails as a duplicate.
  ClassTable() {
    auto dialog = std::make_shared<WindowClass>();
    dialog->name = kDialogClass;
    dialog->proc = dialog::DefDialogWindowProc;
    dialog->windowExtra = kDialogWindowExtra;
    dialog->background = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    classes[fold(kDialogClass)] = dialog;
  }
};

// Built on first use, which C++ makes thread-safe, so no start-up order matters.
ClassTable& table() {
  static ClassTable t;
  return t;
}

}  // namespace

std::shared_ptr<const WindowClass> findClass(const std::string& name) {
  ClassTable& t = table();
  std::lock_guard lock(t.mutex);
  auto it = t.classes.find(fold(name));
  // The pointer is copied while the lock is still held, so a concurrent erase cannot free the
  // class under the caller.
  return it == t.classes.end() ? nullptr : it->second;
}

}  // namespace ce::win

using namespace ce::win;

ATOM RegisterClass(const WNDCLASS* wc) {
  if (!wc || !wc->lpszClassName || !*wc->lpszClassName || !wc->lpfnWndProc || IS_INTRESOURCE(wc->lpszClassName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto cls = std::make_shared<WindowClass>();
  cls->name = wc->lpszClassName;
  cls->style = wc->style;
  cls->proc = wc->lpfnWndProc;
  cls->classExtra = wc->cbClsExtra;
  cls->windowExtra = wc->cbWndExtra;
  cls->instance = wc->hInstance;
  cls->icon = wc->hIcon;
  cls->cursor = wc->hCursor;
  cls->background = wc->hbrBackground;
  ClassTable& t = table();
  std::lock_guard lock(t.mutex);
  // emplace leaves an existing entry alone: with "Button" registered, "BUTTON" is refused and the
  // first class stays.
  auto [it, added] = t.classes.emplace(fold(cls->name), cls);
  if (!added) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  // Atoms of local classes only need to be nonzero and distinct within the process.
  return static_cast<ATOM>(0xC000 + t.classes.size());
}

BOOL UnregisterClass(LPCTSTR className, HINSTANCE) {
  if (!className || IS_INTRESOURCE(className)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ClassTable& t = table();
  std::lock_guard lock(t.mutex);
  std::string key = fold(className);
  // The dialog class is reported as nonexistent rather than removed; erase returns 0 for an
  // unknown name.
  if (key == fold(kDialogClass) || !t.classes.erase(key)) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCTSTR className, LPWNDCLASS wc) {
  if (!className || !wc || IS_INTRESOURCE(className)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // findClass takes the non-recursive mutex itself, so it must not be held here.
  auto cls = findClass(className);
  if (!cls) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  wc->style = cls->style;
  wc->lpfnWndProc = cls->proc;
  wc->cbClsExtra = cls->classExtra;
  wc->cbWndExtra = cls->windowExtra;
  wc->hInstance = cls->instance;
  wc->hIcon = cls->icon;
  wc->hCursor = cls->cursor;
  wc->hbrBackground = cls->background;
  wc->lpszMenuName = nullptr;
  // The caller registers the copy under its own name; this one stays valid with the class.
  wc->lpszClassName = cls->name.c_str();
  return TRUE;
}
