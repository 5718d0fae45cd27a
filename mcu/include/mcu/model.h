#pragma once
// The board microcontroller: it owns the sources, the audio path, the tuner with its RDS, the
// disc mechanism, the clock, the second zone, the keys and the power, and talks to the ARM side
// only in link frames. Not thread-safe: the board drives one model from its event loop thread.
//
// Time is the caller's: advance(now) runs everything that is due up to `now` (a steady clock in
// milliseconds) and commands are handled at the time of the last advance. nextWakeup() says when
// the next time-driven event falls due. The hooks are called synchronously from these calls and
// must not call back into the model.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mcu/profile.h"

namespace zel::mcu {

// The test disc: titles of chapters, and a menu of rows x columns entries.
inline constexpr int kDiscTitles = 3;
inline constexpr int kDiscChaptersPerTitle = 12;
inline constexpr int kDiscMenuRows = 4;
inline constexpr int kDiscMenuColumns = 3;
enum class DiscRepeat { Off, Chapter, Title };
enum class DiscMenu { None, Disc, Title };

struct DiscStatus {
  uint8_t medium = 0;  // 1 disc, 2 case, 3 card; 0 none
  bool playing = false;
  bool paused = false;
  int title = 1;
  int chapter = 1;
  std::chrono::milliseconds elapsed{0};  // into the chapter
  int cursorRow = 0;
  int cursorColumn = 0;
  DiscRepeat repeat = DiscRepeat::Off;
  bool random = false;
  DiscMenu menu = DiscMenu::None;  // the cursor moves on the menu while one is up
};

struct FieldInfo {
  std::string_view name;
  std::string_view meaning;
  bool writable;
};

struct ScriptProgress {
  size_t done = 0;
  size_t pending = 0;
  size_t dropped = 0;
};

class Model {
 public:
  struct Hooks {
    std::function<void(std::span<const uint8_t>)> output;  // one whole wire frame per call
    std::function<void(const std::string&)> log;
    std::function<void()> restart;  // the ARM side asked for a restart; call reset() to boot again
    std::function<std::chrono::system_clock::time_point()> wallClock;  // default: system clock
  };

  // `statePath` holds the settings, presets and source kept across restarts (JSON); empty: none.
  Model(Profile profile, std::string statePath, Hooks hooks);
  ~Model();
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

  // Bytes written by the ARM side: command frames, normally one per write.
  void onCommandBytes(std::span<const uint8_t> bytes);
  void advance(std::chrono::milliseconds now);
  std::chrono::milliseconds nextWakeup() const;

  // A faceplate key by name (HOME, VOLUP, REARVOLUP, ...) or by code (0..255, sent as a key frame).
  bool pressKey(std::string_view key, std::string* error = nullptr);

  static const std::vector<FieldInfo>& fields();
  std::optional<std::string> get(std::string_view field) const;
  std::vector<std::pair<std::string, std::string>> getAll() const;
  bool set(std::string_view field, std::string_view value, std::string* error = nullptr);

  void taStart(bool eon = false);
  void taStop();

  // Adds, replaces (same frequency) or with `remove` drops a station of the radio environment.
  void putStation(const Station& station, bool remove = false);
  // The radio environment as it is now, and the band plan its frequencies are checked against.
  std::vector<Station> stations() const;
  BandPlan plan() const;

  // Sends one well-formed wire frame as if the model had built it.
  bool sendFrame(std::span<const uint8_t> frame, std::string* error = nullptr);

  // A scenario: one timed action a line, times relative to the previous line. Nothing is
  // scheduled when a line is wrong; `error` names the line.
  bool runScript(std::string_view text, std::string* error = nullptr);
  // Where the scenarios stand: actions run and still to run since the queue was last
  // empty, and those a restart of the microcontroller dropped.
  ScriptProgress scriptProgress() const;

  // Boots the microcontroller again: volatile state goes, stored settings, presets and source stay.
  void reset();
  // True after a restart command until reset().
  bool halted() const;

  DiscStatus disc() const;
  const Profile& profile() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace zel::mcu
