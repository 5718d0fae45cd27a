/*
 * Brings up the program that belongs to an audio source and sends the MP3 pause and play keys.
 * Disc, radio and AV input are separate executables, started only if not yet running. Own media
 * starts nothing: its window is made current in the registry and the other programs' windows are
 * closed.
 */
#include "app_control.h"

#include <algorithm>
#include <cctype>

#include "ce/window.h"

namespace {
constexpr int32_t KEY_MP3_PAUSE = 30;
constexpr int32_t KEY_MP3_PLAY = 32;

// The sizes are compared first because std::equal reads as many characters from b as a has. The
// casts keep negative char values out of std::tolower, which is undefined for them.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}
}  // namespace

// The mask is matched as a whole, so a value combining several sources gives null.
const char* AppControl::sourceProgram(uint8_t sourceMask) {
  switch (sourceMask) {
    case SOURCE_AUX:
      return "VEZUDO.exe";
    case SOURCE_DISC:
      return "ZelDisc.exe";
    case SOURCE_RADIO:
      return "ZelTuner.exe";
    default:
      return nullptr;
  }
}

bool AppControl::startSourceProgram(uint8_t sourceMask) {
  if (const char* program = sourceProgram(sourceMask)) {
    if (isRunning(program)) return false;
    // No leading backslash: the file system resolves it from the root.
    return m_env.startProcess(std::string("ResidentFlash\\App\\") + program);
  }
  // Own media returns true even if none of the table's windows was found; programs without a
  // window are passed over.
  if (sourceMask != SOURCE_OWN_MEDIA) return false;
  for (const AppEntry& entry : kAppTable) {
    HWND window = m_env.findWindow(entry.windowClass);
    if (window == nullptr) continue;
    if (entry.sourceMask == SOURCE_OWN_MEDIA)
      m_registry.makeCurrent(entry.id, window);
    else
      m_env.postMessage(window, WM_DESTROY, 0, 0);
  }
  return true;
}

bool AppControl::isRunning(std::string_view executable) {
  const auto processes = m_env.runningProcesses();
  // Without a process list the program counts as not running, so startSourceProgram goes on to
  // start it.
  if (!processes) {
    m_env.notify("invalid handle");
    return false;
  }
  return std::any_of(processes->begin(), processes->end(),
                     [&](const std::string& name) { return sameIgnoringCase(name, executable); });
}

void AppControl::setMp3Paused(bool paused) {
  // The flag is set first because sendMp3Command picks the key from it.
  m_mp3Paused = paused;
  sendMp3Command();
}

void AppControl::sendMp3Command() const { m_commands.send(LINK_CMD_KEY, m_mp3Paused ? KEY_MP3_PAUSE : KEY_MP3_PLAY); }
