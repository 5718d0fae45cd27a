/*
 * Turns keypad touches into engine calls and the engine's state into a drawn frame. OnTouchDown
 * finds the key, shows its pressed picture and lets runKey pass it to the engine, whose answer
 * decides whether a redraw is requested. Compose later reads the notice, memory indicator and
 * display text from that same engine. Hardware keys take a separate path that never reaches the
 * engine.
 */
#include "calc_screen.h"

#include "layout.h"
#include "skin/hit_test.h"

namespace calculator {

namespace {

struct DigitKey {
  int key, digit;
};
constexpr DigitKey kDigitKeys[] = {{KEY_0, 0}, {KEY_1, 1}, {KEY_2, 2}, {KEY_3, 3}, {KEY_4, 4},
                                   {KEY_5, 5}, {KEY_6, 6}, {KEY_7, 7}, {KEY_8, 8}, {KEY_9, 9}};

// Gives -1 for keys that are not digits, since 0 is a valid digit; runKey therefore tests for >=
// 0.
int digitOf(int key) {
  for (const DigitKey& known : kDigitKeys)
    if (known.key == key) return known.digit;
  return -1;
}

int pictureOf(char c) {
  for (const DisplayChar& known : kDisplayChars)
    if (known.c == c) return known.picture;
  return -1;
}

}  // namespace

CCalcScreen::CCalcScreen(skin::DialogHost& host, navitoggle::NaviHost& naviHost)
    : m_host(host), m_navi(naviHost, NAVIGATION_LEAF, CALC_WINDOW_CLASS) {}

void CCalcScreen::OnTouchDown(POINT point) {
  const int key = skin::HitTest(kCalcButtons, point);
  if (key == skin::kNoButton) return;
  // Drawn before the key acts. If the engine then asks for no redraw, this picture stays on the
  // window.
  if (auto pressed = skin::PressButton(kCalcButtons, key)) m_host.DrawPressed(pressed->bitmap, pressed->at);
  if (key == KEY_BACK) {
    m_host.CloseDialog();
    return;
  }
  if (runKey(key)) m_host.Invalidate();
}

bool CCalcScreen::runKey(int key) {
  if (const int digit = digitOf(key); digit >= 0) return m_engine.Digit(digit);
  switch (key) {
    case KEY_DIVIDE:
      return m_engine.Operator(OP_DIVIDE);
    case KEY_MULTIPLY:
      return m_engine.Operator(OP_MULTIPLY);
    case KEY_MINUS:
      return m_engine.Operator(OP_SUBTRACT);
    case KEY_PLUS:
      return m_engine.Operator(OP_ADD);
    case KEY_EQUALS:
      return m_engine.Operator(OP_EQUALS);
    case KEY_SIGN:
      return m_engine.SignChange();
    case KEY_POINT:
      return m_engine.Point();
    case KEY_C:
      return m_engine.ClearAll();
    case KEY_CE:
      return m_engine.ClearEntry();
    case KEY_BACKSPACE:
      return m_engine.Backspace();
    case KEY_MC:
      return m_engine.MemoryClear();
    case KEY_MR:
      return m_engine.MemoryRecall();
    case KEY_MS:
      return m_engine.MemoryStore();
    case KEY_MPLUS:
      return m_engine.MemoryAdd();
    case KEY_SQRT:
      return m_engine.SquareRoot();
    case KEY_PERCENT:
      return m_engine.Percent();
    case KEY_RECIPROCAL:
      return m_engine.Reciprocal();
  }
  return false;
}

void CCalcScreen::OnKeyCode(int key) {
  // The close key only closes: it does not go on to start the navigation program.
  if (key == KEY_CLOSE)
    m_host.CloseDialog();
  else if (key == navitoggle::KEY_NAVI)
    m_navi.Press();
}

bool CCalcScreen::Compose(CalcCanvas& canvas) {
  // Leaving here keeps a pending notice untaken, so a later frame that does find its background
  // can still show it.
  if (!canvas.DrawPicture(IDB_CALC_BG, 0, 0)) return false;
  // Taken before the indicator is drawn, so that a wiped memory is not shown as held.
  const CalcNotice notice = m_engine.TakeNotice();
  if (m_engine.MemoryShown()) canvas.DrawPicture(IDB_MEMORY_M, kMemoryX, kMemoryY);
  if (notice != CalcNotice::None) canvas.DrawNotice(notice);
  const std::string& text = m_engine.Display();
  const int n = static_cast<int>(text.size());
  for (int i = 0; i < n; ++i) {
    // Only characters with a picture are drawn.
    const int picture = pictureOf(text[static_cast<size_t>(i)]);
    // Slots are counted back from the right edge. With an edge of 242 and a pitch of 15, "0.5"
    // lands at 197, 212 and 227. A character without a picture still uses up its slot.
    if (picture != -1) canvas.DrawPicture(picture, kDigitRight - kDigitPitch * (n - i), kDigitY);
  }
  return true;
}

void CCalcScreen::ReportMissingBackground() {
  // Shown from every paint, it would come back with each repaint the box itself causes.
  if (m_bBackgroundErrorShown) return;
  // Set before the message goes out, because a repaint during the box would otherwise enter here
  // again.
  m_bBackgroundErrorShown = true;
  m_host.ShowMessage("bmp load error !");
}

}  // namespace calculator
