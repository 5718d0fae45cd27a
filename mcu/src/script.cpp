/*
 * Turns the text of a script into a list of timed actions. parseScript cuts the text into lines,
 * words() splits each line, and parseLine reads the delay and then the verb, with helpers for
 * stations and hex bytes. The helpers report a fault by throwing LineError without a position;
 * parseScript catches it, adds the line number and gives up the whole script, so a caller gets
 * either all actions or none.
 */
#include "mcu/script.h"

#include <charconv>
#include <cmath>

namespace zel::mcu {

namespace {

struct LineError {
  std::string message;
};

// Splits on blanks; a double-quoted part (name="RADIO 1") stays one word, quotes removed.
std::vector<std::string> words(std::string_view line) {
  std::vector<std::string> out;
  std::string word;
  // any records that a word has begun even if it holds no characters, so a bare pair of quotes
  // yields an empty word while a run of blanks yields nothing.
  bool quoted = false, any = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (any) out.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (quoted) throw LineError{"unterminated quote"};
  if (any) out.push_back(word);
  return out;
}

double number(const std::string& text, const std::string& what) {
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole word must be consumed, so 1.5x is refused. from_chars also accepts inf and nan,
  // which the isfinite test keeps out.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    throw LineError{what + " is not a number: \"" + text + "\""};
  return value;
}

std::chrono::milliseconds delay(const std::string& word) {
  if (word.size() < 2 || word[0] != '+') throw LineError{"a line starts with a delay such as +1.5"};
  // The plus is cut off because from_chars does not accept one. A word like +-1 therefore parses
  // as -1 and fails the range check below.
  const double seconds = number(word.substr(1), "the delay");
  if (seconds < 0 || seconds > 86400) throw LineError{"the delay must be 0 .. 86400 seconds"};
  // Rounds to the nearest millisecond: +1.5 gives 1500.
  return std::chrono::milliseconds(std::llround(seconds * 1000));
}

// count covers the whole line, delay and verb included, so a verb with one argument needs 3.
void need(const std::vector<std::string>& w, size_t count, const char* usage) {
  if (w.size() != count) throw LineError{std::string("usage: ") + usage};
}

// Joins the words before decoding, so AA 17 and AA17 mean the same. An action without any bytes is
// refused.
Bytes hexBytes(const std::vector<std::string>& w, size_t from) {
  std::string text;
  for (size_t i = from; i < w.size(); ++i) text += w[i];
  Bytes bytes;
  if (text.empty() || !parseHex(text, bytes)) throw LineError{"expected hex bytes"};
  return bytes;
}

void station(const std::vector<std::string>& w, ScriptAction& action) {
  if (w.size() < 3)
    throw LineError{"usage: station FREQUENCY [name=\"PS\"] [pty=N] [tp] [ta] [eon] [weak] [af=F,F] | off"};
  // Assumes a station that appears; the off option below changes the verb, and the frequency stays
  // in action.station to tell which one is meant.
  action.verb = ScriptAction::Verb::Station;
  Station& s = action.station;
  s.frequency = number(w[2], "the frequency");
  for (size_t i = 3; i < w.size(); ++i) {
    const std::string& option = w[i];
    // Options without an equals sign are flags and those with one carry a value, so tp=1 is
    // refused as unknown.
    const auto eq = option.find('=');
    const std::string key = option.substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : option.substr(eq + 1);
    if (eq == std::string::npos) {
      if (key == "tp")
        s.tp = true;
      else if (key == "ta")
        s.ta = true;
      else if (key == "eon")
        s.eon = true;
      else if (key == "weak")
        s.weak = true;
      else if (key == "off" && w.size() == 4)
        action.verb = ScriptAction::Verb::StationOff;
      else
        throw LineError{"unknown station option \"" + option + "\""};
    } else if (key == "name") {
      if (value.size() > 8) throw LineError{"a PS name has at most 8 characters"};
      s.name = value;
    } else if (key == "pty") {
      const double pty = number(value, "pty");
      // The number is read as a double, so fractions have to be refused here before the cast would
      // drop them.
      if (pty < 0 || pty > 31 || pty != std::floor(pty)) throw LineError{"pty must be 0 .. 31"};
      s.pty = static_cast<int>(pty);
    } else if (key == "af") {
      size_t start = 0;
      // The bound is inclusive so that an empty item still reaches number() and is refused: af=
      // and a trailing comma both fail. For 98.5,101.2 the first pass takes four characters and
      // moves start to 5; the second finds no comma, takes the rest and stops.
      while (start <= value.size()) {
        const size_t comma = value.find(',', start);
        s.af.push_back(number(value.substr(start, comma - start), "an AF frequency"));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    } else {
      throw LineError{"unknown station option \"" + key + "\""};
    }
  }
}

// Expects at least one word, which parseScript ensures by skipping blank lines.
ScriptAction parseLine(const std::vector<std::string>& w) {
  ScriptAction action;
  action.delay = delay(w[0]);
  if (w.size() < 2) throw LineError{"an action follows the delay"};
  const std::string& verb = w[1];
  if (verb == "key") {
    need(w, 3, "key NAME|CODE");
    action.verb = ScriptAction::Verb::Key;
    action.name = w[2];
  } else if (verb == "set") {
    need(w, 4, "set FIELD VALUE");
    action.verb = ScriptAction::Verb::Set;
    action.name = w[2];
    action.value = w[3];
  } else if (verb == "station") {
    station(w, action);
  } else if (verb == "ta") {
    if (w.size() == 3 && w[2] == "stop") {
      // stop takes no further word; start may be followed by eon, and the word count then sets the
      // flag.
      action.verb = ScriptAction::Verb::TaStop;
    } else if ((w.size() == 3 || (w.size() == 4 && w[3] == "eon")) && w[2] == "start") {
      action.verb = ScriptAction::Verb::TaStart;
      action.eon = w.size() == 4;
    } else {
      throw LineError{"usage: ta start [eon] | ta stop"};
    }
  } else if (verb == "frame") {
    action.verb = ScriptAction::Verb::Frame;
    action.bytes = hexBytes(w, 2);
    // A frame has to be complete, checksum included, whereas the bytes of a command below are
    // taken as any non-empty hex.
    if (!isWellFormedWireFrame(action.bytes)) throw LineError{"not a well-formed frame (AA 17 n ... checksum 55)"};
  } else if (verb == "command") {
    action.verb = ScriptAction::Verb::Command;
    action.bytes = hexBytes(w, 2);
  } else {
    throw LineError{"unknown action \"" + verb + "\""};
  }
  return action;
}

}  // namespace

std::optional<std::vector<ScriptAction>> parseScript(std::string_view text, std::string& error) {
  std::vector<ScriptAction> actions;
  int number = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    ++number;
    // Moves on before the line is looked at, so that the continue for blank lines and comments
    // cannot repeat the same line. After the last line start lies past the end of the text, which
    // ends the loop.
    start = end + 1;
    // Lets scripts with Windows line endings parse like the others.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    try {
      const auto w = words(line);
      if (w.empty() || w[0][0] == '#') continue;
      ScriptAction action = parseLine(w);
      action.line = number;
      actions.push_back(std::move(action));
    } catch (const LineError& e) {
      error = "line " + std::to_string(number) + ": " + e.message;
      return std::nullopt;
    }
  }
  return actions;
}

}  // namespace zel::mcu
