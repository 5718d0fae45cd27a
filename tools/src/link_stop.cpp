#include "link_stop.h"

namespace {
constexpr DWORD CLOSED_PAUSE_MS = 100;
}  // namespace

// A manager that outlives every request is left running without a word.
LinkStopOutcome StopLinkManager(LinkStopHost& host) {
  HWND manager = host.FindLinkManager();
  for (int attempt = 0; attempt < LINK_STOP_ATTEMPTS; ++attempt) {
    if (manager == nullptr || !host.WindowExists(manager)) {
      host.Tell("cannot find SPI manager", nullptr);
      return LinkStopOutcome::NOT_FOUND;
    }
    host.SendClose(manager);
    if (!host.WindowExists(manager)) {
      host.Pause(CLOSED_PAUSE_MS);
      host.Tell("SPI manager is closed", "message");
      return LinkStopOutcome::CLOSED;
    }
  }
  return LinkStopOutcome::STILL_RUNNING;
}
