// The display screen: page I the backlight through "PWM1:", page II the rear-seat
// display of the microcontroller (dual on or off, which source its key follows, its
// volume). The dual state shown changes only with the microcontroller's frames.
#include <algorithm>

#include "home_shell.h"
#include "shell_constants.h"
#include "skin/hit_test.h"

using namespace homeshell;

namespace {

// Indices of kDisplayButtons; page II's are its table's from kDisplayPage2First on.
enum DisplayButton {
  // Values are positions in the whole table, while touches and actions on page II use positions
  // within that page. The gap from 3 to 8 is page I's inert boxes.
  BTN_BACK_1 = 0,
  BTN_LIGHT_DOWN = 1,
  BTN_LIGHT_UP = 2,
  BTN_TAB_I_ON_1 = 9,
  BTN_TAB_II_ON_1 = 10,
  BTN_BACK_2 = 11,
  BTN_DUAL_ON = 12,
  BTN_DUAL_OFF = 13,
  BTN_KEY_DVD = 14,
  BTN_KEY_CURRENT = 15,
  BTN_VOL_DOWN = 16,
  BTN_VOL_UP = 17,
  BTN_TAB_I_ON_2 = 18,
  BTN_TAB_II_ON_2 = 19,
};

constexpr DWORD BACKLIGHT_SET_CONTROL = 0x40000;
constexpr DWORD BACKLIGHT_LEAVE_CONTROL = 0x40010;
constexpr int BACKLIGHT_MAX = 10;
constexpr int DUAL_VOLUME_MAX = 50;
// The two bits combine into the mode byte: 0x80 is on with the key following CURRENT, 0xC0 is on
// with DVD, and 0 is off.
constexpr uint8_t DUAL_MODE_ON = 0x80;
constexpr uint8_t DUAL_MODE_KEY_DVD = 0x40;
constexpr UINT BACKLIGHT_HOLD_MS = 1000;
constexpr UINT VOL_UP_FIRST_MS = 90;
constexpr UINT VOL_DOWN_FIRST_MS = 60;

// Both pages are views of one table, so a hit in either view is counted from that view's own
// start.
constexpr std::span<const art::Button> kPage1 = std::span(kDisplayButtons).first(kDisplayPage2First);
constexpr std::span<const art::Button> kPage2 = std::span(kDisplayButtons).subspan(kDisplayPage2First);

// Turns a whole-table index into a page II one. displayHit and runDisplayAction add the same
// offset back.
int local(int button) { return button - kDisplayPage2First; }

void drawIn(skin::Canvas& canvas, int picture, int button) {
  const art::Rect& r = kDisplayButtons[button].rect;
  canvas.DrawPicture(picture, r.left, r.top);
}

}  // namespace

// The index in kDisplayButtons of a touch on the current page, or none. Page I's
// boxes are no controls; with the key on CURRENT the rear volume arrows are none.
int CHomeShell::displayHit(POINT point) const {
  // Any page value other than 2 is treated as page I, here and in the other methods.
  if (m_display.m_iDisplayPage != 2) {
    return skin::HitTest(kPage1, point, {3, 4, 5, 6, 7, 8});
  }
  const bool volumeLocked = m_display.m_bDualOn && !m_display.m_bDualKeyDvd;
  const int index = volumeLocked ? skin::HitTest(kPage2, point, {local(BTN_VOL_DOWN), local(BTN_VOL_UP)})
                                 : skin::HitTest(kPage2, point);
  // The no-hit value must pass unshifted, or the offset would make it look like a button.
  return index == skin::kNoButton ? index : index + kDisplayPage2First;
}

bool CHomeShell::touchDownDisplay(POINT point) {
  const int index = displayHit(point);
  if (index == skin::kNoButton) return false;
  // Stored relative to the page, the form runDisplayAction expects, while the switch below keeps
  // using the whole-table index.
  m_iTouchIdx = m_display.m_iDisplayPage == 2 ? local(index) : index;
  showPressed(m_iTouchIdx);
  m_host.Invalidate();
  // A hold point other than (0, 0) means a hold is already under way. The touch is still taken and
  // shown pressed, but no second step is made and no timer restarted.
  if (m_ptHold.x != 0 || m_ptHold.y != 0) return true;
  switch (index) {
    case BTN_LIGHT_DOWN:
    case BTN_LIGHT_UP:
      m_ptHold = point;
      // The first step comes with the touch itself; the timer serves the repeats, which look up
      // the button again from m_ptHold.
      stepBacklight(index == BTN_LIGHT_UP ? 1 : -1);
      m_host.StartTimer(TIMER_BACKLIGHT_HOLD, BACKLIGHT_HOLD_MS);
      break;
    case BTN_VOL_UP:
      m_ptHold = point;
      stepDualVolume(1);
      // Each direction has its own timer and first delay, 90 ms up and 60 ms down.
      m_host.StartTimer(TIMER_HOLD_UP_FIRST, VOL_UP_FIRST_MS);
      break;
    case BTN_VOL_DOWN:
      m_ptHold = point;
      stepDualVolume(-1);
      m_host.StartTimer(TIMER_HOLD_DOWN_FIRST, VOL_DOWN_FIRST_MS);
      break;
    default:
      break;
  }
  return true;
}

bool CHomeShell::holdOnBacklight() const {
  // displayHit looks at the page but not at the screen, so without this test a point held on
  // another screen could match an arrow.
  if (m_iScreen != SCR_DISPLAY || m_display.m_iDisplayPage == 2) return false;
  const int index = displayHit(m_ptHold);
  return index == BTN_LIGHT_DOWN || index == BTN_LIGHT_UP;
}

// The step is taken even at the scale's end: the driver is told the level again.
void CHomeShell::stepBacklight(int direction) {
  m_display.m_iBacklight = std::clamp(m_display.m_iBacklight + direction, 0, BACKLIGHT_MAX);
  // The driver value runs opposite to the shown level: level 10 is sent as 0 and level 3 as 7.
  const uint8_t value = static_cast<uint8_t>(BACKLIGHT_MAX - m_display.m_iBacklight);
  m_host.BacklightControl(BACKLIGHT_SET_CONTROL, std::span(&value, 1), {}, nullptr);
  m_host.Invalidate();
}

void CHomeShell::onBacklightHoldTimer() {
  // A tick does nothing once the held point no longer lies on a backlight arrow, for instance
  // after a change of page.
  if (holdOnBacklight()) stepBacklight(displayHit(m_ptHold) == BTN_LIGHT_UP ? 1 : -1);
}

void CHomeShell::sendDual(uint8_t mode) {
  // The clamp limits only the byte sent: a stored volume of 60 goes out as 50 and the field keeps
  // 60.
  const uint8_t payload[2] = {mode, static_cast<uint8_t>(std::clamp(m_display.m_iDualVolume, 0, DUAL_VOLUME_MAX))};
  SendLinkCommand(LINK_CMD_DUAL, 0, payload, 2);
}

// The shown volume moves at once; the mode sent is the one last reported.
void CHomeShell::stepDualVolume(int direction) {
  m_display.m_iDualVolume = std::clamp(m_display.m_iDualVolume + direction, 0, DUAL_VOLUME_MAX);
  // The mode has to be rebuilt because every dual command carries mode and volume together; a
  // volume step must not switch the display or its key.
  sendDual(static_cast<uint8_t>((m_display.m_bDualOn ? DUAL_MODE_ON : 0) |
                                (m_display.m_bDualKeyDvd ? DUAL_MODE_KEY_DVD : 0)));
  m_host.Invalidate();
}

void CHomeShell::dualVolumeHoldStep() {
  // The direction comes from the button under the held point. If the key turns to CURRENT during a
  // hold, displayHit passes over the arrows and the repeats stop having effect.
  const int index = displayHit(m_ptHold);
  if (index == BTN_VOL_UP || index == BTN_VOL_DOWN) stepDualVolume(index == BTN_VOL_UP ? 1 : -1);
}

void CHomeShell::changeDisplayPage(int page) {
  // Row numbers mean different labels on the two pages, so a row must not carry over. The page is
  // stored before runSetupAction is called.
  m_iRow = 0;
  m_display.m_iDisplayPage = page;
  runSetupAction(1);
}

void CHomeShell::runDisplayAction(int index) {
  const int button = m_display.m_iDisplayPage == 2 ? index + kDisplayPage2First : index;
  switch (button) {
    case BTN_BACK_1: {
      m_iRow = 0;
      GoScreen(SCR_SETUP, IDB_SETUP_BG);
      // Unlike stepBacklight, this sends the level uninverted: level 3 goes out as 3.
      const uint8_t level = static_cast<uint8_t>(m_display.m_iBacklight);
      m_host.BacklightControl(BACKLIGHT_LEAVE_CONTROL, std::span(&level, 1), {}, nullptr);
      m_host.Invalidate();
      return;
    }
    case BTN_BACK_2:
      m_iRow = 0;
      GoScreen(SCR_SETUP, IDB_SETUP_BG);
      m_host.Invalidate();
      return;
    case BTN_TAB_II_ON_1:
      changeDisplayPage(2);
      return;
    case BTN_TAB_I_ON_2:
      changeDisplayPage(1);
      return;
    case BTN_DUAL_ON:
    case BTN_KEY_CURRENT:
      // CURRENT is simply the absence of the DVD bit, so switching on and choosing CURRENT send
      // the same byte. Neither changes the flags here, so there is nothing to repaint yet.
      sendDual(DUAL_MODE_ON);
      return;
    case BTN_DUAL_OFF:
      sendDual(0);
      return;
    case BTN_KEY_DVD:
      sendDual(DUAL_MODE_ON | DUAL_MODE_KEY_DVD);
      return;
    case BTN_VOL_DOWN:
    case BTN_VOL_UP:
      stepDualVolume(button == BTN_VOL_UP ? 1 : -1);
      return;
    default:
      return;
  }
}

void CHomeShell::displayKey(int code) {
  if (m_display.m_iDisplayPage != 2) {
    if (code == KEY_LEFT || code == KEY_RIGHT) stepBacklight(code == KEY_RIGHT ? 1 : -1);
    if (code == KEY_UP || code == KEY_DOWN) m_iRow = 1;
    m_host.Invalidate();
    return;
  }
  switch (code) {
    case KEY_LEFT:
    case KEY_RIGHT: {
      const bool left = code == KEY_LEFT;
      // Rows are 1 for on/off, 2 for the key source and 3 for the volume; at row 0 left and right
      // do nothing. The indices go through local because runDisplayAction adds the page offset.
      if (m_iRow == 1)
        runDisplayAction(local(left ? BTN_DUAL_ON : BTN_DUAL_OFF));
      else if (m_iRow == 2)
        runDisplayAction(local(left ? BTN_KEY_DVD : BTN_KEY_CURRENT));
      else if (m_iRow == 3)
        stepDualVolume(left ? -1 : 1);
      return;
    }
    case KEY_UP:
      // Up stops at row 1 and also enters it from row 0.
      m_iRow = std::max(1, m_iRow - 1);
      break;
    case KEY_DOWN:
      ++m_iRow;
      // A row is reachable only when its setting applies. With the display off, down stays on row
      // 1; on with CURRENT it stops at row 2; with DVD it goes on to 3 and then wraps to 1.
      if (m_iRow == 2 && !m_display.m_bDualOn)
        m_iRow = 1;
      else if (m_iRow == 3 && !m_display.m_bDualKeyDvd)
        m_iRow = 2;
      else if (m_iRow >= 4)
        m_iRow = 1;
      break;
    default:
      return;
  }
  m_host.Invalidate();
}

void CHomeShell::paintDisplay(skin::Canvas& canvas) const {
  if (m_display.m_iDisplayPage != 2) {
    const int level = std::clamp(m_display.m_iBacklight, 0, BACKLIGHT_MAX);
    // Multiplying before dividing keeps the integer arithmetic useful: level 3 draws three tenths
    // of the bar, whereas 3 / 10 first would give 0.
    canvas.DrawPartialPicture(IDB_LEVEL_BAR, kBacklightBarRect.left, kBacklightBarRect.top,
                              kBacklightBarRect.width() * level / BACKLIGHT_MAX);
    if (m_iRow == 1) canvas.DrawPicture(IDB_BACKLIGHT_LABEL_HIGHLIGHT, kBacklightLabel.left, kBacklightLabel.top);
    return;
  }
  // Row 0 highlights nothing, and the bounds keep m_iRow - 1 inside the three labels.
  if (m_iRow >= 1 && m_iRow <= 3)
    canvas.DrawPicture(kDualLabelPictures[m_iRow - 1], kDualLabels[m_iRow - 1].left, kDualLabels[m_iRow - 1].top);
  // The pressed picture doubles as the mark of the active choice, as it does for the key buttons
  // below.
  drawIn(canvas, m_display.m_bDualOn ? kDisplayButtons[BTN_DUAL_ON].pressed : kDisplayButtons[BTN_DUAL_OFF].pressed,
         m_display.m_bDualOn ? BTN_DUAL_ON : BTN_DUAL_OFF);
  if (m_display.m_bDualKeyDvd) {
    drawIn(canvas, kDisplayButtons[BTN_KEY_DVD].pressed, BTN_KEY_DVD);
    const int volume = std::clamp(m_display.m_iDualVolume, 0, DUAL_VOLUME_MAX);
    canvas.DrawPartialPicture(IDB_LEVEL_BAR, kDualBarRect.left, kDualBarRect.top,
                              kDualBarRect.width() * volume / DUAL_VOLUME_MAX);
    // The number is the stored volume, while the bar beside it is limited to 0 to 50.
    canvas.DrawText(std::to_string(m_display.m_iDualVolume),
                    RECT{kDualNumberRect.left, kDualNumberRect.top, kDualNumberRect.right, kDualNumberRect.bottom},
                    kValueFontHeight, RGB(0, 0, 0), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  } else {
    drawIn(canvas, kDisplayButtons[BTN_KEY_CURRENT].pressed, BTN_KEY_CURRENT);
    drawIn(canvas, IDB_GREY_VOL_LEFT, BTN_VOL_DOWN);
    drawIn(canvas, IDB_GREY_VOL_RIGHT, BTN_VOL_UP);
  }
  // This must come last: the grey pictures cover the key, arrows and bar that the branches above
  // have just drawn as active.
  if (!m_display.m_bDualOn) {
    drawIn(canvas, IDB_GREY_DVD, BTN_KEY_DVD);
    drawIn(canvas, IDB_GREY_CURRENT, BTN_KEY_CURRENT);
    drawIn(canvas, IDB_GREY_VOL_LEFT, BTN_VOL_DOWN);
    drawIn(canvas, IDB_GREY_VOL_RIGHT, BTN_VOL_UP);
    canvas.DrawPicture(IDB_GREY_BAR, kGreyBarRect.left, kGreyBarRect.top);
  }
}
