// The model over time: seek, RDS, announcements, restarts, faceplate, bad input.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "model_fixture.h"

namespace zel::mcu::testing {
namespace {

// Tested on status byte 0: set while a seek is running and clear once it has stopped. A PTY search
// shows itself in byte 7 instead.
constexpr uint8_t kSeeking = 0x40;

// Adds nothing to the fixture; it gives the suite its name and StateFile a base to extend.
class Behaviour : public ModelFixture {};

// Swaps the station list and keeps every other default, the initial 95.5 MHz among them. That is
// why the lists passed in contain a station at 95.5.
Profile profileWith(std::vector<Station> stations) {
  Profile p = defaultProfile();
  p.stations = std::move(stations);
  return p;
}

// Members without a parameter here, such as weak and the AF list, keep the defaults of Station, so
// a test sets them on the result.
Station station(double frequency, std::string name = "", int pty = 0) {
  Station s;
  s.frequency = frequency;
  s.name = std::move(name);
  s.pty = pty;
  return s;
}

// The status frames sent while the band is walked are the evidence here: each carries the seeking
// bit until the tuner lands, and the last one has it clear.
TEST_F(Behaviour, SeekWalksTheBandAndStopsOnTheNextStation) {
  start();  // on 95.5, the next station up is 98.5
  key(0x03);
  // No time has passed since the key, so this status was sent while the command itself was
  // handled.
  const Bytes first = lastStatus();
  EXPECT_TRUE(first[0] & kSeeking);
  advanceBy(10s);
  const auto statuses = of(1, 0);
  int steps = 0;
  for (const Sent& s : statuses) steps += (s.data[0] & kSeeking) ? 1 : 0;
  // From 95.6 to 98.4 in steps of 0.1 MHz there are 29 channels; the lower bound of 20 leaves room
  // without accepting a jump straight to the station.
  EXPECT_GE(steps, 20) << "one status per channel from 95.6 to 98.4";
  EXPECT_FALSE(lastStatus()[0] & kSeeking);
  EXPECT_EQ(field("frequency"), "98.50");
  // Channels count 0.1 MHz steps from 87.5 MHz: (98.5 - 87.5) / 0.1 = 110.
  EXPECT_EQ(lastStatus()[5], 110);
}

// The weak station lies between the start and 97.0, so ending on 97.00 shows that the seek passed
// it by. LOCAL is pressed first so that the mode holds for the whole walk.
TEST_F(Behaviour, SeekSkipsWeakStationsInLocalMode) {
  Station weak = station(96.0);
  weak.weak = true;
  start(profileWith({station(95.5), weak, station(97.0)}));
  key(0x0D);  // LOCAL
  key(0x03);
  advanceBy(10s);
  EXPECT_EQ(field("frequency"), "97.00");
}

// Nothing lies below 95.5, so the seek has to leave the bottom of the band, come in again at the
// top and walk down to 107.0. The longer wait covers that detour.
TEST_F(Behaviour, SeekDownWrapsAroundTheBand) {
  start(profileWith({station(95.5), station(107.0)}));
  key(0x04);
  advanceBy(60s);
  EXPECT_EQ(field("frequency"), "107.00");
}

// The one station is the one the seek starts from, so the tuner goes full circle. The seeking
// field is checked as well, because the frequency alone would also match a seek that never began
// or was just passing.
TEST_F(Behaviour, SeekOnAnEmptyBandReturnsToItsStart) {
  start(profileWith({station(95.5)}));
  key(0x03);
  advanceBy(60s);
  EXPECT_EQ(field("seeking"), "off");
  EXPECT_EQ(field("frequency"), "95.50");
}

// A preset recall announces the name twice: at once with an empty name, which clears the old one
// from a display, and again when RDS has decoded it. Status byte 6 bit 0x02 and the ps field
// follow the second step.
TEST_F(Behaviour, PsNameArrivesAfterTuningNotAtOnce) {
  start();
  command(buildCommandFrame(1, 1, 0x61, std::vector<uint8_t>{4}));  // preset 4: 98.5 "ROCK FM"
  auto names = of(1, 2);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].data[1], 0) << "slot 0";
  EXPECT_EQ(names[0].data[2], 0) << "no name yet";
  EXPECT_FALSE(lastStatus()[6] & 0x02) << "RDS not decoded yet";
  advanceBy(2s);
  names = of(1, 2);
  ASSERT_EQ(names.size(), 2u);
  // The frame pads the name with spaces to eight characters, while the ps field below gives it
  // without the padding.
  EXPECT_EQ(std::string(names[1].data.begin() + 2, names[1].data.end()), "ROCK FM ");
  EXPECT_TRUE(lastStatus()[6] & 0x02);
  // The mask keeps the low five bits, since the same byte also holds flags such as 0x80 for a
  // running announcement and 0x20 for stereo.
  EXPECT_EQ(lastStatus()[3] & 0x1F, 11) << "the station's PTY";
  EXPECT_EQ(field("ps"), "ROCK FM");
}

// The slot asked for comes back in byte 1 of the name frame: slot 2 is preset 2 here, whereas slot
// 0 stands for the tuned station in the test above.
TEST_F(Behaviour, PresetNamesComeFromTheStationsOnThem) {
  start();
  command(buildCommandFrame(1, 1, 0x67, std::vector<uint8_t>{0x02}));
  const auto names = of(1, 2);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].data[1], 2);
  EXPECT_EQ(std::string(names[0].data.begin() + 2, names[0].data.end()), "INFO 24 ");
  sent.clear();
  command(buildCommandFrame(1, 1, 0x62, std::vector<uint8_t>{0}));
  const auto list = of(1, 1);
  ASSERT_EQ(list.size(), 1u);
  // Byte n of the list holds the channel of preset n: preset 1 is (88.8 - 87.5) / 0.1 = 13.
  EXPECT_EQ(list[0].data[1], 13) << "88.8 MHz";
  // 0xFC is 1111 1100 in binary, one set bit for each of the six presets.
  EXPECT_EQ(list[0].data[8], 0xFC) << "all six presets carry a PS name";
}

// The announcement runs from 5 s to 15 s after the start. The checks fall at 4 s, 6 s and 16 s,
// one before it, one inside it and one after it.
TEST_F(Behaviour, TrafficAnnouncementStartsAndEndsOnSchedule) {
  Profile p = defaultProfile();
  Announcement a;
  a.at = 5s;
  a.duration = 10s;
  p.announcements = {a};
  start(p);
  key(0x2B);
  model->set("ta", "on");
  advanceBy(4s);
  EXPECT_FALSE(lastStatus()[3] & 0x80);
  advanceBy(2s);
  EXPECT_TRUE(lastStatus()[3] & 0x80) << "announcement running";
  EXPECT_EQ(field("announcement"), "on");
  advanceBy(10s);
  EXPECT_FALSE(lastStatus()[3] & 0x80) << "announcement over";
}

// With true the announcement is also marked as coming from another network, in byte 8 next to the
// usual flag in byte 3. Stopping has to clear both. No time passes, so the statuses come from the
// calls themselves.
TEST_F(Behaviour, TrafficAnnouncementOnCommand) {
  start();
  model->taStart(true);
  EXPECT_EQ(lastStatus()[3] & 0x80, 0x80);
  EXPECT_EQ(lastStatus()[8] & 0x80, 0x80) << "EON announcement";
  model->taStop();
  EXPECT_EQ(lastStatus()[3] & 0x80, 0);
  EXPECT_EQ(lastStatus()[8] & 0x80, 0);
}

// The key toggles TA, so it has to be switched on first for this press to mean off.
TEST_F(Behaviour, TaKeyOffEndsTheAnnouncement) {
  start();
  model->set("ta", "on");
  model->taStart();
  ASSERT_TRUE(model->pressKey("TA"));
  EXPECT_EQ(field("announcement"), "off");
}

// No command is sent, so the frames come from the passing of time alone. A period of 500 ms would
// give four of them, at 500, 1000, 1500 and 2000 ms, with 100 ms to spare.
TEST_F(Behaviour, StatusIsSentPeriodically) {
  start();
  advanceBy(2100ms);
  EXPECT_GE(of(1, 0).size(), 4u);
}

// Gives each test a state file path of its own and removes the file before and after, so that no
// test starts from the presets or settings another one left.
class StateFile : public Behaviour {
 protected:
  // The process id and the test name keep tests that run in parallel apart. Removing the file here
  // as well covers a run that was killed before TearDown.
  void SetUp() override {
    path = (std::filesystem::temp_directory_path() /
            ("mcu_state_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json"))
               .string();
    std::filesystem::remove(path);
  }
  // The model is destroyed before the file is removed, so that nothing it still writes can bring
  // the file back.
  void TearDown() override {
    model.reset();
    std::filesystem::remove(path);
  }
  std::string path;
};

// Two ways of coming back are tried in turn: the same Model rebooted in place, then a new Model
// reading the file. Frequency, preset, source and TA volume have to outlast them, while mute is
// lost.
TEST_F(StateFile, PresetsSourceAndSettingsSurviveARestartFrame) {
  start(defaultProfile(), path);
  key(0x05);                                                         // 95.6
  command(buildCommandFrame(1, 1, 0x63, std::vector<uint8_t>{6}));   // store as preset 6
  command(buildCommandFrame(0, 0, 0x40));                            // radio
  command(buildCommandFrame(0, 1, 0x15, std::vector<uint8_t>{33}));  // TA volume
  model->set("mute", "on");
  Bytes restart;
  // The last byte is the sum of those before it, modulo 256: 71 + 06 + 01 + 00 + 3B = B3 in hex.
  ASSERT_TRUE(parseHex("71 06 01 00 3B B3", restart));
  command(restart);
  EXPECT_EQ(restarts, 1);
  EXPECT_TRUE(model->halted());
  sent.clear();
  // A running model answers this command with a volume frame, and a second of time would bring
  // periodic statuses, so an empty list shows that a halted model does neither.
  command(buildCommandFrame(0, 1, 0x0C));
  advanceBy(1s);
  EXPECT_TRUE(sent.empty()) << "silent until booted again";

  // The same unit booting again, and a new model reading the same state file.
  model->reset();
  EXPECT_EQ(field("mute"), "off") << "volatile state goes";
  EXPECT_EQ(field("source"), "radio");
  // The dot matters: this destroys the Model held by the pointer, while the arrow call above
  // reboots the same object. Without it start() would build the new model, and let it read the
  // file, before the assignment destroyed the old one.
  model.reset();
  start(defaultProfile(), path);
  EXPECT_EQ(field("source"), "radio");
  EXPECT_EQ(field("tavolume"), "33");
  EXPECT_EQ(field("frequency"), "95.60");
  sent.clear();
  command(buildCommandFrame(1, 1, 0x62, std::vector<uint8_t>{0}));
  ASSERT_EQ(of(1, 1).size(), 1u);
  // Preset 6 is in byte 6 as channel (95.6 - 87.5) / 0.1 = 81.
  EXPECT_EQ(of(1, 1)[0].data[6], 81) << "preset 6 is 95.6";
}

// A file that cannot be parsed must not stop the start: the model logs it and begins on the
// profile's 95.5 MHz.
TEST_F(StateFile, CorruptStateFileIsReportedAndTheProfileUsed) {
  // The temporary stream is closed at the end of this statement, so the text is on disk before
  // start() reads it.
  std::ofstream(path) << "{ not json";
  start(defaultProfile(), path);
  EXPECT_EQ(field("frequency"), "95.50");
  bool reported = false;
  for (const auto& line : logs) reported = reported || line.find("not used") != std::string::npos;
  EXPECT_TRUE(reported);
}

TEST_F(StateFile, AnUnwritableStateFileIsReported) {
  // The directory does not exist, so opening the file fails whatever rights the test runs with.
  // TearDown copes with the new path, because removing a file that is not there is no error.
  path = "/nonexistent-dir/mcu-state.json";
  start(defaultProfile(), path);
  model->set("volume", "7");
  // Changing the volume gives the model something to save; the two seconds leave time for a write
  // that follows the change later.
  advanceBy(2s);
  bool reported = false;
  for (const auto& line : logs) reported = reported || line.find("could not be written") != std::string::npos;
  EXPECT_TRUE(reported);
}

// The bad inputs go in one after another without a restart between them. The valid query at the
// end shows that no leftover bytes swallow the next good frame.
TEST_F(Behaviour, MalformedAndUnknownCommandsAreLoggedAndIgnored) {
  start();
  // One fault each. The first sums to 84, not 85. The 76 frame has a correct sum, 76 + 05 + 04 =
  // 7F, so the length byte is what is wrong with it.
  const std::vector<Bytes> bad = {
      {0x71, 0x06, 0x00, 0x01, 0x0C, 0x85},  // checksum
      {0x71, 0x02, 0x00},                    // length
      {0x76, 0x05, 0x04, 0x7F},              // short frame length
      {0x12, 0x34},                          // no frame start
      buildCommandFrame(7, 7, 7),            // unknown group
  };
  for (const Bytes& b : bad) command(b);
  EXPECT_TRUE(sent.empty());
  // A lower bound, since one bad input may log more than one line.
  EXPECT_GE(logs.size(), bad.size());
  command(buildCommandFrame(0, 1, 0x0C));
  EXPECT_EQ(of(0, 1).size(), 1u) << "still answering";
}

// The cut after three bytes falls inside the first six-byte command. The second write then brings
// its rest together with a whole second command, and both must be answered in order.
TEST_F(Behaviour, FramesSplitOrGluedAcrossWritesAreCut) {
  start();
  Bytes both = buildCommandFrame(0, 1, 0x0C);
  const Bytes second = buildCommandFrame(1, 0, 0x3D);
  both.insert(both.end(), second.begin(), second.end());
  command(Bytes(both.begin(), both.begin() + 3));
  EXPECT_TRUE(sent.empty());
  command(Bytes(both.begin() + 3, both.end()));
  ASSERT_EQ(sent.size(), 2u);
  // Sub 1 answers the volume query and sub 9 the firmware query, which shows the order was kept.
  EXPECT_EQ(sent[0].sub, 1);
  EXPECT_EQ(sent[1].sub, 9);
}

// A named key gives exactly one frame of group 2 with the key code as its single data byte.
TEST_F(Behaviour, FaceplateKeysBecomeKeyFrames) {
  start();
  // The lower-case navi shows that case does not matter, and 201 that a number is taken as the
  // code itself.
  struct {
    const char* name;
    uint8_t code;
  } const keys[] = {{"HOME", 195},   {"navi", 198},    {"BACK", 199}, {"AUDIO", 192}, {"DISP", 200},
                    {"ENTER", 13},   {"LEFT", 37},     {"UP", 38},    {"RIGHT", 39},  {"DOWN", 40},
                    {"ZOOMIN", 211}, {"ZOOMOUT", 212}, {"201", 201}};
  for (const auto& k : keys) {
    sent.clear();
    ASSERT_TRUE(model->pressKey(k.name)) << k.name;
    ASSERT_EQ(sent.size(), 1u) << k.name;
    EXPECT_EQ(sent[0].group, 2);
    EXPECT_EQ(sent[0].data, Bytes{k.code}) << k.name;
  }
  std::string error;
  EXPECT_FALSE(model->pressKey("HOOT", &error));
  EXPECT_NE(error.find("HOOT"), std::string::npos);
  // A numeric key must fit the one data byte of the frame, so 255 is the highest possible and 256
  // is refused.
  EXPECT_FALSE(model->pressKey("256", &error));
}

// The second press changes nothing, yet it must still be reported, so a program that missed the
// first frame learns the source. Byte 0 is 0x40 for radio and 0x20 for disc.
TEST_F(Behaviour, SourceKeysReportEvenWhenUnchanged) {
  start();
  ASSERT_TRUE(model->pressKey("RADIO"));
  sent.clear();
  ASSERT_TRUE(model->pressKey("RADIO"));
  ASSERT_EQ(of(0, 0).size(), 1u);
  EXPECT_EQ(of(0, 0)[0].data[0], 0x40);
  sent.clear();
  ASSERT_TRUE(model->pressKey("SRC"));  // radio -> disc
  EXPECT_EQ(of(0, 0)[0].data[0], 0x20);
  EXPECT_EQ(of(0, 0)[0].data[1], 1);
}

// From the initial 20, 40 steps up would reach 60 and are held at 50. The 60 steps down then reach
// 0 after 50 and stay there instead of wrapping round in the unsigned byte.
TEST_F(Behaviour, VolumeKnobStaysWithinRange) {
  start();
  for (int i = 0; i < 40; ++i) model->pressKey("VOLUP");
  EXPECT_EQ(field("volume"), "50");
  EXPECT_EQ(of(0, 1).back().data[1], 50);
  for (int i = 0; i < 60; ++i) model->pressKey("VOLDOWN");
  EXPECT_EQ(of(0, 1).back().data[1], 0);
}

// One step up from 20 gives 21 in the frame of the rear zone. The two zones are counted apart, so
// no front volume frame may appear.
TEST_F(Behaviour, RearVolumeKeysReportTheSecondZone) {
  start();
  model->pressKey("REARVOLUP");
  ASSERT_EQ(of(0, 8).size(), 1u);
  EXPECT_EQ(of(0, 8)[0].data[1], 21);
  EXPECT_TRUE(of(0, 1).empty()) << "the front volume stays";
}

TEST_F(Behaviour, InjectedFramesMustBeWellFormed) {
  start();
  std::string error;
  EXPECT_TRUE(model->sendFrame(buildWireFrame(2, 0, Bytes{0xC9}), &error)) << error;
  EXPECT_EQ(sent.size(), 1u);
  Bytes bad = buildWireFrame(2, 0, Bytes{0xC9});
  // The checksum still fits; only the closing 0x55 is changed. The frame is refused before it is
  // sent, so the count stays at 1.
  bad.back() = 0x54;
  EXPECT_FALSE(model->sendFrame(bad, &error));
  EXPECT_EQ(sent.size(), 1u);
}

// Byte 5 gives the channel and byte 11 the rest in steps of 0.01 MHz, here 3 for the .03 of 66.03.
// Setting the frequency also switches the band to FM3, which needs the band enabled in the profile
// before the start.
TEST_F(Behaviour, OirtBandCarriesTheFineOffset) {
  Profile p = defaultProfile();
  p.bands.oirt = true;
  start(p);
  ASSERT_TRUE(model->set("frequency", "66.03"));
  EXPECT_EQ(field("band"), "FM3");
  EXPECT_EQ(lastStatus()[4] >> 4, 2);
  EXPECT_EQ(lastStatus()[5], 20);
  EXPECT_EQ(lastStatus()[11], 3);
}

TEST_F(Behaviour, IdentificationAndFirmwareAreTheProfilesBytes) {
  std::vector<Bytes> wire;
  // The whole frames, checksum included, as the programs will see them.
  Model::Hooks hooks;
  // The span only views the frame, so its bytes are copied. The list is declared before the model
  // and therefore outlives the hook that refers to it.
  hooks.output = [&](std::span<const uint8_t> frame) { wire.emplace_back(frame.begin(), frame.end()); };
  // A model outside the fixture, because the fixture's capture strips the header, checksum and end
  // byte that are compared here.
  Model own(defaultProfile(), "", hooks);
  own.onCommandBytes(buildCommandFrame(1, 0, 0x2C));
  own.onCommandBytes(buildCommandFrame(1, 0, 0x3D));
  Bytes ident, firmware;
  ASSERT_TRUE(
      parseHex("AA 17 25 01 03 53 49 4D 48 55 32 30 37 31 32 30 36 30 30 4B 30 30 30 30 30 30 30 30 30 30 30 30"
               " 30 30 30 30 31 04 55",
               ident));
  ASSERT_TRUE(parseHex("AA 17 08 00 09 31 38 32 C3 55", firmware));
  ASSERT_GE(wire.size(), 3u);
  EXPECT_EQ(wire[0], ident);
  // Index 2, as another frame sits between the two replies. Its text bytes 31 38 32 are ASCII 182,
  // and 17 + 08 + 00 + 09 + 31 + 38 + 32 = C3 in hex.
  EXPECT_EQ(wire[2], firmware);
}

TEST_F(Behaviour, AfFollowsAStationThatGoesOffTheAir) {
  start();  // 95.5 "RADIO 1" has AF 98.5 and 101.2; 98.5 is another programme, but the list says so
  model->set("af", "on");
  Station gone;
  gone.frequency = 95.5;
  // The true argument takes the station at this frequency off the air. With AF on, the tuner moves
  // to 98.5, the first alternative in the list.
  model->putStation(gone, true);
  EXPECT_EQ(field("frequency"), "98.50");
  model->set("af", "off");
  gone.frequency = 98.5;
  model->putStation(gone, true);
  EXPECT_EQ(field("frequency"), "98.50") << "without AF the tuner stays";
  EXPECT_FALSE(lastStatus()[3] & 0x20) << "nothing on the air, no stereo pilot";
}

TEST_F(Behaviour, ChangingAnotherStationKeepsTheDecodedName) {
  start();
  advanceBy(1s);
  ASSERT_EQ(field("ps"), "RADIO 1");
  // No time passes after this call, so a decoder that had started over would have no name to show
  // in the next check.
  model->putStation(Station{.frequency = 99.0, .name = "NEW"});
  EXPECT_EQ(field("ps"), "RADIO 1");
}

// Play time advances with the test clock and stands still while paused: the elapsed time is the
// same before and after ten more seconds.
TEST_F(Behaviour, DiscPlaysWhenSelectedAndRunsWithTime) {
  start();
  model->pressKey("DISC");
  advanceBy(185s);
  EXPECT_EQ(model->disc().chapter, 2);
  command(buildShortCommandFrame(0x04));  // pause
  const auto paused = model->disc().elapsed;
  advanceBy(10s);
  EXPECT_EQ(model->disc().elapsed, paused);
  // Finding the text at position 0 means the field starts with it; what follows in the field is
  // left open.
  EXPECT_EQ(field("player").rfind("paused medium=1 title=1 chapter=2", 0), 0u) << field("player");
}

// The disc is the current source when it is ejected, so three things have to agree: the status bit
// is cleared, the medium reads 0 and the disc can no longer be selected.
TEST_F(Behaviour, EjectingTheCurrentDiscLeavesStatusWithoutIt) {
  start();
  model->pressKey("DISC");
  sent.clear();
  model->pressKey("EJECT");
  EXPECT_EQ(lastStatus()[6] & 0x08, 0);
  EXPECT_EQ(field("medium"), "0");
  std::string error;
  EXPECT_FALSE(model->set("source", "disc", &error));
}

// TILT 2 is sent as step 1 in a frame of its own by firmware 182. After the change to 181 the key
// moves on to TILT 3, which is reported as 3 + 1 = 4 in the status and in no separate frame.
TEST_F(Behaviour, TiltFollowsTheFirmwarePersonality) {
  start();
  model->set("tilt", "2");
  ASSERT_EQ(of(0, 7).size(), 1u);
  EXPECT_EQ(of(0, 7)[0].data[0], 1) << "new firmware: step k shows TILT k+1";
  model->set("firmware", "01.08.01");
  sent.clear();
  model->pressKey("TILT");
  EXPECT_TRUE(of(0, 7).empty());
  EXPECT_EQ(lastStatus()[12], 4) << "old firmware: d12 = k shows TILT k-1";
}

TEST_F(Behaviour, ClockSetIsKeptAndReported) {
  start();
  Bytes set;
  ASSERT_TRUE(parseHex("71 0D 00 03 00 17 3B 00 1F 0C D9 07", set));
  // The length byte 0D counts the checksum too: twelve bytes are given in the text and this one
  // makes thirteen.
  set.push_back(checksum(set));
  command(set);
  // The clock was set to 23:59:00, so two seconds later it still shows the same minute, day and
  // year.
  advanceBy(2s);
  sent.clear();
  command(buildCommandFrame(0, 3, 0x80, std::vector<uint8_t>(7, 0)));
  const auto clock = of(0, 5);
  ASSERT_EQ(clock.size(), 1u);
  EXPECT_EQ(clock[0].data[0], 23);
  EXPECT_EQ(clock[0].data[1], 59);
  EXPECT_EQ(clock[0].data[3], 31);
  EXPECT_EQ(clock[0].data[4], 12);
  // The year has its low byte first: D9 07 is 0x07D9 = 2009.
  EXPECT_EQ(clock[0].data[5] | clock[0].data[6] << 8, 2009);
}

TEST_F(Behaviour, InvalidClockSetIsIgnored) {
  start();
  const std::string before = field("clock");
  // Hour 25 and 31 February are both impossible, so nothing of this may be taken over.
  command(buildCommandFrame(0, 3, 0x00, std::vector<uint8_t>{25, 0, 0, 31, 2, 0xDA, 0x07}));
  // The first 13 characters end after the hour, as in 2010-11-24T10, so the running minutes and
  // seconds do not disturb the comparison.
  EXPECT_EQ(field("clock").substr(0, 13), before.substr(0, 13));
}

TEST_F(Behaviour, RdsClockTimeCarriesTheModifiedJulianDay) {
  Profile p = defaultProfile();
  p.rdsClockTime = true;
  start(p);
  model->set("clock", "2010-11-24T10:05:00");
  model->set("frequency", "95.5");
  advanceBy(1s);
  const auto clock = of(0, 5);
  ASSERT_FALSE(clock.empty());
  const Bytes& d = clock.back().data;
  EXPECT_EQ(d[0], 0x4A);
  // The day number has its high byte first, unlike the year in a clock set. 1 January 2010 is day
  // 55197 and 24 November comes 327 days later: 55524.
  EXPECT_EQ((d[3] << 24 | d[4] << 16 | d[5] << 8 | d[6]), 55524);
}

// While a PTY page is shown, the preset command picks a programme type instead of a preset: button
// 5 of page 1 is the fifth entry, 14. The second choice needs no new PTY press.
TEST_F(Behaviour, PtySearchFindsAStationOfTheChosenType) {
  start();
  model->pressKey("PTY");                                           // page 1: 10 11 12 13 14 15
  command(buildCommandFrame(1, 1, 0x61, std::vector<uint8_t>{5}));  // CLASSICS (14)
  EXPECT_TRUE(lastStatus()[7] & 0x40) << "PTY search";
  advanceBy(60s);
  EXPECT_EQ(field("frequency"), "88.80");
  EXPECT_FALSE(lastStatus()[7] & 0x80);
  command(buildCommandFrame(1, 1, 0x61, std::vector<uint8_t>{2}));  // ROCK M (11)... page 1 button 2
  advanceBy(60s);
  EXPECT_EQ(field("frequency"), "98.50");
}

// The second press turns to page 2, whose third entry is 26. The search goes round the whole band,
// returns to where it began and sets bit 0x80 of status byte 7.
TEST_F(Behaviour, PtySearchWithoutAMatchReportsNone) {
  start();
  model->pressKey("PTY");
  model->pressKey("PTY");                                           // page 2: 24 25 26 27 28
  command(buildCommandFrame(1, 1, 0x61, std::vector<uint8_t>{3}));  // NATION M (26): no such station
  advanceBy(120s);
  EXPECT_EQ(lastStatus()[7] & 0x80, 0x80);
  EXPECT_EQ(field("frequency"), "95.50");
}

// The checks fall at 0.9, 1.1, 2.6 and 3.6 s. The first two stand on either side of the action due
// at 1 s, and the last leaves a second for RDS to decode the new station's name.
TEST_F(Behaviour, ScriptRunsItsActionsInTime) {
  start();
  std::string error;
  ASSERT_TRUE(
      model->runScript("+1 set volume 30\n# a comment\n\n+1.5 key VOLUP\n"
                       "+0 station 99.9 name=\"NEW ONE\" pty=3 tp\n+0 set frequency 99.9\n",
                       &error))
      << error;
  advanceBy(900ms);
  EXPECT_EQ(field("volume"), "20");
  advanceBy(200ms);
  EXPECT_EQ(field("volume"), "30");
  advanceBy(1500ms);
  EXPECT_EQ(field("volume"), "31");
  advanceBy(1s);
  EXPECT_EQ(field("ps"), "NEW ONE");
}

TEST_F(Behaviour, ScriptProgressCountsWhatRanAndWhatARestartDropped) {
  start();
  // Reads as done/pending/dropped.
  auto progress = [&] {
    const ScriptProgress p = model->scriptProgress();
    return std::to_string(p.done) + "/" + std::to_string(p.pending) + "/" + std::to_string(p.dropped);
  };
  ASSERT_TRUE(model->runScript("+0 set volume 30\n+1 set volume 31\n"));
  // Even an action with no delay waits for the next advance, so nothing is done yet.
  EXPECT_EQ(progress(), "0/2/0");
  advanceBy(100ms);
  EXPECT_EQ(progress(), "1/1/0");
  // A second scenario while one runs joins its count.
  ASSERT_TRUE(model->runScript("+5 set volume 32\n"));
  advanceBy(1s);
  // The two early actions have run and the one due after 5 s is left over.
  EXPECT_EQ(progress(), "2/1/0");
  Bytes restart;
  ASSERT_TRUE(parseHex("71 06 01 00 3B B3", restart));
  command(restart);
  // The restart moves the waiting action from pending to dropped, so the three counts still add up
  // to 3.
  EXPECT_EQ(progress(), "2/0/1");
  // The next scenario counts afresh.
  model->reset();
  ASSERT_TRUE(model->runScript("+0 set volume 25\n"));
  advanceBy(100ms);
  EXPECT_EQ(progress(), "1/0/0");
}

// The first line is valid by itself. The volume staying at 20 after 3 s shows that a script is
// checked as a whole before anything is scheduled.
TEST_F(Behaviour, ScriptErrorsScheduleNothing) {
  start();
  std::string error;
  EXPECT_FALSE(model->runScript("+1 set volume 30\n+1 dance\n", &error));
  EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
  advanceBy(3s);
  EXPECT_EQ(field("volume"), "20");
}

TEST_F(Behaviour, FieldsRefuseBadValues) {
  start();
  // Each value fails for its own reason. Channel 206, for one, would be 87.5 + 20.6 = 108.1 MHz,
  // just past the band, and seeking can be read but not set.
  const struct {
    const char* field;
    const char* value;
  } bad[] = {{"volume", "51"},
             {"volume", "x"},
             {"band", "FM9"},
             {"frequency", "120.0"},
             {"balance", "0x11"},
             {"eq", "jazz"},
             {"mute", "maybe"},
             {"firmware", "1.8"},
             {"seeking", "on"},
             {"nofield", "1"},
             {"clock", "2010-02-30T10:00:00"},
             {"channel", "206"}};
  for (const auto& b : bad) {
    // A fresh string for each case, so that a message left from an earlier refusal cannot pass for
    // this one.
    std::string error;
    EXPECT_FALSE(model->set(b.field, b.value, &error)) << b.field << " = " << b.value;
    EXPECT_FALSE(error.empty());
  }
  for (const FieldInfo& f : Model::fields()) EXPECT_TRUE(model->get(f.name).has_value()) << f.name;
}

TEST_F(Behaviour, EveryFrameOfABusySessionIsWellFormed) {
  start();
  // The fixture asserts on every frame; this only has to make many kinds of them.
  for (const char* k : {"SRC", "SRC", "SRC", "BAND", "BAND", "BAND", "BAND", "SEEKUP", "TUNE", "SEEKUP", "AF", "TA",
                        "PTY", "DZ", "TILT", "EJECT", "EJECT", "MUTE"})
    model->pressKey(k);
  // 0x3B is the restart command, which would halt the model and silence the rest of the session,
  // so code 0 is sent in its place.
  for (uint8_t code = 0; code < 0x70; ++code) key(code == 0x3B ? 0 : code);
  advanceBy(5s);
  EXPECT_FALSE(sent.empty());
}

}  // namespace
}  // namespace zel::mcu::testing
