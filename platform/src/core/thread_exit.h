// ExitThread unwinds the thread's stack to its start routine, so the destructors of
// its objects run; the thread's (or program's) entry catches this.
#pragma once
#include "ce/types.h"

namespace ce {

struct ThreadExit {
  DWORD code;
};

}  // namespace ce
