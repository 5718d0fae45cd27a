// The system information screen and its reset confirmation, the factory reset, and
// the settings menu's UPDATE with the report written before the update program runs.
#include <array>
#include <cstring>

#include "home_shell.h"
#include "shell_constants.h"

using namespace homeshell;

namespace {

constexpr int SYSINFO_BACK = 0, SYSINFO_RESET = 1;
constexpr int RESET_YES = 0, RESET_NO = 1;
constexpr int SYSINFO_FONT_HEIGHT = 13;
constexpr COLORREF kSysInfoColour = RGB(0, 0, 0);

// Files of the suite's settings, matched by the start of their name.
constexpr std::array<const char*, 7> kResetNames{"cam_set_AVIN.dat", "cam_set_DVD.dat",   "igo.db",        "last.dat",
                                                 "pwm_set.dat",      "SystemSet_Cal.txt", "TimeSystem.bin"};

RECT rectOf(const art::Rect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

}  // namespace

void CHomeShell::runSysInfoAction(int index) {
  if (index == SYSINFO_BACK)
    GoScreen(SCR_SETUP, IDB_SETUP_BG);
  else if (index == SYSINFO_RESET)
    GoScreen(SCR_RESET, IDB_RESET_BG);
  m_host.Invalidate();
}

void CHomeShell::runResetAction(int index) {
  if (index == RESET_YES) {
    factoryReset();
  } else if (index == RESET_NO) {
    GoScreen(SCR_SYSINFO, IDB_SYSINFO_BG);
    m_host.Invalidate();
  }
}

void CHomeShell::paintSysInfo(skin::Canvas& canvas) const {
  const SysInfoColumns columns = SysInfoText(m_host.ReadSystemFigures(), m_system.m_strOsVersion,
                                             m_system.m_strRadioVersion, SerialText(m_system.m_abIdent));
  canvas.DrawText(columns.labels, rectOf(kSysInfoLabels), SYSINFO_FONT_HEIGHT, kSysInfoColour, DT_LEFT | DT_TOP);
  canvas.DrawText(columns.values, rectOf(kSysInfoValues), SYSINFO_FONT_HEIGHT, kSysInfoColour, DT_LEFT | DT_TOP);
}

// Files that cannot be deleted are passed over; the restart is asked for all the same.
void CHomeShell::factoryReset() {
  m_host.EndNavigationEngine();
  if (auto entries = m_host.ListFolder(FLASH_ROOT)) {
    for (const FolderEntry& entry : *entries) {
      for (const char* name : kResetNames) {
        if (entry.name.compare(0, std::strlen(name), name) != 0) continue;
        m_host.DeleteStateFile(std::string(FLASH_ROOT) + "\\" + entry.name);
        break;
      }
    }
  }
  m_system.m_bResetDone = true;
  m_host.Invalidate();
  m_host.RequestRestart();
}

// No report, no copy on the card; the update goes on regardless.
void CHomeShell::writeSystemReport() {
  const ExamineFacts facts{m_system.m_strOsVersion, m_system.m_strRadioVersion, SerialText(m_system.m_abIdent),
                           m_host.FlashBytesFree()};
  const auto report =
      BuildExamineReport(facts, [this](const std::string& folder) { return m_host.ListFolder(folder); });
  if (!m_host.ReplaceStateFile(EXAMINE_FILE, report)) {
    m_host.DebugLine("Examine.txt create file failed!\r\n");
    return;
  }
  m_host.CopyStateFile(EXAMINE_FILE, EXAMINE_CARD_FILE);
}

// The card's program runs only as the verified copy on flash; anything else shows the
// missing-program picture.
void CHomeShell::startUpdate() {
  if (m_system.m_bUpdateBusy) return;
  m_host.StartTimer(TIMER_UPDATE_LOCK, UPDATE_LOCK_MS);
  m_system.m_bUpdateBusy = true;
  writeSystemReport();
  std::string why;
  if (auto program = m_host.VerifiedUpdateProgram(CARDFLASH_PATH, &why)) {
    LaunchProgram(*program, "");
    return;
  }
  m_host.DebugLine("update program refused: " + why + "\r\n");
  showWarning();
}
