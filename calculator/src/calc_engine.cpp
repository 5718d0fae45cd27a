/*
 * Turns key presses into a display string and a running calculation. Typing edits only the string;
 * an operator parses it as the right operand, applies the operation chosen before, and writes the
 * accumulator back as text. Errors do not interrupt a key: they leave a flag or a non-finite
 * accumulator behind, which TakeNotice turns into one notice and a reset at the next redraw.
 */
#include "calc_engine.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "layout.h"

namespace calculator {

namespace {

// Typing stops at this many characters.
constexpr size_t kMaxEntryChars = 14;
// Beyond this magnitude, equals and square root show the exponent form.
constexpr double kFixedRange = 1e16;

// Sized from the value itself: the fixed form of 1e300 has more than 300 characters.
std::string formatted(const char* format, double value) {
  // The first call only measures. The buffer gets one more character for the terminating null,
  // which the final resize drops.
  const int length = std::snprintf(nullptr, 0, format, value);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, value);
  text.resize(static_cast<size_t>(length));
  return text;
}

bool tooLong(const std::string& text) { return text.size() > static_cast<size_t>(kMaxDisplayChars); }

}  // namespace

// Gives "2.5" for 2.5 and "3" for 3. Text without a point, such as "inf", is returned before the
// loop, which would otherwise eat zeros that matter.
std::string TrimmedFixed(double value) {
  std::string text = formatted("%.6f", value);
  if (text.find('.') == std::string::npos) return text;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

std::string Exponent(double value) { return formatted("%e", value); }

double CalcEngine::displayValue() const { return std::strtod(m_strDisplay.c_str(), nullptr); }

// After an operator the next key replaces the shown result. After equals it also begins a fresh
// calculation, so the old accumulator cannot enter the next one.
bool CalcEngine::startNewEntry() {
  const std::string before = m_strDisplay;
  if (m_bNewEntry) m_strDisplay = "0";
  if (m_iCurrentOp == OP_EQUALS) clearCalculation();
  m_bNewEntry = false;
  return m_strDisplay != before;
}

void CalcEngine::clearCalculation() {
  m_iPendingOp = m_iCurrentOp = m_iLastOp = OP_NONE;
  m_dAccumulator = m_dOperand = m_dLastOperand = 0;
}

bool CalcEngine::Digit(int digit) {
  const bool renewed = startNewEntry();
  // At 14 characters the digit is dropped, but a redraw is still due if the entry was just
  // renewed.
  if (m_strDisplay.size() >= kMaxEntryChars) return renewed;
  // A lone "0" is replaced by the digit, while "0." is extended.
  const bool bareZero = m_strDisplay[0] == '0' && m_strDisplay.find('.') == std::string::npos;
  if (digit == 0) {
    if (bareZero) return renewed;
    m_strDisplay += '0';
  } else if (bareZero) {
    m_strDisplay = std::string(1, static_cast<char>('0' + digit));
  } else {
    m_strDisplay += static_cast<char>('0' + digit);
  }
  return true;
}

bool CalcEngine::Point() {
  const bool renewed = startNewEntry();
  if (m_strDisplay.size() >= kMaxEntryChars || m_strDisplay.find('.') != std::string::npos) return renewed;
  m_strDisplay += '.';
  return true;
}

bool CalcEngine::Backspace() {
  // The last character becomes "0", so the display is never empty; Digit reads its first
  // character.
  if (m_strDisplay.size() <= 1)
    m_strDisplay = "0";
  else
    m_strDisplay.pop_back();
  return true;
}

bool CalcEngine::ClearEntry() {
  m_strDisplay = "0";
  return true;
}

bool CalcEngine::ClearAll() {
  m_strDisplay = "0";
  clearCalculation();
  return true;
}

void CalcEngine::showValue(double value) {
  // This value does not reach the accumulator, so the flag is what lets TakeNotice see it.
  if (!std::isfinite(value)) m_bInvalid = true;
  m_strDisplay = TrimmedFixed(value);
  // Past the panel's width the exponent form keeps every character on it.
  if (tooLong(m_strDisplay)) m_strDisplay = Exponent(value);
}

bool CalcEngine::SignChange() {
  showValue(displayValue() * -1.0);
  return true;
}

// Takes the display as a percentage of the accumulator: 200 + 10 % shows 20, and equals then gives
// 220. With an accumulator of 0 the key does nothing.
bool CalcEngine::Percent() {
  if (m_dAccumulator == 0) return false;
  showValue(displayValue() * (m_dAccumulator * 0.01));
  return true;
}

bool CalcEngine::Reciprocal() {
  const double value = displayValue();
  if (value == 0) return false;
  showValue(1.0 / value);
  return true;
}

void CalcEngine::showAccumulator(bool ranged) {
  if (ranged && (m_dAccumulator > kFixedRange || m_dAccumulator < -kFixedRange))
    m_strDisplay = Exponent(m_dAccumulator);
  else
    m_strDisplay = TrimmedFixed(m_dAccumulator);
  if (tooLong(m_strDisplay)) m_strDisplay = Exponent(m_dAccumulator);
}

// The root of a negative number is NaN in the accumulator, which TakeNotice reports as invalid.
bool CalcEngine::SquareRoot() {
  m_dAccumulator = std::sqrt(displayValue());
  showAccumulator(true);
  return true;
}

bool CalcEngine::MemoryClear() {
  m_bMemoryShown = false;
  m_dMemory = 0;
  return true;
}

bool CalcEngine::MemoryRecall() {
  showValue(m_dMemory);
  return true;
}

bool CalcEngine::MemoryStore() {
  m_dMemory = displayValue();
  m_bMemoryShown = true;
  return true;
}

bool CalcEngine::MemoryAdd() {
  if (m_strDisplay == "0" && !m_bMemoryShown) return false;
  m_dMemory += displayValue();
  m_bMemoryShown = true;
  return true;
}

// The accumulator is the left operand and the display value the right one, which matters for minus
// and divide.
void CalcEngine::compute() {
  switch (m_iPendingOp) {
    case OP_ADD:
      m_dAccumulator = m_dOperand + m_dAccumulator;
      break;
    case OP_SUBTRACT:
      m_dAccumulator = m_dAccumulator - m_dOperand;
      break;
    case OP_MULTIPLY:
      m_dAccumulator = m_dOperand * m_dAccumulator;
      break;
    case OP_DIVIDE:
      m_dAccumulator = m_dAccumulator / m_dOperand;
      if (m_dOperand == 0.0) m_bError = true;
      break;
    case OP_EQUALS:
      // Equals again: the last operation once more, with the last operand.
      if (m_iCurrentOp != OP_EQUALS) return;
      switch (m_iLastOp) {
        case OP_ADD:
          m_dAccumulator = m_dLastOperand + m_dAccumulator;
          break;
        case OP_SUBTRACT:
          m_dAccumulator = m_dAccumulator - m_dLastOperand;
          break;
        case OP_MULTIPLY:
          m_dAccumulator = m_dLastOperand * m_dAccumulator;
          break;
        case OP_DIVIDE:
          m_dAccumulator = m_dAccumulator / m_dLastOperand;
          if (m_dLastOperand == 0.0) m_bError = true;
          break;
      }
      return;
  }
  // Remembered for repeated equals. The OP_EQUALS case returns earlier, so repeats keep the
  // original operation and operand.
  if (m_iCurrentOp == OP_EQUALS) {
    m_dLastOperand = m_dOperand;
    m_iLastOp = m_iPendingOp;
  }
}

// The new operator is only stored; the one before it is computed now. For 2 + 3 =, plus stores 2
// in the accumulator, and equals computes 2 + 3 = 5. Another equals adds 3 again and shows 8.
bool CalcEngine::Operator(CalcOp op) {
  const int previous = m_iCurrentOp;
  m_iCurrentOp = op;
  if (previous != OP_NONE) m_iPendingOp = previous;
  m_bNewEntry = true;
  if (m_iPendingOp == OP_NONE) {
    m_dAccumulator = displayValue();
    return true;
  }
  m_dOperand = displayValue();
  compute();
  showAccumulator(op == OP_EQUALS);
  return true;
}

CalcNotice CalcEngine::TakeNotice() {
  CalcNotice notice = CalcNotice::None;
  // Tested first, because a division by zero also leaves the accumulator non-finite and would
  // otherwise be announced as invalid.
  if (m_bError) {
    m_bMemoryShown = false;
    m_bError = false;
    notice = CalcNotice::DivideByZero;
  } else if (m_bInvalid || !std::isfinite(m_dAccumulator)) {
    notice = CalcNotice::Invalid;
  } else {
    return notice;
  }
  m_strDisplay = "0";
  // Resetting the accumulator also stops a non-finite value from raising the notice again at the
  // next redraw.
  clearCalculation();
  m_dMemory = 0;
  m_bInvalid = false;
  return notice;
}

}  // namespace calculator
