/*
 * Feeds script text to the parser and checks the list of actions it returns, or the message when
 * it returns none. The good script covers the verbs and the station options in one text, and the
 * table holds short scripts with one fault each. Nothing is run here; parsing needs no model.
 */
#include <gtest/gtest.h>

#include "mcu/script.h"

namespace zel::mcu {
namespace {

// The text also mixes in a carriage return before a line break and a last line without one.
TEST(Script, ParsesEveryAction) {
  std::string error;
  const auto actions = parseScript(
      "+2.0 key VOLUP\n"
      "# comment\n"
      "\n"
      "+0.5 station 98.5 name=\"RADIO 1\" pty=10 tp af=98.1,99.5\r\n"
      "+1 set volume 20\n"
      "+0 frame AA 17 06 02 00 C3 E2 55\n"
      "+0 command 71 06 00 01 0C 84\n"
      "+3 ta start eon\n"
      "+3 ta stop\n"
      "+0 station 98.5 off",
      error);
  ASSERT_TRUE(actions) << error;
  // Ten lines give eight actions, since the comment and the blank line make none.
  ASSERT_EQ(actions->size(), 8u);
  const auto& a = *actions;
  EXPECT_EQ(a[0].verb, ScriptAction::Verb::Key);
  // Delays are read as seconds and kept in milliseconds, so 2.0 becomes 2000.
  EXPECT_EQ(a[0].delay, std::chrono::milliseconds(2000));
  EXPECT_EQ(a[0].name, "VOLUP");
  EXPECT_EQ(a[1].verb, ScriptAction::Verb::Station);
  EXPECT_EQ(a[1].line, 4);
  EXPECT_EQ(a[1].station.name, "RADIO 1");
  EXPECT_EQ(a[1].station.pty, 10);
  EXPECT_TRUE(a[1].station.tp);
  EXPECT_EQ(a[1].station.af.size(), 2u);
  EXPECT_EQ(a[2].value, "20");
  EXPECT_EQ(a[3].bytes.size(), 8u);
  EXPECT_EQ(a[4].verb, ScriptAction::Verb::Command);
  EXPECT_TRUE(a[5].eon);
  EXPECT_EQ(a[6].verb, ScriptAction::Verb::TaStop);
  EXPECT_EQ(a[7].verb, ScriptAction::Verb::StationOff);
}

struct BadScript {
  const char* text;
  const char* error;
};

class BadScripts : public ::testing::TestWithParam<BadScript> {};

TEST_P(BadScripts, NameTheLine) {
  std::string error;
  EXPECT_FALSE(parseScript(GetParam().text, error));
  // The message has to start with the expected text; anything may follow it.
  EXPECT_EQ(error.rfind(GetParam().error, 0), 0u) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BadScripts,
    ::testing::Values(BadScript{"key VOLUP", "line 1: a line starts with a delay"},
                      BadScript{"+1 key VOLUP\n+x key VOLUP", "line 2: the delay is not a number"},
                      BadScript{"+1 key VOLUP\n\n+-1 key VOLUP", "line 3: the delay must be"},
                      BadScript{"+1", "line 1: an action follows"}, BadScript{"+1 jump", "line 1: unknown action"},
                      BadScript{"+1 key", "line 1: usage: key"}, BadScript{"+1 set volume", "line 1: usage: set"},
                      BadScript{"+1 station 98.5 name=\"OPEN", "line 1: unterminated quote"},
                      BadScript{"+1 station 98.5 pty=40", "line 1: pty must be"},
                      BadScript{"+1 station 98.5 name=NINECHARS", "line 1: a PS name"},
                      BadScript{"+1 station 98.5 loud", "line 1: unknown station option"},
                      BadScript{"# ok\n+1 frame AA 17 06 02 00 C3 E3 55", "line 2: not a well-formed frame"},
                      BadScript{"+1 frame XYZ", "line 1: expected hex bytes"},
                      BadScript{"+1 ta go", "line 1: usage: ta"}));

}  // namespace
}  // namespace zel::mcu
