// Dialog templates: UTF-8 "key=value" lines in a CE_RES_DIALOG resource.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "ce/types.h"

namespace ce::dialog {

struct DialogTemplate {
  std::string className = "Dialog";
  std::string caption;
  int width = 480;
  int height = 272;
  std::string font = "System";
  int pointSize = 8;
  DWORD style = 0x80000000u | 0x10000000u;  // popup, visible
};

// Nothing when a line is not "key=value" or a number does not parse; unknown keys are skipped.
std::optional<DialogTemplate> parseDialogTemplate(std::string_view text);

}  // namespace ce::dialog
