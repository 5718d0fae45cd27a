#pragma once
// Scenario scripts: one timed action a line, the time relative to the previous line.
//
//   +2.0 key VOLUP                     a faceplate key (name or code)
//   +1 set volume 20                   a field of the model
//   +0.5 station 98.5 name="RADIO 1" pty=10 tp ta eon weak af=98.1,99.5
//   +0 station 98.5 off                the station goes off the air
//   +3 ta start [eon] | ta stop        a traffic announcement
//   +0 frame AA 17 06 02 00 C3 E2 55   a wire frame as if built by the model
//   +0 command 71 06 00 01 0C 84       a command frame as if written by the ARM side
//   # comment, blank lines
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mcu/frame.h"
#include "mcu/profile.h"

namespace zel::mcu {

struct ScriptAction {
  enum class Verb { Key, Set, Station, StationOff, TaStart, TaStop, Frame, Command };
  int line = 0;
  std::chrono::milliseconds delay{0};
  Verb verb = Verb::Key;
  std::string name;   // key, or field
  std::string value;  // field value
  bool eon = false;
  Station station;
  Bytes bytes;
};

// Nothing on error; `error` is "line N: what".
std::optional<std::vector<ScriptAction>> parseScript(std::string_view text, std::string& error);

}  // namespace zel::mcu
