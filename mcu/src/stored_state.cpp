/*
 * Saves the unit's remembered settings as JSON text and restores them. storedStateToJson writes
 * every field under a fixed key, and storedStateFromJson requires each of those keys and checks
 * the numeric settings against their limits. Any failure on reading, whether bad syntax, a missing
 * key, a wrong type or a value out of range, ends as an exception that becomes the error text, and
 * the half-filled state is dropped.
 */
#include "stored_state.h"

#include <nlohmann/json.hpp>

namespace zel::mcu {

using nlohmann::json;

namespace {
// Written into each file and compared on reading. A change to the keys or their meaning needs a
// new number, or older files would be read by the wrong rules.
constexpr int kStateVersion = 1;

json tuningJson(Tuning t) { return json::array({t.channel, t.fine}); }
// A tuning is stored as the pair [channel, fine]. at() throws if an element is missing.
Tuning tuningFrom(const json& j) { return {j.at(0).get<int>(), j.at(1).get<int>()}; }

// Compares as int before the caller narrows the value: 300 for an eq is refused instead of
// wrapping to 44 in a byte.
int bounded(const json& j, const char* key, int min, int max) {
  const int value = j.at(key).get<int>();
  if (value < min || value > max) throw std::out_of_range(std::string(key) + " out of range");
  return value;
}
}  // namespace

std::string storedStateToJson(const StoredState& s) {
  json bands = json::array();
  // Bands and presets are written as plain arrays, so their position is their identity, and
  // reading relies on the same order.
  for (const BandMemory& b : s.bands) {
    json presets = json::array();
    for (Tuning p : b.presets) presets.push_back(tuningJson(p));
    bands.push_back({{"tuning", tuningJson(b.tuning)}, {"presets", presets}});
  }
  const AudioState& a = s.audio;
  const RdsSettings& r = s.rds;
  json j = {
      {"version", kStateVersion},
      {"source", s.source},
      {"medium", s.medium},
      {"audio",
       {{"eq", a.eq},
        {"volume", a.volume},
        {"volume2", a.volume2},
        {"taVolume", a.taVolume},
        {"balance", a.balance},
        {"fader", a.fader},
        {"treble", a.treble},
        {"bass", a.bass},
        {"loudness", a.loudness},
        {"subwoofer", a.subwoofer}}},
      {"rds",
       {{"af", r.af},
        {"ta", r.ta},
        {"reg", r.reg},
        {"local", r.local},
        {"mono", r.mono},
        {"retuneLong", r.retuneLong},
        {"maskAll", r.maskAll},
        {"eonTaLocal", r.eonTaLocal},
        {"taAlarm", r.taAlarm},
        {"piMute", r.piMute},
        {"beep", static_cast<int>(r.beep)}}},
      {"band", static_cast<int>(s.band)},
      {"area", s.area},
      {"bandFlags", {{"mw", s.bandFlags.mw}, {"lw", s.bandFlags.lw}, {"oirt", s.bandFlags.oirt}}},
      {"bands", bands},
      {"naviVoice", s.naviVoice},
      {"dualOn", s.dualOn},
      {"dualDvd", s.dualDvd},
      {"rearVolume", s.rearVolume},
      {"tilt", s.tilt},
      {"clockOffsetSeconds", s.clockOffsetSeconds},
  };
  return j.dump(2) + "\n";
}

std::optional<StoredState> storedStateFromJson(const std::string& text, std::string& error) {
  try {
    const json j = json::parse(text);
    // Tested before any other key, so a file from another version is reported as such and not as
    // one with a missing field.
    if (j.at("version").get<int>() != kStateVersion) {
      error = "state file version " + j.at("version").dump() + " is not " + std::to_string(kStateVersion);
      return std::nullopt;
    }
    StoredState s;
    s.source = static_cast<uint8_t>(j.at("source").get<int>());
    if (s.source != 0x80 && s.source != 0x40 && s.source != 0x20 && s.source != 0x08)
      throw std::out_of_range("source out of range");
    s.medium = static_cast<uint8_t>(bounded(j, "medium", 0, 3));
    const json& a = j.at("audio");
    s.audio.eq = static_cast<uint8_t>(bounded(a, "eq", 0, 255));
    s.audio.volume = bounded(a, "volume", 0, 50);
    s.audio.volume2 = bounded(a, "volume2", 0, 50);
    s.audio.taVolume = bounded(a, "taVolume", 0, 50);
    s.audio.balance = static_cast<uint8_t>(bounded(a, "balance", 0, 255));
    s.audio.fader = static_cast<uint8_t>(bounded(a, "fader", 0, 255));
    s.audio.treble = static_cast<uint8_t>(bounded(a, "treble", 0, 10));
    s.audio.bass = static_cast<uint8_t>(bounded(a, "bass", 0, 10));
    s.audio.loudness = a.at("loudness").get<bool>();
    s.audio.subwoofer = a.at("subwoofer").get<bool>();
    const json& r = j.at("rds");
    s.rds.af = r.at("af").get<bool>();
    s.rds.ta = r.at("ta").get<bool>();
    s.rds.reg = r.at("reg").get<bool>();
    s.rds.local = r.at("local").get<bool>();
    s.rds.mono = r.at("mono").get<bool>();
    s.rds.retuneLong = r.at("retuneLong").get<bool>();
    s.rds.maskAll = r.at("maskAll").get<bool>();
    s.rds.eonTaLocal = r.at("eonTaLocal").get<bool>();
    s.rds.taAlarm = r.at("taAlarm").get<bool>();
    s.rds.piMute = r.at("piMute").get<bool>();
    // Enums are stored as numbers; the bounds keep the cast within the values 0 to 2. Reordering
    // the enumerators would change the meaning of saved files.
    s.rds.beep = static_cast<Beep>(bounded(r, "beep", 0, 2));
    s.band = static_cast<Band>(bounded(j, "band", 0, kBandCount - 1));
    s.area = static_cast<uint8_t>(bounded(j, "area", 0, 3));
    const json& f = j.at("bandFlags");
    s.bandFlags = {f.at("mw").get<bool>(), f.at("lw").get<bool>(), f.at("oirt").get<bool>()};
    const json& bands = j.at("bands");
    // The counts must match exactly, since the loops below index the fixed arrays by them.
    if (bands.size() != kBandCount) throw std::out_of_range("bands");
    // Built from the area and flags just read, because they decide which channels each band has.
    // Both must therefore be restored before the bands.
    const BandPlan plan(s.area, s.bandFlags);
    for (int b = 0; b < kBandCount; ++b) {
      const ChannelRange range = plan.range(static_cast<Band>(b));
      // Returns the tuning unchanged if it lies in the band's channel range with a fine step of 0
      // to 4, and throws otherwise. It serves the current tuning and the presets alike, so one bad
      // preset rejects the whole file.
      auto check = [&](Tuning t) {
        if (t.channel < range.first || t.channel > range.last || t.fine < 0 || t.fine > 4)
          throw std::out_of_range("channel out of the band");
        return t;
      };
      s.bands[b].tuning = check(tuningFrom(bands[b].at("tuning")));
      const json& presets = bands[b].at("presets");
      if (presets.size() != kPresetCount) throw std::out_of_range("presets");
      for (int i = 0; i < kPresetCount; ++i) s.bands[b].presets[i] = check(tuningFrom(presets[i]));
    }
    s.naviVoice = j.at("naviVoice").get<bool>();
    s.dualOn = j.at("dualOn").get<bool>();
    s.dualDvd = j.at("dualDvd").get<bool>();
    s.rearVolume = bounded(j, "rearVolume", 0, 50);
    // The same span that the status frames rely on, where tilt 0 to 6 is shifted by one before it
    // is sent.
    s.tilt = bounded(j, "tilt", 0, 6);
    s.clockOffsetSeconds = j.at("clockOffsetSeconds").get<long long>();
    return s;
  } catch (const std::exception& e) {
    error = e.what();
    return std::nullopt;
  }
}

}  // namespace zel::mcu
