// Screens, their button tables, the pressed picture and the menu actions.
#include "home_shell.h"
#include "shell_constants.h"
#include "skin/hit_test.h"

using namespace homeshell;

namespace {

constexpr std::span<const art::Button> kDisplay1 = std::span(kDisplayButtons).first(kDisplayPage2First);
// Both display pages share one array. Indexes within this view start at 0 again, so index 0 here
// is entry kDisplayPage2First of the array.
constexpr std::span<const art::Button> kDisplay2 = std::span(kDisplayButtons).subspan(kDisplayPage2First);

}  // namespace

// The table follows the page members as well as the screen, so a button index has a meaning only
// until the screen or its page changes.
std::span<const art::Button> CHomeShell::currentTable() const {
  switch (m_iScreen) {
    case SCR_HOME:
      return kHomeButtons;
    case SCR_UTILITY:
      return kUtilityButtons;
    case SCR_SETUP:
      return kSetupButtons;
    case SCR_SOUND:
      return SoundPageTable(m_sound.m_iSoundPage);
    case SCR_DISPLAY:
      return m_display.m_iDisplayPage == 2 ? kDisplay2 : kDisplay1;
    case SCR_DATETIME:
      return kDateTimeButtons;
    case SCR_RDS:
      return RdsPageTable(m_rds.m_iRdsPage);
    case SCR_SYSINFO:
      return kSysInfoButtons;
    case SCR_RESET:
      return kResetButtons;
  }
  return {};
}

// Relies on the order of the screen ids: whatever lies between SCR_SOUND and SCR_SYSINFO counts as
// a settings screen.
bool CHomeShell::onSettingsScreen() const { return m_iScreen >= SCR_SOUND && m_iScreen <= SCR_SYSINFO; }

bool CHomeShell::onMenuScreen() const {
  return m_iScreen == SCR_HOME || m_iScreen == SCR_UTILITY || m_iScreen == SCR_SETUP;
}

// Has to run while the button's screen is still the current one, since the index is looked up in
// that screen's table. An index without a pressed picture clears the one set before.
void CHomeShell::showPressed(int index) {
  if (auto pressed = skin::PressButton(currentTable(), index)) {
    m_iPressBmp = pressed->bitmap;
    m_ptPress = pressed->at;
  } else {
    m_iPressBmp = -1;
    m_ptPress = POINT{-1, -1};
  }
  m_bPressShown = m_iPressBmp != -1;
}

void CHomeShell::hidePressed() { m_bPressShown = false; }

// Leaves m_bNoDisc as it is; a caller that wants the no-disc picture sets that flag before
// calling.
void CHomeShell::showWarning() {
  m_bWarn = true;
  m_host.Invalidate();
  m_host.StartTimer(TIMER_WARNING, WARNING_MS);
}

// Bass and treble are repeated for the page that sent them only.
void CHomeShell::GoScreen(ScreenId screen, int background) {
  // Tested before m_iScreen changes, because it is the screen being left that matters. A change
  // from one sound page to another through runSetupAction passes here too and also ends the
  // repeat.
  if (m_iScreen == SCR_SOUND) stopToneResend();
  m_iScreen = screen;
  m_iBgBmp = background;
  m_iKeyIdx = -1;
}

void CHomeShell::RunAction(int index) {
  switch (m_iScreen) {
    case SCR_HOME:
      runHomeAction(index);
      break;
    case SCR_UTILITY:
      runUtilityAction(index);
      break;
    case SCR_SETUP:
      runSetupAction(index);
      break;
    default:
      runSettingsPageAction(index);
      break;
  }
}

void CHomeShell::runHomeAction(int index) {
  switch (index) {
    case 0:
      StartNavigation();
      break;
    case 1:
      // One set flag is enough to go on. With none set, neither the command is sent nor the
      // current application changed.
      if (!m_bDiscA && !m_bDiscB && !m_bDiscC) {
        m_bNoDisc = true;
        showWarning();
        return;
      }
      SendLinkCommand(LINK_CMD_SOURCE_DISC);
      // Set at once so that the keys and source reports go by the new application; the next
      // PollApplications classifies it afresh.
      m_iCurApp = AppCode::APP_DVD;
      break;
    case 2:
      SendLinkCommand(LINK_CMD_SOURCE_RADIO);
      m_iCurApp = AppCode::APP_RADIO;
      break;
    case 3:
      SendLinkCommand(LINK_CMD_SOURCE_AUX);
      // The AUX source is recorded under the same code as the disc.
      m_iCurApp = AppCode::APP_DVD;
      break;
    case 4:
      GoScreen(SCR_UTILITY, IDB_UTILITY_BG);
      m_host.Invalidate();
      break;
    case 5: {
      // The volume goes out as the last dual frame reported it, cut to one byte.
      const uint8_t payload[2] = {0x01, static_cast<uint8_t>(m_display.m_iDualVolume)};
      SendLinkCommand(LINK_CMD_DUAL, 0, payload, 2);
      GoScreen(SCR_SETUP, IDB_SETUP_BG);
      m_host.Invalidate();
      break;
    }
  }
}

void CHomeShell::runUtilityAction(int index) {
  switch (index) {
    case 0:
      // The result can be ignored: LaunchProgram itself puts up the warning when the program is
      // missing.
      LaunchProgram(std::string(FLASH_ROOT) + CALCULATOR_LEAF, "");
      break;
    case 1:
      LaunchProgram(std::string(FLASH_ROOT) + CALENDAR_LEAF, "");
      break;
    case 2:
      GoScreen(SCR_HOME, IDB_HOME_BG);
      m_host.Invalidate();
      break;
  }
}

// changeRdsPage calls this with index 3 to show its new page, so the page member has to be set
// before the call.
void CHomeShell::runSetupAction(int index) {
  switch (index) {
    case 0: {
      static constexpr int kSoundBackgrounds[] = {IDB_SOUND1_BG, IDB_SOUND2_BG, IDB_SOUND3_BG};
      // The page less 1 indexes the backgrounds, page 3 taking element 2. Any value outside 1 to 3
      // is set to 1 first and so never reads past the array.
      if (m_sound.m_iSoundPage < 1 || m_sound.m_iSoundPage > 3) m_sound.m_iSoundPage = 1;
      GoScreen(SCR_SOUND, kSoundBackgrounds[m_sound.m_iSoundPage - 1]);
      if (m_sound.m_iSoundPage == 2) m_iRow = 0;
      SendLinkCommand(LINK_CMD_AUDIO_QUERY);
      break;
    }
    case 1:
      GoScreen(SCR_DISPLAY, m_display.m_iDisplayPage == 2 ? IDB_DISPLAY2_BG : IDB_DISPLAY1_BG);
      break;
    case 2:
      openDateTime();
      break;
    case 3: {
      static constexpr int kRdsBackgrounds[] = {IDB_RDS1_BG, IDB_RDS2_BG, IDB_RDS3_BG};
      if (m_rds.m_iRdsPage < 1 || m_rds.m_iRdsPage > 3) m_rds.m_iRdsPage = 1;
      GoScreen(SCR_RDS, kRdsBackgrounds[m_rds.m_iRdsPage - 1]);
      break;
    }
    case 4:
      GoScreen(SCR_SYSINFO, IDB_SYSINFO_BG);
      break;
    case 5:
      m_host.CalibrateTouch();
      // The screen stays, so GoScreen does not run and the key index it would reset is cleared
      // here.
      m_iKeyIdx = -1;
      break;
    case 6:
      GoScreen(SCR_HOME, IDB_HOME_BG);
      break;
    case 7:
      startUpdate();
      break;
  }
  // GoScreen does not repaint by itself; this one call serves all the cases above, and an index
  // without a case repaints too.
  m_host.Invalidate();
}

void CHomeShell::runSettingsPageAction(int index) {
  switch (m_iScreen) {
    case SCR_SOUND:
      runSoundAction(index);
      break;
    case SCR_RDS:
      runRdsAction(index);
      break;
    case SCR_DATETIME:
      runDateTimeAction(index);
      break;
    case SCR_DISPLAY:
      runDisplayAction(index);
      break;
    case SCR_SYSINFO:
      runSysInfoAction(index);
      break;
    case SCR_RESET:
      runResetAction(index);
      break;
    // RunAction sends each screen without a case of its own here, so a screen unknown to both does
    // nothing.
    default:
      break;
  }
}
