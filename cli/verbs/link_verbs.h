// zel wait --rx/--tx: waits for a frame in the link's frame log.
#pragma once
#include "verb.h"

namespace zel::cli {

int runFrameWait(VerbContext& ctx);

}  // namespace zel::cli
