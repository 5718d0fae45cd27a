#pragma once
// The model's profile: who the microcontroller says it is, the area and band plan, the radio
// environment around the car and the state it starts in. A JSON document; mcu/profiles/default.json
// is the built-in one. Every field is optional (the default's value applies); unknown fields are
// refused so that a typing error does not pass silently.
//
//   firmware       "01.08.02"                three version characters, shown %02c.%02c.%02c
//   serial         32 characters             identification text (character 6 '1': single-zone variant)
//   area           0 Europe, 1 USA, 2 Asia, 3 Latin America (1 also selects the RBDS PTY scheme)
//   bands          {"mw": bool, "lw": bool, "oirt": bool}
//   rdsClockTime   bool                      send RDS clock-time (MJD) frames from RDS stations
//   timing         {"statusPeriodMs", "seekStepMs", "psDelayMs", "clockTimePeriodMs"}
//   stations       [{"frequency": MHz or kHz, "name": "<= 8 chars", "pty": 0..31, "tp", "ta",
//                    "eon", "weak": bool, "af": [MHz ...]}]
//   announcements  [{"at": s after boot, "duration": s, "eon": bool}]
//   initial        {"source": "media"|"radio"|"disc"|"av", "medium": 0..3, "volume", "volume2",
//                   "taVolume", "rearVolume": 0..50, "band": "FM1".., "frequency",
//                   "disc", "case", "card", "brake", "moving", "panel": bool}
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mcu/bandplan.h"

namespace zel::mcu {

struct Station {
  double frequency = 0;  // MHz (FM) or kHz (AM, LW)
  std::string name;      // programme service name, up to 8 characters; empty: no RDS
  int pty = 0;
  bool tp = false;
  bool ta = false;
  bool eon = false;
  bool weak = false;  // only found with DX sensitivity, never stereo
  std::vector<double> af;
};

struct Announcement {
  std::chrono::milliseconds at{0};
  std::chrono::milliseconds duration{0};
  bool eon = false;
};

struct Timing {
  std::chrono::milliseconds statusPeriod{500};
  std::chrono::milliseconds seekStep{150};
  std::chrono::milliseconds psDelay{700};
  std::chrono::milliseconds clockTimePeriod{60000};
};

struct InitialState {
  uint8_t source = 0x80;
  uint8_t medium = 0;
  int volume = 20;
  int volume2 = 20;
  int taVolume = 25;
  int rearVolume = 20;
  Band band = Band::FM1;
  double frequency = 87.5;
  bool disc = true;
  bool caseMedium = false;
  bool card = false;
  bool brake = true;
  bool moving = false;
  bool panel = false;
};

struct Profile {
  std::string firmware = "182";                             // the three characters
  std::string serial = "SIMHU207120600K00000000000000001";  // exactly 32 characters
  uint8_t area = 0;
  BandFlags bands;
  bool rdsClockTime = false;
  Timing timing;
  std::vector<Station> stations;
  std::vector<Announcement> announcements;
  InitialState initial;

  BandPlan bandPlan() const { return BandPlan(area, bands); }
};

// The built-in profile (the text of mcu/profiles/default.json).
const Profile& defaultProfile();
std::string_view defaultProfileText();

// Parses a profile; on failure returns nothing and sets `error` to "line N: field X: what".
std::optional<Profile> parseProfile(std::string_view text, std::string& error);
std::optional<Profile> loadProfile(const std::string& path, std::string& error);
// One station in the profile's JSON form ({"frequency": 98.5, "name": "RADIO 1", ...}), checked
// field by field as the profile's stations are; `error` names the field at fault.
std::optional<Station> parseStation(std::string_view text, const BandPlan& plan, std::string& error);
std::string formatStation(const Station& station);

// "01.08.02" or "182" -> "182"; nothing when it is neither.
std::optional<std::string> parseFirmware(std::string_view text);
std::string formatFirmware(std::string_view characters);  // "182" -> "01.08.02"

}  // namespace zel::mcu
