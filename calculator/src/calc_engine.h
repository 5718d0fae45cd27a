// The calculator's arithmetic and its display line: every key of the keypad as one call,
// with the states the next redraw shows. Single-threaded: the dialog's thread only.
#pragma once
#include <string>

namespace calculator {

enum CalcOp { OP_NONE = 0, OP_EQUALS = 1, OP_ADD = 2, OP_SUBTRACT = 3, OP_MULTIPLY = 4, OP_DIVIDE = 5 };

// What the next redraw announces beside the display.
enum class CalcNotice { None, DivideByZero, Invalid };

// "%.6f" with its trailing zeros and point removed; any length.
std::string TrimmedFixed(double value);
// "%e"; any length.
std::string Exponent(double value);

class CalcEngine {
 public:
  // Each key returns false when it changed nothing, so that no redraw is due.
  bool Digit(int digit);  // 0..9
  bool Point();
  bool Backspace();
  bool ClearEntry();
  bool ClearAll();
  bool SignChange();
  bool Percent();
  bool Reciprocal();
  bool SquareRoot();
  bool MemoryClear();
  bool MemoryRecall();
  bool MemoryStore();
  bool MemoryAdd();
  // An operator (OP_ADD..OP_DIVIDE) or OP_EQUALS.
  bool Operator(CalcOp op);

  // Taken by the redraw: a division by zero or a result that is no finite number wipes
  // display, calculation and memory and is announced once.
  CalcNotice TakeNotice();

  const std::string& Display() const { return m_strDisplay; }
  bool MemoryShown() const { return m_bMemoryShown; }
  double Memory() const { return m_dMemory; }
  double Accumulator() const { return m_dAccumulator; }

 private:
  double displayValue() const;
  // The digit, zero and point keys begin with it; true when the display changed.
  bool startNewEntry();
  void clearCalculation();
  void compute();
  // A display-only result: no finite number is announced as invalid.
  void showValue(double value);
  // Operator and square-root results, by the range rule when `ranged`, then the long-result rule.
  void showAccumulator(bool ranged);

  std::string m_strDisplay = "0";
  bool m_bMemoryShown = false;
  bool m_bError = false;
  bool m_bInvalid = false;
  bool m_bNewEntry = false;
  int m_iPendingOp = OP_NONE;
  int m_iCurrentOp = OP_NONE;
  int m_iLastOp = OP_NONE;
  double m_dAccumulator = 0;
  double m_dOperand = 0;
  double m_dLastOperand = 0;
  double m_dMemory = 0;
};

}  // namespace calculator
