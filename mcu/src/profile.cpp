/*
 * Turns the JSON text of a profile into a checked Profile, and converts single stations and
 * firmware strings to and from text. loadProfile reads a file and hands its text to parseProfile,
 * which parses the JSON and lets readProfile walk it through ObjectReader. The readers throw
 * FieldError with the path of the faulty field, and parseProfile searches the text for that path
 * so that its message can name a line. Area and bands are read before stations and the initial
 * state, because those are checked against the band plan.
 */
#include "mcu/profile.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "json_lines.h"
#include "source_names.h"

namespace zel::mcu {

using nlohmann::json;

namespace {

// Thrown by the field readers and caught in parseProfile and parseStation, which turn it into
// their error string. The path looks like stations[2].af[1]; an empty path means the top object.
struct FieldError {
  std::string path;
  std::string message;
};

std::string join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }

// One JSON object of the profile: typed reads with range checks, unknown keys refused.
class ObjectReader {
 public:
  // Keeps a reference to the JSON value, not a copy, so the parsed document must outlive the
  // reader.
  ObjectReader(const json& value, std::string path) : value_(value), path_(std::move(path)) {
    if (!value_.is_object()) throw FieldError{path_, "must be an object"};
  }

  // Each lookup also records the key as known, whether or not it is present. finish() depends on
  // this, so a new optional field is accepted as soon as some read asks for it.
  const json* find(const std::string& key) {
    known_.insert(key);
    auto it = value_.find(key);
    return it == value_.end() ? nullptr : &*it;
  }
  std::string path(const std::string& key) const { return join(path_, key); }

  // Like the other typed reads, leaves out untouched when the key is absent, so whatever the
  // caller put there beforehand is the default.
  void boolean(const std::string& key, bool& out) {
    if (const json* v = find(key)) {
      if (!v->is_boolean()) throw FieldError{path(key), "must be true or false"};
      out = v->get<bool>();
    }
  }
  void number(const std::string& key, double& out, double min, double max) {
    if (const json* v = find(key)) {
      if (!v->is_number()) throw FieldError{path(key), "must be a number"};
      const double d = v->get<double>();
      if (d < min || d > max) throw FieldError{path(key), "out of range " + range(min, max)};
      out = d;
    }
  }
  // Reads into a long and tests the range before narrowing to Int, so the limits passed in must
  // themselves fit Int. A value such as 3.0 is refused because JSON holds it as a floating-point
  // number.
  template <typename Int>
  void integer(const std::string& key, Int& out, long min, long max) {
    if (const json* v = find(key)) {
      if (!v->is_number_integer()) throw FieldError{path(key), "must be a whole number"};
      const long n = v->get<long>();
      if (n < min || n > max) throw FieldError{path(key), "out of range " + range(min, max)};
      out = static_cast<Int>(n);
    }
  }
  void milliseconds(const std::string& key, std::chrono::milliseconds& out, long min, long max) {
    // Starts from the current value so that an absent key writes the same duration back.
    long ms = out.count();
    integer(key, ms, min, max);
    out = std::chrono::milliseconds(ms);
  }
  void text(const std::string& key, std::string& out, size_t maxLength) {
    if (const json* v = find(key)) {
      if (!v->is_string()) throw FieldError{path(key), "must be a string"};
      std::string s = v->get<std::string>();
      if (s.size() > maxLength) throw FieldError{path(key), "longer than " + std::to_string(maxLength) + " characters"};
      // Bytes of multi-byte UTF-8 characters lie above 0x7E and are refused, so in an accepted
      // string one byte is one character.
      for (unsigned char c : s)
        if (c < 0x20 || c > 0x7E) throw FieldError{path(key), "only printable ASCII characters"};
      out = std::move(s);
    }
  }
  // Must come after all reads of the object: a key not yet asked for by then is reported as
  // unknown.
  void finish() const {
    for (auto it = value_.begin(); it != value_.end(); ++it)
      if (!known_.count(it.key())) throw FieldError{path(it.key()), "unknown field"};
  }

 private:
  static std::string range(double min, double max) {
    std::ostringstream s;
    s << min << ".." << max;
    return s.str();
  }

  const json& value_;
  std::string path_;
  std::set<std::string> known_;
};

// Shared by the profile's station list and parseStation; path is only the prefix for error
// messages, such as stations[2] or station.
Station readStation(const json& value, const std::string& path, const BandPlan& plan) {
  ObjectReader r(value, path);
  Station s;
  r.number("frequency", s.frequency, 0, 2000);
  // number() does not tell whether the key was there, so presence is asked for separately. The
  // error carries the station's own path, since a missing field has no line.
  if (!r.find("frequency")) throw FieldError{path, "a station needs a frequency"};
  bool placed = false;
  // One matching band is enough; the station is not tied to a particular band here.
  for (int b = 0; b < kBandCount; ++b) placed = placed || plan.holds(static_cast<Band>(b), s.frequency);
  if (!placed) throw FieldError{r.path("frequency"), "not on the raster of any band of this area"};
  r.text("name", s.name, 8);
  r.integer("pty", s.pty, 0, 31);
  r.boolean("tp", s.tp);
  r.boolean("ta", s.ta);
  r.boolean("eon", s.eon);
  r.boolean("weak", s.weak);
  if (const json* af = r.find("af")) {
    if (!af->is_array()) throw FieldError{r.path("af"), "must be a list of frequencies"};
    for (size_t i = 0; i < af->size(); ++i) {
      // The index goes into the path, so the second entry of the third station is reported as
      // stations[2].af[1].
      const std::string at = r.path("af") + "[" + std::to_string(i) + "]";
      if (!(*af)[i].is_number()) throw FieldError{at, "must be a number"};
      s.af.push_back((*af)[i].get<double>());
    }
  }
  r.finish();
  return s;
}

Announcement readAnnouncement(const json& value, const std::string& path) {
  ObjectReader r(value, path);
  // The profile gives both times in seconds, fractions allowed, while Announcement holds
  // milliseconds: 12.5 becomes 12500. Without the keys, an announcement starts at 0 and lasts 10
  // seconds.
  double at = 0, duration = 10;
  r.number("at", at, 0, 86400);
  r.number("duration", duration, 0.1, 3600);
  Announcement a;
  a.at = std::chrono::milliseconds(static_cast<long>(at * 1000));
  a.duration = std::chrono::milliseconds(static_cast<long>(duration * 1000));
  r.boolean("eon", a.eon);
  r.finish();
  return a;
}

// Needs p with its area and bands already filled in, because the band and frequency checks ask p
// for its band plan.
void readInitial(const json& value, Profile& p) {
  ObjectReader r(value, "initial");
  InitialState& s = p.initial;
  std::string source;
  r.text("source", source, 16);
  // An absent or empty source keeps the value already in the state.
  if (!source.empty()) {
    auto mask = parseSource(source);
    if (!mask) throw FieldError{r.path("source"), "must be media, radio, disc or av"};
    s.source = *mask;
  }
  r.integer("medium", s.medium, 0, 3);
  r.integer("volume", s.volume, 0, 50);
  r.integer("volume2", s.volume2, 0, 50);
  r.integer("taVolume", s.taVolume, 0, 50);
  r.integer("rearVolume", s.rearVolume, 0, 50);
  std::string band;
  r.text("band", band, 8);
  if (!band.empty()) {
    auto b = parseBand(band);
    if (!b || !p.bandPlan().available(*b)) throw FieldError{r.path("band"), "not a band of this band plan"};
    s.band = *b;
  }
  r.number("frequency", s.frequency, 0, 2000);
  // Comes after the band has been read, since the frequency is tested against that band alone. It
  // is tested only when the profile gives one.
  if (r.find("frequency") && !p.bandPlan().holds(s.band, s.frequency))
    throw FieldError{r.path("frequency"), "not on the raster of the initial band"};
  r.boolean("disc", s.disc);
  r.boolean("case", s.caseMedium);
  r.boolean("card", s.card);
  r.boolean("brake", s.brake);
  r.boolean("moving", s.moving);
  r.boolean("panel", s.panel);
  r.finish();
}

Profile readProfile(const json& root) {
  ObjectReader r(root, "");
  Profile p;
  // The default goes through the same parsing as a given value, so p.firmware ends up in the
  // three-character form, here 182.
  std::string firmware = "01.08.02";
  r.text("firmware", firmware, 8);
  auto characters = parseFirmware(firmware);
  if (!characters) throw FieldError{"firmware", "must look like 01.08.02"};
  p.firmware = *characters;
  r.text("serial", p.serial, 32);
  // text() has already refused anything longer than 32, so this catches the shorter ones.
  if (p.serial.size() != 32) throw FieldError{"serial", "must be exactly 32 characters"};
  r.integer("area", p.area, 0, 3);
  if (const json* bands = r.find("bands")) {
    ObjectReader b(*bands, "bands");
    b.boolean("mw", p.bands.mw);
    b.boolean("lw", p.bands.lw);
    b.boolean("oirt", p.bands.oirt);
    b.finish();
  }
  r.boolean("rdsClockTime", p.rdsClockTime);
  if (const json* timing = r.find("timing")) {
    ObjectReader t(*timing, "timing");
    t.milliseconds("statusPeriodMs", p.timing.statusPeriod, 50, 60000);
    t.milliseconds("seekStepMs", p.timing.seekStep, 10, 5000);
    t.milliseconds("psDelayMs", p.timing.psDelay, 0, 60000);
    t.milliseconds("clockTimePeriodMs", p.timing.clockTimePeriod, 1000, 3600000);
    t.finish();
  }
  // Taken only now, when area and bands have their final values; a plan built earlier would judge
  // the stations by the defaults.
  const BandPlan plan = p.bandPlan();
  if (const json* stations = r.find("stations")) {
    if (!stations->is_array()) throw FieldError{"stations", "must be a list"};
    for (size_t i = 0; i < stations->size(); ++i)
      p.stations.push_back(readStation((*stations)[i], "stations[" + std::to_string(i) + "]", plan));
  }
  if (const json* list = r.find("announcements")) {
    if (!list->is_array()) throw FieldError{"announcements", "must be a list"};
    for (size_t i = 0; i < list->size(); ++i)
      p.announcements.push_back(readAnnouncement((*list)[i], "announcements[" + std::to_string(i) + "]"));
  }
  // Sets the starting point before the initial section is read: FM1 at the first channel of its
  // range, fine step 0. Keys given in that section then override it.
  p.initial.band = Band::FM1;
  p.initial.frequency = plan.frequency(Band::FM1, {plan.range(Band::FM1).first, 0});
  if (const json* initial = r.find("initial")) readInitial(*initial, p);
  r.finish();
  return p;
}

// The line of a path, or of its nearest enclosing field that has one.
int lineOf(const std::map<std::string, int>& lines, std::string path) {
  while (true) {
    if (auto it = lines.find(path); it != lines.end()) return it->second;
    const size_t cut = path.find_last_of(".[");
    if (cut == std::string::npos) return 1;
    path.resize(cut);
  }
}

// A syntax fault carries where the parser gave up; a number beyond range does not, and
// only then is the text read again to find it.
int faultLine(std::string_view text, const json::exception& e) {
  if (const auto* syntax = dynamic_cast<const json::parse_error*>(&e)) {
    // The parser counts the bytes it has read, so the faulty one sits at that count minus one. The
    // count is capped at the text size, as a fault at the end of input can point past the last
    // byte.
    const size_t read = std::min<size_t>(syntax->byte, text.size());
    return lineAt(text, read > 0 ? read - 1 : 0);
  }
  return std::max(1, lineOfJsonFault(text));
}

}  // namespace

// Accepts three letters or digits, or the dotted form with a zero before each, and returns the
// three characters either way: 01.08.02 gives 182. Other shapes give nullopt.
std::optional<std::string> parseFirmware(std::string_view text) {
  auto ok = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  if (text.size() == 3 && ok(text[0]) && ok(text[1]) && ok(text[2])) return std::string(text);
  if (text.size() == 8 && text[0] == '0' && text[2] == '.' && text[3] == '0' && text[5] == '.' && text[6] == '0' &&
      ok(text[1]) && ok(text[4]) && ok(text[7]))
    return std::string{text[1], text[4], text[7]};
  return std::nullopt;
}

// The reverse of the dotted form in parseFirmware: 182 gives 01.08.02. An empty input gives an
// empty string.
std::string formatFirmware(std::string_view characters) {
  std::string out;
  for (size_t i = 0; i < characters.size(); ++i) {
    if (i) out += '.';
    out += '0';
    out += characters[i];
  }
  return out;
}

std::optional<Profile> parseProfile(std::string_view text, std::string& error) {
  json root;
  try {
    root = json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    // Syntax faults and numbers beyond range alike: the line is what a person editing the file wants.
    std::string what = e.what();
    // Strips the library's own prefix in two ways. A syntax fault loses everything up to the colon
    // after its column; an exception without a column loses only the bracketed [json.exception...]
    // tag.
    if (auto column = what.find("column"); column != std::string::npos)
      if (auto colon = what.find(": ", column); colon != std::string::npos) what = what.substr(colon + 2);
    if (auto bracket = what.find("] "); what.rfind("[json.exception", 0) == 0 && bracket != std::string::npos)
      what = what.substr(bracket + 2);
    error = "line " + std::to_string(faultLine(text, e)) + ": not valid JSON: " + what;
    return std::nullopt;
  }
  try {
    return readProfile(root);
  } catch (const FieldError& e) {
    // The field positions are worked out only after a failure, so a good profile does not pay for
    // the second pass over the text.
    const auto lines = locateJsonFields(text);
    error = "line " + std::to_string(lineOf(lines, e.path)) + ": field " + (e.path.empty() ? "(top)" : e.path) + ": " +
            e.message;
    return std::nullopt;
  }
}

std::optional<Profile> loadProfile(const std::string& path, std::string& error) {
  // Binary mode hands the parser the file's bytes unchanged, line endings included.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto profile = parseProfile(text.str(), error);
  if (!profile) error = path + ": " + error;
  return profile;
}

// Parsed once, on the first call, and kept for the life of the program, so callers may hold the
// reference. If the built-in text did not parse, the result would be a plain Profile{}.
const Profile& defaultProfile() {
  static const Profile profile = [] {
    std::string error;
    auto parsed = parseProfile(defaultProfileText(), error);
    return parsed ? *parsed : Profile{};
  }();
  return profile;
}

std::optional<Station> parseStation(std::string_view text, const BandPlan& plan, std::string& error) {
  // With exceptions switched off, bad JSON gives a discarded value. That is not an object, so
  // readStation reports it as "station: must be an object".
  const json value = json::parse(text.begin(), text.end(), nullptr, false);
  try {
    return readStation(value, "station", plan);
  } catch (const FieldError& e) {
    error = e.path + ": " + e.message;
    return std::nullopt;
  }
}

// Writes the same keys that readStation accepts, on a single line.
std::string formatStation(const Station& s) {
  return json{{"frequency", s.frequency}, {"name", s.name}, {"pty", s.pty}, {"tp", s.tp}, {"ta", s.ta}, {"eon", s.eon},
              {"weak", s.weak},           {"af", s.af}}
      .dump();
}

}  // namespace zel::mcu
