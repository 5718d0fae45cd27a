// The touch control panel (status 3): transport and cursor commands, the media, the
// navigation program and its voice, leaving, and the way to the settings page.
#include "disc/layout.h"
#include "disc_screen.h"
#include "linkmsg/app_table.h"
#include "skin/hit_test.h"
#include "status_table.h"

namespace disc {

namespace {
constexpr UINT PANEL_TIMEOUT_MS = 10000;
constexpr int KEY_NAVI_VOICE_ON = 35;
constexpr int KEY_NAVI_VOICE_OFF = 36;
constexpr int kNaviVoiceX = 89;

// Index in kPanelButtons -> what it does.
constexpr int kTransportValues[] = {1, 2, 3, 4, 5, 7, 8, 12, 13};  // down .. next
// Buttons 0 to 8 index kTransportValues and 9 to 11 index kMediumOfButton, so reordering
// kPanelButtons means changing these tables and the numbers below.
constexpr int kFirstMediumButton = 9;
constexpr int kMediumOfButton[] = {1, 3, 2};  // the table tests medium 1, 3, 2
constexpr int BUTTON_NAVI = 12;
constexpr int BUTTON_NAVI_VOICE = 13;
constexpr int BUTTON_POWER = 14;
constexpr int BUTTON_SCREEN = 15;
}  // namespace

// The panel picture comes before the icons, which are drawn on top of it.
void CDiscScreen::openPanel() {
  showStatus(STATUS_PANEL);
  drawPanelIcons();
  m_marks.m_bPanel = true;
  m_host.StartTimer(TIMER_PICTURE_TIMEOUT, PANEL_TIMEOUT_MS);
}

// Adds what the panel picture lacks: the lit voice button and an icon for each medium present.
// Media count from 1 but the arrays from 0, so medium 3 uses flag 2 and kMediumIcons[2].
void CDiscScreen::drawPanelIcons() {
  if (m_link.m_bNaviVoice) m_overlay.DrawPictureOnOverlay(IDB_NAVI_VOICE_LIT, kNaviVoiceX, kMediumIconY);
  for (int medium = 1; medium <= 3; ++medium) {
    if (!m_memory.flags.medium[static_cast<size_t>(medium - 1)]) continue;
    const MediumIcon& icon = kMediumIcons[medium - 1];
    m_overlay.DrawPictureOnOverlay(medium == m_link.m_nCurMedium ? icon.current : icon.grey, icon.x, kMediumIconY);
  }
}

void CDiscScreen::closePanel() {
  m_host.StopTimer(TIMER_PICTURE_TIMEOUT);
  hidePicture();
  clearMarks();
  m_memory.flags.telMute = false;
  restoreStep();
}

void CDiscScreen::onPanelTouch(POINT point) {
  const int button = skin::HitTest(kPanelButtons, point);
  if (button >= 0 && button < kFirstMediumButton) {
    // A transport command keeps the panel open and starts the ten seconds again.
    m_host.StartTimer(TIMER_PICTURE_TIMEOUT, PANEL_TIMEOUT_MS);
    WriteTranslateCmdId(LINK_CMD_DISC, kTransportValues[button]);
    return;
  }
  if (button >= kFirstMediumButton && button < kFirstMediumButton + 3) {
    const int medium = kMediumOfButton[button - kFirstMediumButton];
    // A medium that is present and not current is selected, and just the timer and the picture are
    // ended here. Touching the current or an absent medium closes the panel through closePanel,
    // which also clears the marks and restores the step.
    if (m_memory.flags.medium[static_cast<size_t>(medium - 1)] && medium != m_link.m_nCurMedium) {
      WriteTranslateCmdId(LINK_CMD_SOURCE_DISC, medium);
      m_host.StopTimer(TIMER_PICTURE_TIMEOUT);
      hidePicture();
      return;
    }
    return closePanel();
  }
  switch (button) {
    case BUTTON_NAVI:
      return startNavigation(true);
    case BUTTON_NAVI_VOICE:
      return toggleNaviVoice();
    case BUTTON_POWER:
      return leave(true, true);
    case BUTTON_SCREEN:
      return openPage();
    // A touch outside all areas arrives here as -1.
    default:
      return closePanel();
  }
}

// Switching on needs the navigation window; without it no command is sent and the flag stays
// false. The command and the flag change together, and the panel is redrawn in all cases.
void CDiscScreen::toggleNaviVoice() {
  if (m_link.m_bNaviVoice) {
    WriteTranslateCmdId(LINK_CMD_KEY, KEY_NAVI_VOICE_OFF);
    m_link.m_bNaviVoice = false;
  } else if (m_host.FindWindowByTitle(NAVIGATION_WINDOW_CLASS)) {
    WriteTranslateCmdId(LINK_CMD_KEY, KEY_NAVI_VOICE_ON);
    m_link.m_bNaviVoice = true;
  }
  // The lit picture goes with a fresh panel picture under the icons.
  showStatus(STATUS_PANEL);
  drawPanelIcons();
  m_marks.m_bPanel = true;
}

}  // namespace disc
