/*
 * Binds the replaceable services to the real DirectDrawCreate, Sleep and MessageBox calls of the
 * platform.
 */
#include "ce/ce.h"
#include "overlay/overlay_state.h"

namespace overlay {

OverlayServices BoardOverlayServices() {
  return {[](LPDIRECTDRAW* out) { return DirectDrawCreate(nullptr, out, nullptr); }, [](DWORD ms) { Sleep(ms); },
          [](const char* text) { MessageBox(nullptr, text, nullptr, MB_OK); }};
}

}  // namespace overlay
