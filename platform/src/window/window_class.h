// Window classes of this process, and the system "Dialog" class programs copy.
#pragma once
#include <memory>
#include <string>

#include "ce/window.h"

namespace ce::win {

struct WindowClass {
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int classExtra = 0;
  int windowExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
};

inline constexpr const char* kDialogClass = "Dialog";
// Extra window bytes of the dialog class: DWL_MSGRESULT, DWL_USER and the dialog object.
inline constexpr int kDialogWindowExtra = 24;

// Null when the class is not registered (names compare without regard to case).
std::shared_ptr<const WindowClass> findClass(const std::string& name);

}  // namespace ce::win
