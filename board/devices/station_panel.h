// The model's radio environment on the simulator page: the station list with add,
// remove, rename, PTY and TP, each the request of `zel mcu station`.
#pragma once

namespace zel::devices {

// Registers the page's station list; call once while the module installs.
void installStationPanel();

}  // namespace zel::devices
