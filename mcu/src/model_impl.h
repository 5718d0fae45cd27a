#pragma once
// The model's state and the operations its parts share.
#include <array>
#include <map>
#include <optional>

#include "civil_time.h"
#include "mcu/bandplan.h"
#include "mcu/frame.h"
#include "mcu/model.h"
#include "mcu/script.h"
#include "source_names.h"

namespace zel::mcu {

using std::chrono::milliseconds;

inline constexpr int kPresetCount = 6;
inline constexpr int kMaxVolume = 50;
inline constexpr int kToneCentre = 5;
inline constexpr int kMaxToneCode = 10;
inline constexpr int kTiltSteps = 7;  // TILT 0 .. 6
inline constexpr int kPtyPages = 5;

// Balance and fader codes (maps B and C): 0, 1..4, 6, 8, 10, 12, 14, 15 in one nibble, the other clear.
inline bool isBalanceCode(uint8_t code) {
  auto ok = [](unsigned n) { return n <= 4 || n == 6 || n == 8 || n == 10 || n == 12 || n == 14 || n == 15; };
  return (code & 0xF0) == 0 ? ok(code) : ((code & 0x0F) == 0 && ok(code >> 4u));
}

// Manual steps come every 25 ms while a button is held; the status follows at a calmer pace.
inline constexpr milliseconds kStepStatusInterval{100};

enum class Beep : uint8_t { Off = 0, Second = 1, All = 2 };

struct AudioState {
  uint8_t eq = 0x80;
  int volume = 20;
  int volume2 = 20;
  int taVolume = 25;
  uint8_t balance = 0;
  uint8_t fader = 0;
  uint8_t treble = kToneCentre;
  uint8_t bass = kToneCentre;
  bool loudness = false;
  bool subwoofer = false;
};

struct RdsSettings {
  bool af = false;
  bool ta = false;
  bool reg = false;
  bool local = false;  // LOCAL sensitivity rather than DX
  bool mono = false;
  bool retuneLong = false;
  bool maskAll = false;
  bool eonTaLocal = false;
  bool taAlarm = false;
  bool piMute = false;
  Beep beep = Beep::Second;
};

struct BandMemory {
  Tuning tuning;
  std::array<Tuning, kPresetCount> presets{};
};

// What survives a restart: written to the state file.
struct StoredState {
  uint8_t source = kSourceMedia;
  uint8_t medium = 0;
  AudioState audio;
  RdsSettings rds;
  Band band = Band::FM1;
  uint8_t area = 0;
  BandFlags bandFlags;
  std::array<BandMemory, kBandCount> bands{};
  bool naviVoice = false;
  bool dualOn = false;
  bool dualDvd = false;
  int rearVolume = 20;
  int tilt = 1;
  long long clockOffsetSeconds = 0;  // the clock minus local wall time
};

struct Seek {
  int direction = 1;
  int origin = 0;
  bool ptySearch = false;
  milliseconds nextStep{0};
};

struct Model::Impl {
  Impl(Profile profile, std::string statePath, Hooks hooks);

  // --- plumbing (model.cpp)
  void log(const std::string& text) const;
  void emit(uint8_t group, uint8_t sub, std::span<const uint8_t> data);
  void onCommand(const Command& command);
  void onAudioCommand(const Command& command);
  void onKeyCommand(uint8_t code);
  void onPresetCommand(uint8_t code, uint8_t arg);
  void onSourceCommand(const Command& command);
  void onDualCommand(uint8_t mode, uint8_t volume);
  void onClockCommand(const Command& command);
  void onDiscCommand(uint8_t code);
  void advance(milliseconds now);
  milliseconds nextWakeup() const;
  void bootVolatile();
  void markDirty() { dirty = true; }
  void save();
  void runAction(const ScriptAction& action);
  void emitRaw(std::span<const uint8_t> frame);
  void putStation(const Station& station, bool remove);
  void restart();
  void reset();

  // --- faceplate and fields (keys.cpp, fields.cpp)
  bool pressKey(std::string_view key, std::string& error);
  std::optional<std::string> getField(std::string_view field) const;
  bool setField(std::string_view field, std::string_view value, std::string& error);

  // --- disc transport (disc_player.cpp)
  void advancePlayer();

  // --- frames (status_frames.cpp)
  void sendSourceReport();
  void sendAudioStatus();
  void sendTunerConfig();
  void sendLongWave();
  void sendClock(bool mjd);
  bool newFirmware() const;  // "01.08.02": tilt travels in its own frame
  void sendTilt();
  void sendSecondZone();
  void sendFirmware();
  void sendTunerStatus();
  void sendPresetList();
  void sendServiceName(int slot, Band band);
  void sendIdentification();
  void sendKey(uint8_t code);
  Bytes tunerStatusData() const;

  // --- tuner (tuner.cpp)
  BandPlan plan() const { return BandPlan(stored.area, stored.bandFlags); }
  BandMemory& memory() { return stored.bands[static_cast<int>(stored.band)]; }
  const BandMemory& memory() const { return stored.bands[static_cast<int>(stored.band)]; }
  const Station* stationAt(Band band, Tuning tuning) const;
  const Station* currentStation() const { return stationAt(stored.band, memory().tuning); }
  bool receivable(const Station& station) const { return !(stored.rds.local && station.weak); }
  int currentPreset() const;
  void retune(Band band, Tuning tuning);  // without telling the ARM side
  void tune(Band band, Tuning tuning);
  int nextChannel(int direction) const;
  void step(int direction);
  void startSeek(int direction, bool ptySearch = false);
  // With AF on, a station that goes off the air is followed to one of its alternatives.
  bool followAlternative(const Station& lost);
  void seekStep();
  void stopSeek();
  void changeBand(Band band);
  void recallPreset(int number);
  void storePreset(int number);
  void setConfig(uint8_t config);
  void startAnnouncement(bool eon, std::optional<milliseconds> duration);
  void endAnnouncement();
  int ptyOfPage(int page, int button) const;
  void initialiseBands();

  // --- sources and media (sources.cpp)
  bool mediumPresent(uint8_t medium) const;
  uint8_t firstMedium() const;
  void selectSource(uint8_t mask, uint8_t medium);
  void cycleSource();
  void setMediumPresent(uint8_t medium, bool present);

  // --- clock (model.cpp)
  CivilTime clockNow() const;
  long long wallLocalSeconds() const;

  Profile profile;
  std::string statePath;
  Hooks hooks;
  CommandParser parser;

  StoredState stored;
  std::vector<Station> stations;
  std::string firmware;
  std::string serial;

  // volatile
  milliseconds now{0};
  milliseconds epoch{0};
  bool started = false;
  bool halted = false;
  bool dirty = false;
  milliseconds nextSave{0};
  bool bootReportPending = true;
  bool mute = false;
  bool telMute = false;
  bool rearMute = false;
  bool mp3Paused = false;
  bool noRestore = false;
  bool manual = false;
  bool ptyMode = false;
  int ptyPage = 0;
  int selectedPty = 0;
  bool ptyNone = false;
  bool disc = true;
  bool caseMedium = false;
  bool card = false;
  bool brake = true;
  bool moving = false;
  bool panel = false;
  std::optional<Seek> seek;
  bool psKnown = false;
  std::optional<milliseconds> psDue;
  bool announcing = false;
  bool eonAnnouncement = false;
  std::optional<milliseconds> announcementEnd;
  size_t nextScheduledAnnouncement = 0;
  milliseconds nextStatus{0};
  milliseconds lastStepStatus{-1000};
  bool stepStatusPending = false;
  milliseconds nextClockTime{0};
  std::multimap<milliseconds, ScriptAction> script;
  // Of the scenario actions since the queue was last empty: run, and dropped by a restart.
  size_t scriptDone = 0;
  size_t scriptDropped = 0;
  void dropScript() {
    scriptDropped += script.size();
    script.clear();
  }
  DiscStatus player;
  milliseconds playerClock{0};
};

}  // namespace zel::mcu
