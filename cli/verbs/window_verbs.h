// zel wait --window CLASS[/TITLE] | --gone CLASS: waits for a window to exist or go.
#pragma once
#include "verb.h"

namespace zel::cli {

int runWindowWait(VerbContext& ctx);

}  // namespace zel::cli
