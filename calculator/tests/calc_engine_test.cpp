#include "calc_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using calculator::CalcEngine;
using calculator::CalcNotice;
using calculator::CalcOp;

// A key as the keypad gives it, then the redraw it asks for, as the window would paint.
struct Pressed {
  std::string display;
  CalcNotice notice = CalcNotice::None;
};

bool key(CalcEngine& engine, const std::string& name) {
  if (name == "+") return engine.Operator(calculator::OP_ADD);
  if (name == "-") return engine.Operator(calculator::OP_SUBTRACT);
  if (name == "*") return engine.Operator(calculator::OP_MULTIPLY);
  if (name == "/") return engine.Operator(calculator::OP_DIVIDE);
  if (name == "=") return engine.Operator(calculator::OP_EQUALS);
  if (name == ".") return engine.Point();
  if (name == "+/-") return engine.SignChange();
  if (name == "%") return engine.Percent();
  if (name == "1/X") return engine.Reciprocal();
  if (name == "SQRT") return engine.SquareRoot();
  if (name == "C") return engine.ClearAll();
  if (name == "CE") return engine.ClearEntry();
  if (name == "BS") return engine.Backspace();
  if (name == "MC") return engine.MemoryClear();
  if (name == "MR") return engine.MemoryRecall();
  if (name == "MS") return engine.MemoryStore();
  if (name == "M+") return engine.MemoryAdd();
  bool changed = false;  // a run of digits, one key each
  for (char c : name) changed = engine.Digit(c - '0') || changed;
  return changed;
}

Pressed press(CalcEngine& engine, const std::string& name) {
  Pressed shown;
  if (key(engine, name)) shown.notice = engine.TakeNotice();
  shown.display = engine.Display();
  return shown;
}

// The display after each key of a space-separated sequence.
std::vector<std::string> displays(CalcEngine& engine, const std::string& keys) {
  std::vector<std::string> shown;
  std::istringstream in(keys);
  for (std::string name; in >> name;) shown.push_back(press(engine, name).display);
  return shown;
}

std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

TEST(CalcEngineTest, KeySequencesShowTheirDisplays) {
  struct Case {
    const char* keys;
    const char* shown;
  };
  const Case cases[] = {
      {"5 + 3 = =", "5 5 3 8 11"},
      {"2 * 3 = = =", "2 2 3 6 18 54"},
      {"5 + 3 + 4 =", "5 5 3 8 4 12"},
      {"5 + - 1 =", "5 5 10 1 9"},  // two operators: the first is applied to the display
      {"0 / 2 = =", "0 0 2 0 0"},
      {"50 + 10 % =", "50 50 10 5 55"},
      {"9 SQRT", "9 3"},
      {"2 SQRT", "2 1.414214"},
      {". 5", "0. 0.5"},
      {"5 + . 3 =", "5 5 0. 0.3 5.3"},
      {"0 0 7", "0 0 7"},
      {"7 = 4 + 1 =", "7 7 4 4 1 5"},      // a digit after equals starts afresh
      {"6 + 2 = + 1 =", "6 6 2 8 8 1 9"},  // an operator after equals goes on with the result
      {"99999999 * 99999999 =", "99999999 99999999 99999999 1.000000e+16"},
      {"99999999999999 * =", "99999999999999 99999999999999 1.000000e+28"},
      {"12 +/- +/-", "12 -12 12"},
      {"8 1/X", "8 0.125"},
      {"0 1/X", "0 0"},
      {"3 % 2", "3 3 32"},  // percent without an accumulator changes nothing
      {"123 BS BS BS", "123 12 1 0"},
      {"123 CE", "123 0"},
      {"4 + 5 C 2 =", "4 4 5 0 2 2"},
      {"7 / 4 =", "7 7 4 1.75"},
      {"1 / 3 =", "1 1 3 0.333333"},
  };
  for (const Case& c : cases) {
    CalcEngine engine;
    EXPECT_EQ(displays(engine, c.keys), split(c.shown)) << c.keys;
  }
}

TEST(CalcEngineTest, EntryStopsAtFourteenCharacters) {
  CalcEngine engine;
  press(engine, "123456789012345");
  EXPECT_EQ(engine.Display(), "12345678901234");
  press(engine, ".");
  EXPECT_EQ(engine.Display(), "12345678901234");
  CalcEngine fraction;
  press(fraction, ".");
  press(fraction, "1234567890123456");
  EXPECT_EQ(fraction.Display(), "0.123456789012");
}

TEST(CalcEngineTest, DivisionByZeroShowsZeroAndWipesCalculationAndMemory) {
  CalcEngine engine;
  press(engine, "7");
  press(engine, "MS");
  ASSERT_TRUE(engine.MemoryShown());
  press(engine, "CE");
  press(engine, "8");
  press(engine, "/");
  // The new entry alone changes the display from 8 to 0: it is redrawn.
  EXPECT_TRUE(key(engine, "0"));
  const Pressed shown = press(engine, "=");
  EXPECT_EQ(shown.notice, CalcNotice::DivideByZero);
  EXPECT_EQ(shown.display, "0");
  EXPECT_FALSE(engine.MemoryShown());
  EXPECT_EQ(engine.Memory(), 0);
  EXPECT_EQ(engine.Accumulator(), 0);
  // Announced once; the calculation starts afresh.
  EXPECT_EQ(engine.TakeNotice(), CalcNotice::None);
  EXPECT_EQ(displays(engine, "6 + 1 ="), split("6 6 1 7"));
}

TEST(CalcEngineTest, RepeatedEqualsAfterDivisionByZeroIsAnErrorToo) {
  CalcEngine engine;
  for (const char* k : {"0", "/", "0"}) press(engine, k);
  EXPECT_EQ(press(engine, "=").notice, CalcNotice::DivideByZero);
}

TEST(CalcEngineTest, NoNumberIsInvalidAndWipesMemoryButNotTheIndicator) {
  CalcEngine engine;
  press(engine, "5");
  press(engine, "MS");
  press(engine, "CE");
  press(engine, "4");
  press(engine, "+/-");
  const Pressed shown = press(engine, "SQRT");
  EXPECT_EQ(shown.notice, CalcNotice::Invalid);
  EXPECT_EQ(shown.display, "0");
  EXPECT_EQ(engine.Memory(), 0);
  EXPECT_TRUE(engine.MemoryShown());
  EXPECT_EQ(engine.TakeNotice(), CalcNotice::None);
}

// An overflow is no number to show either; its "%e" text has no pictures.
TEST(CalcEngineTest, AnInfiniteResultIsInvalid) {
  CalcEngine engine;
  press(engine, "99999999999999");
  press(engine, "*");
  Pressed shown;
  for (int i = 0; i < 40 && shown.notice == CalcNotice::None; ++i) {
    shown = press(engine, "=");
    ASSERT_EQ(shown.display.find_first_not_of("0123456789.e+-"), std::string::npos) << shown.display;
  }
  EXPECT_EQ(shown.notice, CalcNotice::Invalid);
  EXPECT_EQ(shown.display, "0");
}

TEST(CalcEngineTest, AnInfiniteDisplayValueIsInvalid) {
  CalcEngine engine;
  press(engine, "99999999999999");
  press(engine, "*");
  for (int i = 0; i < 21; ++i) press(engine, "=");  // 1e308 or so, still finite
  ASSERT_TRUE(std::isfinite(engine.Accumulator()));
  press(engine, "MS");
  press(engine, "M+");
  const Pressed shown = press(engine, "MR");
  EXPECT_EQ(shown.notice, CalcNotice::Invalid);
  EXPECT_EQ(shown.display, "0");
}

// The fixed form of such values has hundreds of characters.
TEST(CalcEngineTest, HugeValuesAreFormattedWhole) {
  EXPECT_EQ(calculator::TrimmedFixed(1e300).size(), 301u);
  EXPECT_EQ(calculator::TrimmedFixed(-1e300).substr(0, 3), "-10");
  EXPECT_EQ(calculator::Exponent(1e300), "1.000000e+300");
  EXPECT_EQ(calculator::TrimmedFixed(2.5), "2.5");
  EXPECT_EQ(calculator::TrimmedFixed(3), "3");
  EXPECT_EQ(calculator::TrimmedFixed(1e-9), "0");

  CalcEngine engine;
  press(engine, "99999999999999");
  press(engine, "*");
  for (int i = 0; i < 20; ++i) press(engine, "=");
  // An operator shows its result fixed, then by the long-result rule.
  EXPECT_EQ(press(engine, "+").display.size(), 13u) << engine.Display();
}

// Sign change, percent, reciprocal and recall keep long results on the panel too.
TEST(CalcEngineTest, LongDisplayOnlyResultsTakeTheExponentForm) {
  CalcEngine engine;
  EXPECT_EQ(displays(engine, "99999999 * 99999999 = +/-"),
            split("99999999 99999999 99999999 1.000000e+16 -1.000000e+16"));
}

TEST(CalcEngineTest, MemoryKeys) {
  CalcEngine engine;
  EXPECT_FALSE(key(engine, "M+"));  // "0" and no indicator: nothing
  EXPECT_FALSE(engine.MemoryShown());
  EXPECT_TRUE(key(engine, "MS"));  // "0" stored all the same
  EXPECT_TRUE(engine.MemoryShown());
  EXPECT_TRUE(key(engine, "M+"));
  press(engine, "25");
  press(engine, "M+");
  press(engine, "M+");
  press(engine, "C");
  EXPECT_EQ(press(engine, "MR").display, "50");
  EXPECT_TRUE(engine.MemoryShown());  // C keeps the memory
  press(engine, "MC");
  EXPECT_FALSE(engine.MemoryShown());
  EXPECT_EQ(press(engine, "MR").display, "0");
}

TEST(CalcEngineTest, KeysThatChangeNothingAskForNoRedraw) {
  CalcEngine engine;
  EXPECT_FALSE(key(engine, "0"));
  EXPECT_FALSE(key(engine, "%"));
  EXPECT_FALSE(key(engine, "1/X"));
  EXPECT_TRUE(key(engine, "."));
  EXPECT_FALSE(key(engine, "."));
}

}  // namespace
