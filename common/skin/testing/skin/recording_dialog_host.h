// For tests of a program's logic: a dialog host that records what it is asked.
#pragma once
#include <string>
#include <vector>

#include "skin/dialog_host.h"

namespace skin {

struct PressedAt {
  int bitmap, x, y;
  bool operator==(const PressedAt&) const = default;
};

class RecordingDialogHost : public DialogHost {
 public:
  void DrawPressed(int bitmap, POINT at) override { pressed.push_back({bitmap, at.x, at.y}); }
  void Invalidate() override { ++invalidated; }
  void CloseDialog() override { ++closed; }
  void ShowMessage(const char* text) override { messages.push_back(text); }

  std::vector<PressedAt> pressed;
  int invalidated = 0;
  int closed = 0;
  std::vector<std::string> messages;
};

}  // namespace skin
