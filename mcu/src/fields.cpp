// The model's state by name, for `zel mcu get/set` and scenario scripts.
#include <charconv>
#include <cmath>
#include <cstdio>

#include "model_impl.h"

namespace zel::mcu {

namespace {

using Impl = Model::Impl;
using Getter = std::string (*)(const Impl&);
using Setter = bool (*)(Impl&, std::string_view, std::string&);

// One named value of the model with its access functions. get and set are plain function pointers,
// so the lambdas assigned to them must not capture anything; whatever varies between similar
// fields has to arrive as a template argument instead. A null set marks a field that can only be
// read.
struct Field {
  FieldInfo info;
  Getter get;
  Setter set;
};

// Gives words that parseFlag accepts, so what a flag's getter prints can be handed back to its
// setter.
std::string yesNo(bool value) { return value ? "on" : "off"; }

// Matching is exact and case-sensitive, so "On" is refused. out is written only on a match and
// error only on a failure, which lets callers pass a live member of the model as out.
bool parseFlag(std::string_view text, bool& out, std::string& error) {
  static constexpr std::string_view kOn[] = {"on", "1", "true", "yes"};
  static constexpr std::string_view kOff[] = {"off", "0", "false", "no"};
  for (auto word : kOn)
    if (text == word) return out = true, true;
  for (auto word : kOff)
    if (text == word) return out = false, true;
  error = "expected on or off, not \"" + std::string(text) + "\"";
  return false;
}

// Reads a decimal or 0x-prefixed hexadecimal integer and accepts it only within min..max, both
// included. out stays untouched on failure, so setters can pass the stored member itself and need
// no rollback.
bool parseNumber(std::string_view text, int min, int max, int& out, std::string& error) {
  int base = 10;
  // The prefix is removed because from_chars does not take one. "0x1F" becomes "1F" in base 16,
  // which is 31. A bare "0x" is too short for this branch and fails below, where decimal parsing
  // stops at the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // from_chars stops at the first character that is not a digit, so end must have reached the end
  // of the text: "12a" would otherwise pass as 12. A number too large for int is reported through
  // ec and leaves value at 0, so the range test alone would not catch it.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    error = "expected a number " + std::to_string(min) + ".." + std::to_string(max);
    return false;
  }
  out = value;
  return true;
}

// A flag of the tuner status that a restart clears.
template <bool Impl::*Member>
Field volatileFlag(std::string_view name, std::string_view meaning) {
  // The member pointer is a template argument, not a parameter, because the lambdas below would
  // have to capture a parameter and could then no longer convert to Getter and Setter.
  return {{name, meaning, true},
          [](const Impl& m) { return yesNo(m.*Member); },
          [](Impl& m, std::string_view v, std::string& e) {
            if (!parseFlag(v, m.*Member, e)) return false;
            // The member lies directly in Impl and not under stored, so there is no markDirty
            // here, only the new status.
            m.sendTunerStatus();
            return true;
          }};
}

// A switch among the stored RDS settings. Unlike volatileFlag it also marks the stored state
// dirty, and it does so only after the text has parsed, so a refused value causes neither a mark
// nor a message.
template <bool RdsSettings::*Member>
Field rdsFlag(std::string_view name, std::string_view meaning) {
  return {{name, meaning, true},
          [](const Impl& m) { return yesNo(m.stored.rds.*Member); },
          [](Impl& m, std::string_view v, std::string& e) {
            if (!parseFlag(v, m.stored.rds.*Member, e)) return false;
            m.markDirty();
            m.sendTunerStatus();
            return true;
          }};
}

// A volume kept in the stored audio state. parseNumber writes straight into the member, which is
// sound because it does so only for a value within 0..kMaxVolume.
template <int AudioState::*Member>
Field volume(std::string_view name, std::string_view meaning) {
  return {{name, meaning, true},
          [](const Impl& m) { return std::to_string(m.stored.audio.*Member); },
          [](Impl& m, std::string_view v, std::string& e) {
            if (!parseNumber(v, 0, kMaxVolume, m.stored.audio.*Member, e)) return false;
            m.markDirty();
            m.sendAudioStatus();
            return true;
          }};
}

// A tone code in the stored audio state. Balance selects the rule: a plain range up to
// kMaxToneCode when false, or any byte that isBalanceCode accepts when true.
template <uint8_t AudioState::*Member, bool Balance>
Field tone(std::string_view name, std::string_view meaning) {
  return {{name, meaning, true},
          [](const Impl& m) { return std::to_string(m.stored.audio.*Member); },
          [](Impl& m, std::string_view v, std::string& e) {
            // Parsed into a local int because the member is a single byte and because a balance
            // code has a second test to pass before it may be stored. The upper limit of 255 keeps
            // the casts to uint8_t from dropping bits.
            int code = 0;
            if (!parseNumber(v, 0, Balance ? 255 : kMaxToneCode, code, e)) return false;
            if (Balance && !isBalanceCode(static_cast<uint8_t>(code))) {
              e = "not a balance/fader code (0..4, 6, 8, 10, 12, 14, 15 in one nibble)";
              return false;
            }
            m.stored.audio.*Member = static_cast<uint8_t>(code);
            m.markDirty();
            m.sendAudioStatus();
            return true;
          }};
}

// An on/off setting of the stored audio state. It differs from rdsFlag in the message it sends:
// the audio status, not the tuner status.
template <bool AudioState::*Member>
Field audioFlag(std::string_view name, std::string_view meaning) {
  return {{name, meaning, true},
          [](const Impl& m) { return yesNo(m.stored.audio.*Member); },
          [](Impl& m, std::string_view v, std::string& e) {
            if (!parseFlag(v, m.stored.audio.*Member, e)) return false;
            m.markDirty();
            m.sendAudioStatus();
            return true;
          }};
}

// Presence of one medium, by its number. The value goes through setMediumPresent and not into a
// member, the same route the disc transport takes for its eject command.
template <uint8_t Medium>
Field medium(std::string_view name, std::string_view meaning) {
  return {{name, meaning, true},
          [](const Impl& m) { return yesNo(m.mediumPresent(Medium)); },
          [](Impl& m, std::string_view v, std::string& e) {
            bool present = false;
            if (!parseFlag(v, present, e)) return false;
            m.setMediumPresent(Medium, present);
            return true;
          }};
}

// The false in info and the null setter belong together: the first tells readers of the field
// list, the second is what setField tests before it refuses.
Field readOnly(std::string_view name, std::string_view meaning, Getter get) {
  return {{name, meaning, false}, get, nullptr};
}

// The reverse of the kPresets table in the setter of "eq"; a preset added to one must be added to
// the other. 0x00 and every code not listed here read as "off".
std::string eqName(uint8_t eq) {
  switch (eq) {
    case 0x80:
      return "flat";
    case 0x40:
      return "classic";
    case 0x10:
      return "pop";
    case 0x20:
      return "rock";
    default:
      return "off";
  }
}

// Prints two decimals on FM and whole numbers on the other bands, so 98.5 comes out as "98.50".
// Both formats take exactly one double, which the shared argument relies on.
std::string frequencyText(const Impl& m) {
  const BandPlan plan = m.plan();
  char text[32];
  const double f = plan.frequency(m.stored.band, m.memory().tuning);
  std::snprintf(text, sizeof text, plan.isFm(m.stored.band) ? "%.2f" : "%.0f", f);
  return text;
}

// Produces the same layout that the setter of "clock" parses, so a printed time can be set again.
std::string clockText(const Impl& m) {
  const CivilTime t = m.clockNow();
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return text;
}

// Never destroyed: the board's thread may still read the fields while the process exits.
const std::vector<Field>& table() {
  // Built on the first call and constant from then on, so the pointers that find() hands out stay
  // valid. The order here is also the order of Model::fields(). Names must be unique, because a
  // lookup stops at the first match.
  static const auto& fields = *new const std::vector<Field>{
      {{"source", "audio source: media, radio, disc, av", true},
       [](const Impl& m) { return std::string(sourceName(m.stored.source)); },
       [](Impl& m, std::string_view v, std::string& e) {
         // The setters here refuse with a comma expression: it assigns the message to e and then
         // yields false as the return value.
         auto mask = parseSource(v);
         if (!mask) return e = "expected media, radio, disc or av", false;
         // Tested before selectSource, so a refused change to the disc leaves the current source
         // as it was. A medium number of 0 means none.
         if (*mask == kSourceDisc && m.firstMedium() == 0) return e = "no medium is present", false;
         m.selectSource(*mask, 0);
         return true;
       }},
      {{"medium", "current medium of the disc source: 1 disc, 2 case, 3 card, 0 none", true},
       [](const Impl& m) { return std::to_string(m.stored.medium); },
       [](Impl& m, std::string_view v, std::string& e) {
         int medium = 0;
         // The getter can report 0 for no medium, but 0 is not a value to set: the range starts at
         // 1.
         if (!parseNumber(v, 1, 3, medium, e)) return false;
         if (!m.mediumPresent(static_cast<uint8_t>(medium))) return e = "that medium is not present", false;
         // Setting the medium also selects the disc source, whatever source was active before.
         m.selectSource(kSourceDisc, static_cast<uint8_t>(medium));
         return true;
       }},
      medium<1>("disc", "a disc is in the drive"),
      medium<2>("case", "the disc case holds a medium"),
      medium<3>("card", "a card is in the slot"),
      volume<&AudioState::volume>("volume", "volume 0..50"),
      volume<&AudioState::volume2>("volume2", "second (own media) volume 0..50"),
      volume<&AudioState::taVolume>("tavolume", "traffic announcement volume 0..50"),
      {{"rearvolume", "second zone volume 0..50", true},
       [](const Impl& m) { return std::to_string(m.stored.rearVolume); },
       [](Impl& m, std::string_view v, std::string& e) {
         // This volume lies outside the stored audio state, so the volume template cannot serve
         // it, and the change is announced with the second zone's message.
         if (!parseNumber(v, 0, kMaxVolume, m.stored.rearVolume, e)) return false;
         m.markDirty();
         m.sendSecondZone();
         return true;
       }},
      {{"eq", "sound preset: flat, classic, pop, rock, off", true},
       [](const Impl& m) { return eqName(m.stored.audio.eq); },
       [](Impl& m, std::string_view v, std::string& e) {
         static constexpr std::pair<std::string_view, uint8_t> kPresets[] = {
             {"flat", 0x80}, {"classic", 0x40}, {"pop", 0x10}, {"rock", 0x20}, {"off", 0x00}};
         for (const auto& [name, code] : kPresets)
           if (name == v) {
             // The code is stored only on an exact name match. Any other name runs through the
             // loop to the error below without marking anything dirty.
             m.stored.audio.eq = code;
             m.markDirty();
             m.sendAudioStatus();
             return true;
           }
         return e = "expected flat, classic, pop, rock or off", false;
       }},
      tone<&AudioState::bass, false>("bass", "bass code 0..10 (5 centre)"),
      tone<&AudioState::treble, false>("treble", "treble code 0..10 (5 centre)"),
      tone<&AudioState::balance, true>("balance", "balance code (map B, 0 centre)"),
      tone<&AudioState::fader, true>("fader", "fader code (map C, 0 centre)"),
      audioFlag<&AudioState::loudness>("loudness", "loudness"),
      audioFlag<&AudioState::subwoofer>("subwoofer", "subwoofer"),
      {{"beep", "key beep: off, 2nd, all", true},
       [](const Impl& m) {
         // Tests only Off and All; whatever else the setting holds reads as "2nd".
         return std::string(m.stored.rds.beep == Beep::Off ? "off" : m.stored.rds.beep == Beep::All ? "all" : "2nd");
       },
       [](Impl& m, std::string_view v, std::string& e) {
         // A word that matches nothing returns from the last branch, before the dirty mark and the
         // status below, with the setting unchanged.
         if (v == "off")
           m.stored.rds.beep = Beep::Off;
         else if (v == "2nd")
           m.stored.rds.beep = Beep::Second;
         else if (v == "all")
           m.stored.rds.beep = Beep::All;
         else
           return e = "expected off, 2nd or all", false;
         // The beep setting is kept with the RDS settings, and like those it is reported in the
         // tuner status.
         m.markDirty();
         m.sendTunerStatus();
         return true;
       }},
      {{"navivoice", "navigation voice", true},
       [](const Impl& m) { return yesNo(m.stored.naviVoice); },
       [](Impl& m, std::string_view v, std::string& e) {
         if (!parseFlag(v, m.stored.naviVoice, e)) return false;
         m.markDirty();
         m.sendTunerStatus();
         return true;
       }},
      volatileFlag<&Impl::mute>("mute", "audio muted"),
      volatileFlag<&Impl::telMute>("telmute", "telephone mute"),
      volatileFlag<&Impl::rearMute>("rearmute", "second zone muted"),
      volatileFlag<&Impl::noRestore>("norestore", "the shell does not restore its last program"),
      volatileFlag<&Impl::moving>("moving", "the car is moving"),
      volatileFlag<&Impl::panel>("panel", "the panel is out of place"),
      {{"brake", "the parking brake is applied (released arms the driving warning)", true},
       [](const Impl& m) { return yesNo(m.brake); },
       [](Impl& m, std::string_view v, std::string& e) {
         if (!parseFlag(v, m.brake, e)) return false;
         m.sendTunerStatus();
         return true;
       }},
      {{"band", "tuner band: FM1, FM2, FM3, AM1 (MW1), AM2 (MW2), LW", true},
       [](const Impl& m) { return std::string(bandName(m.stored.band, m.plan())); },
       [](Impl& m, std::string_view v, std::string& e) {
         // Two tests are needed: the text must name a band, and the current band plan must offer
         // it. The order matters, as *band may be read only once it is known to hold a value.
         auto band = parseBand(v);
         if (!band || !m.plan().available(*band)) return e = "not a band of this band plan", false;
         m.changeBand(*band);
         return true;
       }},
      {{"frequency", "tuned frequency, MHz on FM, kHz on AM and LW", true},
       frequencyText,
       [](Impl& m, std::string_view v, std::string& e) {
         double f = 0;
         // As in parseNumber, the whole text must be consumed, so a unit after the number, as in
         // "98.5MHz", is refused. The decimal sign is a point whatever the locale.
         auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), f);
         if (v.empty() || ec != std::errc() || end != v.data() + v.size()) return e = "expected a frequency", false;
         const BandPlan plan = m.plan();
         // The current band when it holds the frequency, else the first band that does.
         std::optional<Band> band;
         if (plan.holds(m.stored.band, f)) band = m.stored.band;
         // The !band condition skips the loop when the current band already fits and ends it at
         // the first match, so lower band numbers win.
         for (int b = 0; b < kBandCount && !band; ++b)
           if (plan.available(static_cast<Band>(b)) && plan.holds(static_cast<Band>(b), f)) band = static_cast<Band>(b);
         if (!band) return e = "no band of this area has that frequency", false;
         // A running seek is dropped before tuning, so the set frequency is not left with a seek
         // still pending; "seeking" then reads off.
         m.seek.reset();
         // Both dereferences depend on the steps above: band was checked, and tuningFor must give
         // a value for every frequency that holds() accepted for that band.
         m.tune(*band, *plan.tuningFor(*band, f));
         return true;
       }},
      {{"channel", "raw channel of the band", true},
       [](const Impl& m) { return std::to_string(m.memory().tuning.channel); },
       [](Impl& m, std::string_view v, std::string& e) {
         const ChannelRange range = m.plan().range(m.stored.band);
         int channel = 0;
         if (!parseNumber(v, range.first, range.last, channel, e)) return false;
         // The raster counts from the first channel, not from zero. With first 87 and step 5,
         // channel 97 passes (10 % 5 is 0) and 95 is refused (8 % 5 is 3).
         if ((channel - range.first) % range.step) return e = "not on the raster of the band", false;
         m.seek.reset();
         m.tune(m.stored.band, {channel, 0});
         return true;
       }},
      readOnly("ps", "programme service name of the station, once decoded",
               [](const Impl& m) {
                 // The name needs both a finished decoding and a station, as the pointer may be
                 // null; otherwise the field reads as empty text.
                 const Station* s = m.currentStation();
                 return std::string(m.psKnown && s ? s->name : "");
               }),
      readOnly("seeking", "a seek is running", [](const Impl& m) { return yesNo(m.seek.has_value()); }),
      {{"announcement", "a traffic announcement is running", true},
       [](const Impl& m) { return yesNo(m.announcing); },
       [](Impl& m, std::string_view v, std::string& e) {
         // Parsed into a local because the state must change through startAnnouncement or
         // endAnnouncement and not by writing the flag that the getter reads.
         bool on = false;
         if (!parseFlag(v, on, e)) return false;
         if (on)
           m.startAnnouncement(false, std::nullopt);
         else
           m.endAnnouncement();
         return true;
       }},
      rdsFlag<&RdsSettings::af>("af", "AF on"),
      rdsFlag<&RdsSettings::ta>("ta", "TA on"),
      rdsFlag<&RdsSettings::reg>("reg", "REG on"),
      rdsFlag<&RdsSettings::local>("local", "LOCAL sensitivity (else DX)"),
      rdsFlag<&RdsSettings::mono>("mono", "forced mono"),
      rdsFlag<&RdsSettings::taAlarm>("taalarm", "TA ALARM (else TA SEEK)"),
      rdsFlag<&RdsSettings::piMute>("pimute", "PI MUTE (else PI SOUND)"),
      volatileFlag<&Impl::ptyMode>("pty", "PTY mode"),
      volatileFlag<&Impl::manual>("manual", "manual tuning mode"),
      {{"tilt", "display tilt 0..6", true},
       [](const Impl& m) { return std::to_string(m.stored.tilt); },
       [](Impl& m, std::string_view v, std::string& e) {
         // The limit follows kTiltSteps, while the range in the description is fixed text and has
         // to be kept in step by hand.
         if (!parseNumber(v, 0, kTiltSteps - 1, m.stored.tilt, e)) return false;
         m.markDirty();
         m.sendTilt();
         return true;
       }},
      {{"dual", "second zone on", true},
       [](const Impl& m) { return yesNo(m.stored.dualOn); },
       [](Impl& m, std::string_view v, std::string& e) {
         if (!parseFlag(v, m.stored.dualOn, e)) return false;
         m.markDirty();
         // The zone's state goes out in two messages, its own and the tuner status, after the
         // change is stored.
         m.sendSecondZone();
         m.sendTunerStatus();
         return true;
       }},
      {{"dualdvd", "the rear key follows the disc (D-DZ, else C-DZ)", true},
       [](const Impl& m) { return yesNo(m.stored.dualDvd); },
       [](Impl& m, std::string_view v, std::string& e) {
         if (!parseFlag(v, m.stored.dualDvd, e)) return false;
         m.markDirty();
         m.sendSecondZone();
         m.sendTunerStatus();
         return true;
       }},
      readOnly("mp3paused", "the ARM side reported its player paused",
               [](const Impl& m) { return yesNo(m.mp3Paused); }),
      {{"firmware", "firmware version, 01.08.02 is the new personality", true},
       [](const Impl& m) { return formatFirmware(m.firmware); },
       [](Impl& m, std::string_view v, std::string& e) {
         auto characters = parseFirmware(v);
         if (!characters) return e = "expected a version such as 01.08.02", false;
         // Replaced only once the whole version has parsed. It is not part of the stored state, so
         // nothing is marked dirty, and no message is sent.
         m.firmware = *characters;
         return true;
       }},
      {{"serial", "identification text, up to 32 characters", true},
       [](const Impl& m) { return m.serial; },
       [](Impl& m, std::string_view v, std::string& e) {
         // The length counts bytes. Empty text is accepted, as it passes this test and gives the
         // loop below nothing to check.
         if (v.size() > 32) return e = "at most 32 characters", false;
         for (unsigned char c : v)
           if (c < 0x20 || c > 0x7E) return e = "only printable ASCII characters", false;
         m.serial = std::string(v);
         return true;
       }},
      {{"area", "tuner area: 0 Europe, 1 USA, 2 Asia, 3 Latin America", true},
       [](const Impl& m) { return std::to_string(m.stored.area); },
       [](Impl& m, std::string_view v, std::string& e) {
         int area = 0;
         if (!parseNumber(v, 0, 3, area, e)) return false;
         // The area goes into the high four bits and the low four are kept from the present
         // configuration. Area 2 with a configuration byte of 0x13 gives 0x20 | 0x03, which is
         // 0x23.
         m.setConfig(static_cast<uint8_t>(area << 4 | (m.plan().configByte() & 0x0F)));
         m.sendTunerConfig();
         return true;
       }},
      {{"clock", "the clock, YYYY-MM-DDTHH:MM:SS", true},
       clockText,
       [](Impl& m, std::string_view v, std::string& e) {
         CivilTime t;
         // Catches text after the seconds: sscanf returns exactly 6 only when all six numbers were
         // read and no character was left for %c. "2010-11-24T10:05:00Z" returns 7 and is refused,
         // a time without seconds returns 5.
         char tail = 0;
         const std::string text(v);
         if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                         &t.second, &tail) != 6 ||
             !isValid(t))
           return e = "expected a time such as 2010-11-24T10:05:00", false;
         // Keeps the distance to the wall clock instead of the time itself. Setting 10:05:00 when
         // the wall clock shows 10:00:00 stores 300; an earlier time gives a negative offset.
         m.stored.clockOffsetSeconds = toSeconds(t) - m.wallLocalSeconds();
         m.markDirty();
         return true;
       }},
      readOnly("player", "disc transport: state, title, chapter, elapsed time, repeat, random, menu",
               [](const Impl& m) {
                 const DiscStatus& p = m.player;
                 // Elapsed time is in milliseconds and the division drops the fraction: 125900
                 // becomes 125 seconds, printed as 02:05.
                 const long seconds = static_cast<long>(p.elapsed.count() / 1000);
                 // This table and kMenu are indexed by the enum's numeric value, so their order
                 // must match the declarations of DiscRepeat and DiscMenu. A new enumerator needs
                 // an entry here.
                 static constexpr const char* kRepeat[] = {"off", "chapter", "title"};
                 static constexpr const char* kMenu[] = {"none", "disc", "title"};
                 char text[160];
                 // playing is tested before paused, so a stopped player reads "stopped" regardless
                 // of the pause flag. snprintf cuts the text to the buffer if it ever grows too
                 // long.
                 std::snprintf(text, sizeof text,
                               "%s medium=%d title=%d chapter=%d elapsed=%02ld:%02ld repeat=%s random=%s menu=%s",
                               !p.playing ? "stopped"
                               : p.paused ? "paused"
                                          : "playing",
                               p.medium, p.title, p.chapter, seconds / 60, seconds % 60,
                               kRepeat[static_cast<int>(p.repeat)], p.random ? "on" : "off",
                               kMenu[static_cast<int>(p.menu)]);
                 return std::string(text);
               }),
      readOnly("halted", "restarting after a restart command", [](const Impl& m) { return yesNo(m.halted); }),
  };
  return fields;
}

// Exact, case-sensitive search from the front of the table; null when no field has that name.
const Field* find(std::string_view name) {
  for (const Field& field : table())
    if (field.info.name == name) return &field;
  return nullptr;
}

}  // namespace

// Callers get a separate list of the descriptions, as Field itself is private to these sources. It
// is built once from table(), in the same order, and like the table is never destroyed.
const std::vector<FieldInfo>& Model::fields() {
  static const auto& infos = *new const std::vector<FieldInfo>([] {
    std::vector<FieldInfo> out;
    for (const Field& field : table()) out.push_back(field.info);
    return out;
  }());
  return infos;
}

// An empty optional means the name is unknown. A field without a value, such as "ps" before
// decoding, still returns a string, an empty one.
std::optional<std::string> Impl::getField(std::string_view name) const {
  const Field* field = find(name);
  if (!field) return std::nullopt;
  return field->get(*this);
}

// Finds the field and leaves parsing, checking and any messages to its setter. It returns false
// with the reason in error for an unknown name, a read-only field or a refused value.
bool Impl::setField(std::string_view name, std::string_view value, std::string& error) {
  const Field* field = find(name);
  if (!field) {
    error = "unknown field \"" + std::string(name) + "\"";
    return false;
  }
  if (!field->set) {
    error = "field \"" + std::string(name) + "\" cannot be set";
    return false;
  }
  if (!field->set(*this, value, error)) {
    // Setters give the bare reason and the name is put in front here, so setting "area" to 7
    // reports "area: expected a number 0..3".
    error = std::string(name) + ": " + error;
    return false;
  }
  return true;
}

}  // namespace zel::mcu
