// The composition of one frame of the shell: background, the screen's values, the
// pressed picture, then whatever covers the whole screen.
#include "home_shell.h"

using namespace homeshell;

// Each picture covers those drawn before it, so the order of the calls is the stacking order. Only
// the background decides the result; the answers of the later draws are ignored, so a missing
// overlay does not cost the frame.
bool CHomeShell::Paint(skin::Canvas& canvas) const {
  if (!canvas.DrawPicture(m_iBgBmp, 0, 0)) return false;
  paintScreen(canvas);
  if (m_bPressShown) {
    canvas.DrawPicture(m_iPressBmp, m_ptPress.x, m_ptPress.y);
    // A pressed field box would hide its value.
    if (m_iScreen == SCR_DATETIME) paintDateTimeValues(canvas);
  }
  // m_bNoDisc only picks the picture and shows nothing without m_bWarn. When a reset is done as
  // well, its picture lands on top.
  if (m_bWarn) canvas.DrawPicture(m_bNoDisc ? IDB_WARN_NO_DISC : IDB_WARN_NO_PROGRAM, 0, 0);
  if (m_system.m_bResetDone) canvas.DrawPicture(IDB_RESET_DONE, 0, 0);
  return true;
}

void CHomeShell::paintScreen(skin::Canvas& canvas) const {
  switch (m_iScreen) {
    case SCR_SOUND:
      paintSound(canvas);
      break;
    case SCR_RDS:
      paintRds(canvas);
      break;
    case SCR_DATETIME:
      paintDateTime(canvas);
      break;
    case SCR_DISPLAY:
      paintDisplay(canvas);
      break;
    case SCR_SYSINFO:
      paintSysInfo(canvas);
      break;
    default:
      break;
  }
}

// An index outside the table draws nothing, so -1 can stand for no button.
void CHomeShell::drawButtonPicture(skin::Canvas& canvas, std::span<const art::Button> table, int index) {
  if (index < 0 || static_cast<size_t>(index) >= table.size()) return;
  const art::Button& button = table[static_cast<size_t>(index)];
  if (button.pressed != art::kNoPicture) canvas.DrawPicture(button.pressed, button.rect.left, button.rect.top);
}

// Rows count from 1 while the span counts from 0: with three rows, row 3 draws rows[2] and row 4
// draws nothing.
void CHomeShell::drawRowLabel(skin::Canvas& canvas, std::span<const RowLabel> rows, int row) {
  if (row < 1 || static_cast<size_t>(row) > rows.size()) return;
  const RowLabel& label = rows[static_cast<size_t>(row - 1)];
  canvas.DrawPicture(label.highlighted, label.rect.left, label.rect.top);
}
