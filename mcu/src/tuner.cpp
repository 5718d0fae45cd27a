// The tuner: tuning, seek, presets, bands and traffic announcements.
#include <cmath>
#include <cstdio>

#include "model_impl.h"

namespace zel::mcu {

namespace {
// Programme types offered on the preset buttons, pages 1..5, European and North American.
constexpr int kPtyPagesRds[5][kPresetCount] = {{10, 11, 12, 13, 14, 15},
                                               {24, 25, 26, 27, 28, 0},
                                               {1, 2, 3, 4, 5, 6},
                                               {7, 8, 9, 16, 17, 18},
                                               {19, 20, 21, 22, 23, 29}};
// A 0 marks a button that has no programme type, and recallPreset ignores a press on it. In area
// 1, page 4, button 5 gives 20 and button 6 gives 0.
constexpr int kPtyPagesRbds[5][kPresetCount] = {
    {5, 6, 7, 8, 9, 0}, {10, 11, 12, 13, 14, 0}, {15, 16, 17, 18, 19, 0}, {1, 2, 3, 4, 20, 0}, {21, 22, 23, 29, 0, 0}};

bool sameTuning(Tuning a, Tuning b) { return a.channel == b.channel && a.fine == b.fine; }
}  // namespace

// Converts station frequencies to the raster of the current plan and compares channel and fine
// part exactly. The first match wins, and stations that do not fit the band are passed over. The
// pointer leads into `stations`, so it must not outlive a change of that list.
const Station* Model::Impl::stationAt(Band band, Tuning tuning) const {
  const BandPlan p = plan();
  for (const Station& station : stations) {
    const auto at = p.tuningFor(band, station.frequency);
    if (at && sameTuning(*at, tuning)) return &station;
  }
  return nullptr;
}

// Counts from 1, with 0 for a tuning that is on no preset. When several presets hold the same
// tuning, as the spare ones do after initialiseBands, the lowest number is reported.
int Model::Impl::currentPreset() const {
  const BandMemory& band = memory();
  for (int i = 0; i < kPresetCount; ++i)
    if (sameTuning(band.presets[i], band.tuning)) return i + 1;
  return 0;
}

// Page and button count from 1. Out of range gives 0, the same value as an empty button, so
// callers need one test for both.
int Model::Impl::ptyOfPage(int page, int button) const {
  if (page < 1 || page > kPtyPages || button < 1 || button > kPresetCount) return 0;
  return stored.area == 1 ? kPtyPagesRbds[page - 1][button - 1] : kPtyPagesRds[page - 1][button - 1];
}

// Overwrites the tuning and the presets of all bands. This is needed when the raster changes,
// because a stored channel number means another frequency there: AM1 channel 0 is 522 in area 0
// but 530 in area 1.
void Model::Impl::initialiseBands() {
  const BandPlan p = plan();
  for (int b = 0; b < kBandCount; ++b) {
    const Band band = static_cast<Band>(b);
    BandMemory& memory = stored.bands[b];
    const ChannelRange range = p.range(band);
    memory.tuning = {range.first, 0};
    // Presets start on the stations of the band, then on the start of the band.
    int next = 0;
    for (const Station& station : stations) {
      if (next == kPresetCount) break;
      if (auto at = p.tuningFor(band, station.frequency)) memory.presets[next++] = *at;
    }
    for (; next < kPresetCount; ++next) memory.presets[next] = {range.first, 0};
  }
  // When the initial frequency does not fit the plan, the selected band stays as it was, with its
  // tuning on the start of the band.
  if (auto at = p.tuningFor(profile.initial.band, profile.initial.frequency)) {
    stored.band = profile.initial.band;
    memory().tuning = *at;
  }
}

// Changes the state without sending a frame, which lets step() hold its status back. tune() is the
// variant that reports at once.
void Model::Impl::retune(Band band, Tuning tuning) {
  stored.band = band;
  memory().tuning = tuning;
  markDirty();
  // RDS needs a moment after tuning before the PS name is decoded.
  psKnown = false;
  psDue.reset();
  const Station* station = currentStation();
  if (station && !station->name.empty() && plan().isFm(band)) psDue = now + profile.timing.psDelay;
}

void Model::Impl::tune(Band band, Tuning tuning) {
  retune(band, tuning);
  sendTunerStatus();
  sendServiceName(0, band);
}

// Wraps at both ends: in a range of 0 to 205 with step 1, going up from 205 gives 0 and going down
// from 0 gives 205. seekStep relies on this to come round to its origin.
int Model::Impl::nextChannel(int direction) const {
  const ChannelRange range = plan().range(stored.band);
  const int channel = memory().tuning.channel + direction * range.step;
  if (channel > range.last) return range.first;
  if (channel < range.first) return range.last;
  return channel;
}

void Model::Impl::step(int direction) {
  seek.reset();
  retune(stored.band, {nextChannel(direction), 0});
  // The tuning has already moved here; just the frames are held back during fast stepping.
  // `lastStepStatus` advances when a status is sent, not on each step, so continuous stepping
  // still reports once per interval.
  if (now - lastStepStatus >= kStepStatusInterval) {
    lastStepStatus = now;
    stepStatusPending = false;
    sendTunerStatus();
    sendServiceName(0, stored.band);
  } else {
    stepStatusPending = true;
  }
}

// Tries the alternatives in list order and takes the first that fits the raster, belongs to a
// known station and is receivable. False means that the tuning is unchanged.
bool Model::Impl::followAlternative(const Station& lost) {
  if (!stored.rds.af || !plan().isFm(stored.band)) return false;
  const BandPlan p = plan();
  for (double frequency : lost.af) {
    const auto at = p.tuningFor(stored.band, frequency);
    if (!at) continue;
    const Station* alternative = stationAt(stored.band, *at);
    if (alternative && receivable(*alternative)) {
      char text[16];
      std::snprintf(text, sizeof text, "%.2f", frequency);
      log("AF: " + lost.name + " lost, following it to " + text);
      tune(stored.band, *at);
      return true;
    }
  }
  return false;
}

void Model::Impl::startSeek(int direction, bool ptySearch) {
  if (announcing) {
    log("seek refused during a traffic announcement");
    return;
  }
  psKnown = false;
  psDue.reset();
  ptyNone = false;
  // This arms the seek without moving the tuning; the first move comes from seekStep. The origin
  // is kept so that a search without a result can end after one round.
  seek = Seek{direction, memory().tuning.channel, ptySearch, now + profile.timing.seekStep};
  sendTunerStatus();
  sendServiceName(0, stored.band);
}

// Moves one channel per call. `seek` must be set on entry, since it is dereferenced at once.
void Model::Impl::seekStep() {
  const int channel = nextChannel(seek->direction);
  memory().tuning = {channel, 0};
  const BandPlan p = plan();
  const Station* found = nullptr;
  for (const Station& station : stations) {
    const auto at = p.tuningFor(stored.band, station.frequency);
    // Compares the channel alone, unlike stationAt, so a station with a fine offset is also found.
    // Its full tuning is then taken over below.
    if (!at || at->channel != channel || !receivable(station)) continue;
    if (seek->ptySearch && station.pty != selectedPty) continue;
    memory().tuning = *at;
    found = &station;
    break;
  }
  if (found) {
    stopSeek();
    return;
  }
  // Stations on the origin channel were tested just above, so arriving here means a full round
  // without a match. From channel 80 upwards in 0 to 205, that is the 206th step.
  if (channel == seek->origin) {
    if (seek->ptySearch) ptyNone = true;
    stopSeek();
    return;
  }
  seek->nextStep = now + profile.timing.seekStep;
  sendTunerStatus();
}

// Goes through tune() because seekStep writes the tuning directly: this marks the state dirty and
// restarts the wait for the PS name.
void Model::Impl::stopSeek() {
  seek.reset();
  tune(stored.band, memory().tuning);
}

void Model::Impl::changeBand(Band band) {
  if (!plan().available(band)) {
    log("band " + std::string(bandName(band, plan())) + " is not in the band plan");
    return;
  }
  seek.reset();
  tune(band, stored.bands[static_cast<int>(band)].tuning);
}

void Model::Impl::recallPreset(int number) {
  if (number < 1 || number > kPresetCount) {
    log("preset " + std::to_string(number) + " does not exist");
    return;
  }
  // In this mode the buttons choose a programme type and search upwards for it. `selectedPty` must
  // be set before the seek runs, as seekStep compares stations with it.
  if (ptyMode && ptyPage > 0 && plan().isFm(stored.band)) {
    const int pty = ptyOfPage(ptyPage, number);
    if (pty == 0) return;
    selectedPty = pty;
    startSeek(1, true);
    return;
  }
  seek.reset();
  tune(stored.band, memory().presets[number - 1]);
}

void Model::Impl::storePreset(int number) {
  if (number < 1 || number > kPresetCount) {
    log("preset " + std::to_string(number) + " does not exist");
    return;
  }
  memory().presets[number - 1] = memory().tuning;
  markDirty();
  sendTunerStatus();
}

// The high four bits are the area, the low ones the band flags: 0x1C is area 1 with the first two
// flags on and `oirt` off. An unknown area leaves the whole configuration untouched.
void Model::Impl::setConfig(uint8_t config) {
  const uint8_t area = config >> 4;
  if (area > 3) {
    log("area " + std::to_string(area) + " is not known; configuration kept");
    return;
  }
  // Must be worked out before the stored values are replaced. A change of the other two flags
  // keeps the presets, since channel numbers keep their meaning.
  const bool rasterChanged = area != stored.area || ((config & 0x02) != 0) != stored.bandFlags.oirt;
  stored.area = area;
  stored.bandFlags = {(config & 0x08) != 0, (config & 0x04) != 0, (config & 0x02) != 0};
  markDirty();
  if (rasterChanged) initialiseBands();
  // Comes after initialiseBands, which may itself select another band. A band that has just been
  // switched off falls back to FM1.
  if (!plan().available(stored.band)) stored.band = Band::FM1;
  tune(stored.band, memory().tuning);
}

// Without a duration no end time is set, and one left by an earlier announcement is cleared.
void Model::Impl::startAnnouncement(bool eon, std::optional<milliseconds> duration) {
  if (seek) stopSeek();
  announcing = true;
  eonAnnouncement = eon;
  announcementEnd.reset();
  if (duration) announcementEnd = now + *duration;
  log(std::string("traffic announcement starts") + (eon ? " (EON)" : ""));
  sendTunerStatus();
}

void Model::Impl::endAnnouncement() {
  // A repeated end is ignored, so it sends no further status.
  if (!announcing) return;
  announcing = false;
  eonAnnouncement = false;
  announcementEnd.reset();
  log("traffic announcement ends");
  sendTunerStatus();
}

}  // namespace zel::mcu
