// Starting programs, which of them runs, and the last application across power cycles.
#include "home_shell.h"
#include "shell_constants.h"

using namespace homeshell;

bool CHomeShell::LaunchProgram(const std::string& path, const std::string& commandLine) {
  if (!m_host.ProgramExists(path)) {
    // m_bNoDisc stays: a no-disc picture already up keeps showing.
    showWarning();
    return false;
  }
  return m_host.StartProgram(path, commandLine);
}

bool CHomeShell::StartNavigation() { return LaunchProgram(std::string(FLASH_ROOT) + ROUTESTART_LEAF, ""); }

void CHomeShell::OnActivate() { m_iCurApp = ClassifyRunningApp(m_host); }

void CHomeShell::PollApplications() {
  // The source and the no-restore flag are only known once the link manager is.
  if (!m_bRestored && !m_bLinkPending && m_bOwnMedia && !m_bNoRestore) {
    RestoreLastApplication();
    m_bRestored = true;
  }
  m_iCurApp = ClassifyRunningApp(m_host);
  if (m_iCurApp != m_iSavedApp) {
    if (!m_host.ReplaceStateFile(LAST_APP_FILE, EncodeLastApp(static_cast<int32_t>(m_iCurApp))))
      m_host.DebugLine("last.dat create file failed!\r\n");
    m_iSavedApp = m_iCurApp;
  }
}

void CHomeShell::RestoreLastApplication() {
  auto content = m_host.ReadStateFile(LAST_APP_FILE, LAST_APP_SIZE);
  if (!content) {
    m_host.DebugLine("last.dat open file failed!\r\n");
    return;
  }
  const char* program = nullptr;
  switch (static_cast<AppCode>(DecodeLastApp(*content))) {
    case AppCode::APP_NAVI:
      StartNavigation();
      return;
    case AppCode::APP_MP3:
      program = MUSIC_LEAF;
      break;
    case AppCode::APP_CALC:
      program = CALCULATOR_LEAF;
      break;
    case AppCode::APP_CALENDAR:
      program = CALENDAR_LEAF;
      break;
    case AppCode::APP_PICTURE:
      program = PICTURE_LEAF;
      break;
    default:
      // Radio, disc and AV input come back with the microcontroller's own source.
      return;
  }
  GoScreen(SCR_UTILITY, IDB_UTILITY_BG);
  m_host.Invalidate();
  LaunchProgram(std::string(FLASH_ROOT) + program, "");
}

void CHomeShell::WriteIdentFile() {
  if (!m_host.ReplaceStateFile(SERIAL_FILE, EncodeSerialNumber(m_system.m_abIdent)))
    m_host.DebugLine("SerialNum.bin create file failed!\r\n");
}
