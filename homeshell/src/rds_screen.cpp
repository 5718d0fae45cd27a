// The RDS and radio screen, pages I to III: each row's two options and the radio
// area, what they send, what the tuner reports lit, and the keys.
#include <algorithm>

#include "home_shell.h"
#include "shell_constants.h"

using namespace homeshell;

namespace {

constexpr int RDS_TAB_FIRST = 9;  // pages I and II
constexpr int RDS3_TAB_FIRST = 5;
constexpr int RDS_ROWS = 4;
constexpr int AREA_COUNT = 4;
constexpr int32_t AREA_PRESET_FIRST = 6;
constexpr int32_t AUDIO_CONFIG_QUERY = 15;

// The key value of each option, index 1 first.
constexpr int32_t kRds1Keys[] = {1, 2, 3, 4, 5, 6, 7, 8};
constexpr int32_t kRds2Keys[] = {20, 21, 11, 12, 14, 13, 15, 16};

}  // namespace

std::span<const art::Button> RdsPageTable(int page) {
  if (page == 2) return kRds2Buttons;
  if (page == 3) return kRds3Buttons;
  return kRds1Buttons;
}

void CHomeShell::changeRdsPage(int page) {
  m_iRow = 0;
  m_rds.m_iRdsPage = page;
  runSetupAction(3);
}

void CHomeShell::sendRadioArea(int area) {
  const uint8_t config = static_cast<uint8_t>(area * 16 + m_rds.m_iAreaLow);
  SendLinkCommand(LINK_CMD_PRESET, AREA_PRESET_FIRST + area, &config, 1);
  SendLinkCommand(LINK_CMD_AUDIO, AUDIO_CONFIG_QUERY);
}

void CHomeShell::runRdsAction(int index) {
  const int page = m_rds.m_iRdsPage;
  if (index == 0) {
    m_iRow = 0;
    GoScreen(SCR_SETUP, IDB_SETUP_BG);
    m_host.Invalidate();
    return;
  }
  if (page == 3) {
    if (index >= RDS3_TAB_FIRST)
      changeRdsPage(index - RDS3_TAB_FIRST + 1);
    else
      sendRadioArea(index - 1);
    return;
  }
  if (index >= RDS_TAB_FIRST) {
    const int target = index - RDS_TAB_FIRST + 1;
    if (target != page) changeRdsPage(target);
    return;
  }
  SendLinkCommand(LINK_CMD_KEY, (page == 2 ? kRds2Keys : kRds1Keys)[index - 1]);
}

void CHomeShell::paintRds(skin::Canvas& canvas) const {
  const int page = m_rds.m_iRdsPage;
  std::span<const art::Button> table = RdsPageTable(page);
  if (page == 3) {
    if (m_iRow != 0) canvas.DrawPicture(kRds3Row.highlighted, kRds3Row.rect.left, kRds3Row.rect.top);
    if (m_rds.m_iRadioArea >= 0 && m_rds.m_iRadioArea < AREA_COUNT)
      drawButtonPicture(canvas, table, m_rds.m_iRadioArea + 1);
    return;
  }
  drawRowLabel(canvas, page == 2 ? std::span<const RowLabel>(kRds2Rows) : std::span<const RowLabel>(kRds1Rows), m_iRow);
  // Per row the option lit: its left one (odd index) or its right one.
  const bool right[RDS_ROWS] = {
      page == 2 ? !m_rds.m_bRetuneLong : m_rds.m_bTaAlarm,
      page == 2 ? m_rds.m_bMaskAll : m_rds.m_bPiSound,
      page == 2 ? !m_rds.m_bEonLocal : !m_rds.m_bRegOn,
      page == 2 ? !m_rds.m_bDxLocal : m_rds.m_bMono,
  };
  for (int row = 0; row < RDS_ROWS; ++row) drawButtonPicture(canvas, table, 2 * row + (right[row] ? 2 : 1));
}

// Page III sends its area on any key; the other pages answer the arrows only.
void CHomeShell::rdsKey(int code) {
  const bool arrow = code >= KEY_LEFT && code <= KEY_DOWN;
  if (!arrow && m_rds.m_iRdsPage != 3) return;
  if (m_iRow == 0) {
    m_iRow = 1;
    m_host.Invalidate();
    return;
  }
  if (m_rds.m_iRdsPage == 3) {
    // The reported area may be any nibble; the keys only walk the four that exist.
    int area = m_rds.m_iRadioArea >= 0 && m_rds.m_iRadioArea < AREA_COUNT ? m_rds.m_iRadioArea : 0;
    m_iRow = 1;
    if (code == KEY_LEFT)
      area = (area + AREA_COUNT - 1) % AREA_COUNT;
    else if (code == KEY_RIGHT)
      area = (area + 1) % AREA_COUNT;
    else if (code == KEY_UP || code == KEY_DOWN)
      area = (area + 2) % AREA_COUNT;
    runRdsAction(area + 1);
    return;
  }
  if (code == KEY_UP || code == KEY_DOWN) {
    m_iRow = code == KEY_UP ? (m_iRow + RDS_ROWS - 2) % RDS_ROWS + 1 : m_iRow % RDS_ROWS + 1;
    m_host.Invalidate();
    return;
  }
  if ((code == KEY_LEFT || code == KEY_RIGHT) && m_iRow >= 1 && m_iRow <= RDS_ROWS)
    runRdsAction(2 * m_iRow - (code == KEY_LEFT ? 1 : 0));
}
