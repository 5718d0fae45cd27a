// The shell's start-up around its registration: the first polls of the
// microcontroller, and what it reads once: backlight, image version, 12/24-hour setting.
#include <algorithm>
#include <array>
#include <cstdio>

#include "home_shell.h"
#include "os_version.h"
#include "shell_constants.h"

namespace {

constexpr DWORD BACKLIGHT_SET_CONTROL = 0x40000;
constexpr DWORD BACKLIGHT_READ_CONTROL = 0x4000C;
constexpr int BACKLIGHT_MAX = 10;
constexpr int STARTUP_AUDIO_VALUE = 15;

}  // namespace

std::string FormatOsVersion(std::span<const uint8_t> reported) {
  if (reported.size() < 2) return {};
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%02d", reported[0], reported[1]);
  return text;
}

void CHomeShell::StartUpPolls() {
  m_host.StartTimer(TIMER_IDENT_POLL, IDENT_POLL_MS);
  m_host.StartTimer(TIMER_APP_POLL, APP_POLL_MS);
  ReadOsVersion();
  m_host.StartTimer(TIMER_VERSION_POLL, VERSION_POLL_MS);
  ReadHourMode();
}

// These polls come after the registration, so that their answers are forwarded to
// the shell rather than dropped for want of a current application.
void CHomeShell::OnLinkRegistered(bool withManager) {
  m_bLinkPending = false;
  SendLinkCommand(LINK_CMD_AUDIO_QUERY);
  SendLinkCommand(LINK_CMD_AUDIO, STARTUP_AUDIO_VALUE);
  SendLinkCommand(LINK_CMD_INFO_QUERY);
  SendLinkCommand(LINK_CMD_CLOCK);
  SendLinkCommand(LINK_CMD_KEY, VERSION_QUERY_KEY);
  // What the restore depends on (the source, the no-restore flag) comes in answer:
  // its next try is a whole poll period away.
  if (withManager) m_host.StartTimer(TIMER_APP_POLL, APP_POLL_MS);
}

// The driver counts the other way round (0 is the brightest). Without an answer the
// level stays where it was; a value beyond the scale is taken as its nearest end.
void CHomeShell::ReadBacklightLevel() {
  std::array<uint8_t, 1> value{};
  DWORD returned = 0;
  if (m_host.BacklightControl(BACKLIGHT_READ_CONTROL, {}, value, &returned) && returned >= 1)
    m_display.m_iBacklight = BACKLIGHT_MAX - std::min<int>(value[0], BACKLIGHT_MAX);
  const std::array<uint8_t, 1> applied{static_cast<uint8_t>(BACKLIGHT_MAX - m_display.m_iBacklight)};
  m_host.BacklightControl(BACKLIGHT_SET_CONTROL, applied, {}, nullptr);
}

// A failed control leaves the text empty rather than showing a version nobody reported.
void CHomeShell::ReadOsVersion() {
  std::array<uint8_t, SPI_IMAGE_VERSION_SIZE> reported{};
  DWORD returned = 0;
  if (!m_host.SpiControl(SPI_IMAGE_VERSION_CONTROL, reported, &returned)) {
    m_system.m_strOsVersion.clear();
    return;
  }
  m_system.m_strOsVersion = FormatOsVersion(std::span(reported).first(std::min<size_t>(returned, reported.size())));
}

// Without the file the setting keeps its value.
void CHomeShell::ReadHourMode() {
  if (auto content = m_host.ReadStateFile(TIME_SYSTEM_FILE, TIME_SYSTEM_READ_SIZE))
    m_dateTime.m_b24Hour = HourModeFromFile(*content);
}
