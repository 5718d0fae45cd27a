/*
 * Parses profiles, single stations and firmware numbers from text and checks both the values taken
 * and the messages given on refusal. Faults in a profile are reported with line and field path,
 * and a table of small broken texts and a generated long one pin down how that line is counted. A
 * single station has no line, so its messages begin with the station or its field instead.
 */
#include <gtest/gtest.h>

#include "mcu/profile.h"

namespace zel::mcu {
namespace {

// The built-in text goes through the same parser as a user's file, and defaultProfile() has to
// agree with the result.
TEST(Profile, TheDefaultParses) {
  std::string error;
  const auto profile = parseProfile(defaultProfileText(), error);
  ASSERT_TRUE(profile) << error;
  EXPECT_EQ(profile->firmware, "182");
  EXPECT_EQ(profile->serial.size(), 32u);
  EXPECT_FALSE(profile->stations.empty());
  EXPECT_EQ(defaultProfile().stations.size(), profile->stations.size());
}

TEST(Profile, FieldsAreTaken) {
  std::string error;
  const auto p = parseProfile(R"({
      "firmware": "01.08.01", "area": 1, "bands": {"mw": true, "lw": false},
      "stations": [{"frequency": 98.7, "name": "KZEL", "pty": 5, "tp": true, "af": [99.1]}],
      "announcements": [{"at": 2.5, "duration": 4}],
      "initial": {"source": "radio", "band": "FM2", "frequency": 98.7, "volume": 33}
    })",
                              error);
  ASSERT_TRUE(p) << error;
  // Firmware is kept in the short form, the last digit of each pair: 01.08.01 becomes 181.
  EXPECT_EQ(p->firmware, "181");
  EXPECT_EQ(p->area, 1);
  EXPECT_FALSE(p->bands.lw);
  ASSERT_EQ(p->stations.size(), 1u);
  EXPECT_EQ(p->stations[0].name, "KZEL");
  EXPECT_EQ(p->stations[0].af.size(), 1u);
  // Times in the text are seconds and may have a fraction: 2.5 becomes 2500 ms.
  EXPECT_EQ(p->announcements[0].at, std::chrono::milliseconds(2500));
  // The name is stored as the code that source frames carry, 0x40 for radio.
  EXPECT_EQ(p->initial.source, 0x40);
  EXPECT_EQ(p->initial.band, Band::FM2);
  EXPECT_EQ(p->initial.volume, 33);
}

struct BadProfile {
  const char* name;
  const char* text;
  const char* error;  // the start of the message
};

class BadProfiles : public ::testing::TestWithParam<BadProfile> {};

TEST_P(BadProfiles, AreRefusedWithLineAndField) {
  std::string error;
  EXPECT_FALSE(parseProfile(GetParam().text, error));
  // Position 0 means the message must start with the expected text, so the table can leave out the
  // parser's own wording after it.
  EXPECT_EQ(error.rfind(GetParam().error, 0), 0u) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BadProfiles,
    ::testing::Values(
        BadProfile{"syntax", "{\n  \"area\": 1,\n  \"firmware\" \"01.08.02\"\n}", "line 3: not valid JSON"},
        BadProfile{"number beyond range", "{\n  \"area\":\n   1e999999\n}", "line 3: not valid JSON"},
        BadProfile{"empty", "", "line 1: not valid JSON"},
        BadProfile{"cut short after a line break", "{\n  \"area\": 1,\n", "line 2: not valid JSON"},
        BadProfile{"cut short in a name", "{\n  \"area\": 1,\n  \"fir", "line 3: not valid JSON"},
        BadProfile{"type", "{\n  \"area\": \"one\"\n}", "line 2: field area: must be a whole number"},
        BadProfile{"range", "{\n\n  \"area\": 9\n}", "line 3: field area: out of range"},
        BadProfile{"unknown", "{\n  \"area\": 0,\n  \"aera\": 1\n}", "line 3: field aera: unknown field"},
        BadProfile{"station frequency",
                   "{\n  \"stations\": [\n    {\"frequency\": 95.5},\n    {\"name\": \"X\",\n     \"frequency\": "
                   "120.0}\n  ]\n}",
                   "line 5: field stations[1].frequency: not on the raster"},
        BadProfile{"station name", "{\"stations\": [\n{\"frequency\": 95.5,\n \"name\": \"TOO LONG NAME\"}]}",
                   "line 3: field stations[0].name: longer than 8"},
        BadProfile{"missing frequency", "{\"stations\": [\n  {\"name\": \"A\"}\n]}",
                   "line 2: field stations[0]: a station needs"},
        BadProfile{"serial", "{\n \"serial\": \"SHORT\"\n}", "line 2: field serial: must be exactly 32"},
        BadProfile{"firmware", "{\n \"firmware\": \"1.8.2\"\n}", "line 2: field firmware: must look like"},
        BadProfile{"initial band", "{\"bands\": {\"lw\": false},\n \"initial\": {\n  \"band\": \"LW\"}}",
                   "line 3: field initial.band: not a band"},
        BadProfile{"nested unknown", "{\"timing\": {\n \"seekStepMs\": 100,\n \"seekStep\": 100}}",
                   "line 3: field timing.seekStep: unknown field"}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so the spaces are
      // replaced.
      std::string name;
      for (const char* p = info.param.name; *p; ++p) name += *p == ' ' ? '_' : *p;
      return name;
    });

// The line of a field deep in a long profile, counted the same whether the field stands
// before or after the one at fault and whether its value ends a line.
TEST(Profile, LongProfileNamesTheLineOfTheFieldAtFault) {
  struct Case {
    int faulty;  // index of the station off the raster
    const char* layout;
  };
  // The first, a middle and the last of 300 stations, and the middle one again with its frequency
  // on a line of its own.
  for (const Case c : {Case{0, "one line"}, Case{150, "one line"}, Case{299, "one line"}, Case{150, "split"}}) {
    const bool split = std::string_view(c.layout) == "split";
    std::string text = "{\n  \"stations\": [\n";
    int faultLine = 0;
    for (int i = 0; i < 300; ++i) {
      // Two lines come before the first station, hence 3. A split station takes three lines, so
      // station 150 begins on 3 + 450 = 453.
      const int line = 3 + (split ? 3 * i : i);
      // In the split layout the frequency stands on the second line of its station, 454 for
      // station 150.
      if (i == c.faulty) faultLine = line + (split ? 1 : 0);
      text += std::string("    {\"name\": \"S\",") + (split ? "\n" : " ") +
              "\"frequency\": " + (i == c.faulty ? "120.0" : "95.5") + (split ? "\n" : "") + "}" +
              (i < 299 ? "," : "") + "\n";
    }
    text += "  ]\n}\n";
    std::string error;
    EXPECT_FALSE(parseProfile(text, error));
    EXPECT_EQ(error, "line " + std::to_string(faultLine) + ": field stations[" + std::to_string(c.faulty) +
                         "].frequency: not on the raster of any band of this area")
        << c.layout;
    // The same station without its closing brace is a syntax fault on the next line.
    const size_t brace = text.find('}', text.find("120.0"));
    text.erase(brace, 1);
    EXPECT_FALSE(parseProfile(text, error));
    // Without the brace, the one-line layout fails at the start of the next line. In the split
    // layout a lone comma is left on the line after the frequency, which is still valid, so the
    // fault shows one line later: 456 for station 150.
    EXPECT_EQ(error.rfind("line " + std::to_string(faultLine + (split ? 2 : 1)) + ": not valid JSON: ", 0), 0u)
        << c.layout << ": " << error;
  }
}

// Which file could not be read is known only to the loader, so the path has to be in its message.
TEST(Profile, LoadReportsTheFileName) {
  std::string error;
  EXPECT_FALSE(loadProfile("/nonexistent/profile.json", error));
  EXPECT_NE(error.find("/nonexistent/profile.json"), std::string::npos);
}

TEST(Station, ReadsBackWhatItWritesAndNamesTheFieldAtFault) {
  const BandPlan plan = defaultProfile().bandPlan();
  std::string error;
  const auto s =
      parseStation(R"({"frequency": 99.9, "name": "NEW ONE", "pty": 5, "tp": true, "af": [98.1]})", plan, error);
  ASSERT_TRUE(s) << error;
  const auto again = parseStation(formatStation(*s), plan, error);
  ASSERT_TRUE(again) << error;
  // Compared exactly, so the written text must have enough digits to give back the same double.
  EXPECT_EQ(again->frequency, 99.9);
  EXPECT_EQ(again->name, "NEW ONE");
  EXPECT_EQ(again->pty, 5);
  EXPECT_TRUE(again->tp);
  EXPECT_FALSE(again->ta);
  EXPECT_EQ(again->af, std::vector<double>{98.1});
  // These messages are compared in full. An array and a text that is not JSON give the same one,
  // and pty 32 is just above the highest type, 31.
  const std::pair<const char*, const char*> wrong[] = {
      {R"({"name": "X"})", "station: a station needs a frequency"},
      {R"({"frequency": 120})", "station.frequency: not on the raster of any band of this area"},
      {R"({"frequency": 99.9, "pty": 32})", "station.pty: out of range 0..31"},
      {R"({"frequency": 99.9, "name": "TOO LONG NAME"})", "station.name: longer than 8 characters"},
      {R"({"frequency": 99.9, "colour": 1})", "station.colour: unknown field"},
      {R"([99.9])", "station: must be an object"},
      {"not json", "station: must be an object"},
  };
  for (auto& [text, message] : wrong) {
    EXPECT_FALSE(parseStation(text, plan, error)) << text;
    EXPECT_EQ(error, message) << text;
  }
}

// The long spelling needs two digits in each part, which is why 1.8.2 is refused. Formatting turns
// the short form back into the long one.
TEST(Firmware, BothSpellings) {
  EXPECT_EQ(parseFirmware("01.08.02"), "182");
  EXPECT_EQ(parseFirmware("181"), "181");
  EXPECT_FALSE(parseFirmware("1.8.2"));
  EXPECT_EQ(formatFirmware("182"), "01.08.02");
}

}  // namespace
}  // namespace zel::mcu
