/*
 * Runs the simulated microcontroller's life cycle: start-up, timed work, saving, restarts and
 * scripted actions. Time passes only through advance(), which carries out whatever is due, while
 * nextWakeup() tells the caller when to come back. Model is a thin shell that forwards to Impl,
 * where the state lives in two parts: `stored`, which is written to the state file, and volatile
 * fields, many of which bootVolatile() resets. Output leaves through the hooks and falls silent
 * while `halted` is set, until a reset.
 */
#include "mcu/model.h"

#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "commands.h"
#include "model_impl.h"
#include "stored_state.h"

namespace zel::mcu {

namespace {
constexpr milliseconds kSaveInterval{1000};
constexpr milliseconds kNever{std::chrono::milliseconds::max()};

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
}  // namespace

Model::Impl::Impl(Profile p, std::string path, Hooks h)
    : profile(std::move(p)),
      statePath(std::move(path)),
      hooks(std::move(h)),
      parser([this](const Command& command) { onCommand(command); },
             [this](std::span<const uint8_t> bytes, const std::string& why) {
               // Both parser handlers capture `this`, so an Impl must stay at one address; Model
               // keeps it behind a unique_ptr.
               log("ignored command bytes " + toHex(bytes) + ": " + why);
             }) {
  // Copied because putStation edits this list, while the profile keeps the original one.
  stations = profile.stations;
  firmware = profile.firmware;
  serial = profile.serial;
  const InitialState& initial = profile.initial;
  // plan() is built from the area and the band flags, so both are set before the bands are
  // initialised.
  stored.area = profile.area;
  stored.bandFlags = profile.bands;
  initialiseBands();
  stored.source = initial.source;
  stored.medium = initial.medium;
  stored.audio.volume = initial.volume;
  stored.audio.volume2 = initial.volume2;
  stored.audio.taVolume = initial.taVolume;
  stored.rearVolume = initial.rearVolume;
  disc = initial.disc;
  caseMedium = initial.caseMedium;
  card = initial.card;
  brake = initial.brake;
  moving = initial.moving;
  panel = initial.panel;
  if (!statePath.empty()) {
    if (auto text = readFile(statePath)) {
      std::string error;
      // A usable state file replaces all of `stored`, including the initial values set above.
      // Values outside it, such as disc, card and brake, still come from the profile. A file that
      // cannot be opened is passed over without a log entry.
      if (auto state = storedStateFromJson(*text, error))
        stored = *state;
      else
        log("state file " + statePath + " not used: " + error);
    }
  }
  bootVolatile();
}

void Model::Impl::log(const std::string& text) const {
  if (hooks.log) hooks.log(text);
}

void Model::Impl::emit(uint8_t group, uint8_t sub, std::span<const uint8_t> data) {
  if (halted) return;
  const Bytes frame = buildWireFrame(group, sub, data);
  if (frame.empty()) {
    log("frame " + std::to_string(group) + "/" + std::to_string(sub) + " too long, not sent");
    return;
  }
  if (hooks.output) hooks.output(frame);
}

// Puts the volatile state back to power-on values and repairs stored choices that no longer hold.
// `now` runs on, and the disc, card and brake flags keep their values. Clearing `started` makes
// the next advance() set a new epoch and send the baseline frames again.
void Model::Impl::bootVolatile() {
  halted = false;
  started = false;
  bootReportPending = true;
  mute = telMute = rearMute = mp3Paused = noRestore = manual = false;
  ptyMode = false;
  ptyPage = 0;
  selectedPty = 0;
  ptyNone = false;
  seek.reset();
  announcing = eonAnnouncement = false;
  announcementEnd.reset();
  nextScheduledAnnouncement = 0;
  stepStatusPending = false;
  dropScript();
  // The medium is settled first, because the source check below depends on it and the player then
  // copies both.
  if (!mediumPresent(stored.medium)) stored.medium = firstMedium();
  if (stored.source == kSourceDisc && stored.medium == 0) stored.source = kSourceMedia;
  // Has to come before memory() is used below, which picks its entry by the stored band.
  if (!plan().available(stored.band)) stored.band = Band::FM1;
  player = DiscStatus{};
  player.medium = stored.medium;
  player.playing = stored.source == kSourceDisc;
  retune(stored.band, memory().tuning);
}

// A failed write leaves the state dirty, so the next save tries again.
void Model::Impl::save() {
  if (statePath.empty()) {
    // With no file to write, the flag is still cleared; otherwise nextWakeup() would keep asking
    // for a save.
    dirty = false;
    return;
  }
  // Written aside and renamed, so a crash never leaves half a file.
  const std::string temporary = statePath + ".tmp";
  {
    // The inner block closes the file before it is renamed.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << storedStateToJson(stored);
    // Buffered output may fail only when flushed, so the check is made here, before the good file
    // is replaced.
    if (!out.flush()) {
      log("state file " + temporary + " could not be written");
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, statePath, ec);
  if (ec) {
    log("state file " + statePath + " could not be replaced: " + ec.message());
    return;
  }
  dirty = false;
}

long long Model::Impl::wallLocalSeconds() const {
  const auto point = hooks.wallClock ? hooks.wallClock() : std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(point);
  std::tm local{};
  localtime_r(&t, &local);
  // The tm fields count years from 1900 and months from 0, hence the two additions.
  return toSeconds({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec});
}

// Only the difference from wall time is stored, so a set clock keeps running across restarts. Set
// to 10:05 at 10:00, the offset is 300 seconds, and at 11:00 the clock shows 11:05.
CivilTime Model::Impl::clockNow() const { return fromSeconds(wallLocalSeconds() + stored.clockOffsetSeconds); }

void Model::Impl::advance(milliseconds at) {
  // An earlier time is ignored, so the model's clock does not run backwards.
  if (at > now) now = at;
  if (halted) return;
  if (!started) {
    // The three baselines the ARM side wants early.
    started = true;
    epoch = now;
    nextSave = now + kSaveInterval;
    playerClock = now;
    sendTunerStatus();
    sendAudioStatus();
    sendSecondZone();
  }
  while (!script.empty() && script.begin()->first <= now && !halted) {
    // Copied and removed before it runs, because an action that leads to a restart clears the
    // queue. Such an action has then been counted as done, not as dropped.
    const ScriptAction action = script.begin()->second;
    script.erase(script.begin());
    ++scriptDone;
    runAction(action);
  }
  if (halted) return;
  while (nextScheduledAnnouncement < profile.announcements.size() &&
         epoch + profile.announcements[nextScheduledAnnouncement].at <= now) {
    // The index moves on even when TA is off, so a missed announcement is not made up for later.
    const Announcement& a = profile.announcements[nextScheduledAnnouncement++];
    if (stored.rds.ta)
      startAnnouncement(a.eon, a.duration);
    else
      log("scheduled traffic announcement not heard: TA is off");
  }
  if (announcementEnd && *announcementEnd <= now) endAnnouncement();
  while (seek && seek->nextStep <= now) seekStep();
  if (psDue && *psDue <= now) {
    psDue.reset();
    psKnown = true;
    sendServiceName(0, stored.band);
    sendTunerStatus();
    // Makes the first RDS clock frame due at once, in the block below.
    if (profile.rdsClockTime) nextClockTime = now;
  }
  if (profile.rdsClockTime && psKnown && nextClockTime <= now) {
    sendClock(true);
    // Counted from now rather than from the missed deadline, so a late call sends one clock frame
    // and not a burst.
    nextClockTime = now + profile.timing.clockTimePeriod;
  }
  if (stepStatusPending && now - lastStepStatus >= kStepStatusInterval) {
    stepStatusPending = false;
    lastStepStatus = now;
    sendTunerStatus();
    sendServiceName(0, stored.band);
  }
  if (now >= nextStatus) sendTunerStatus();
  advancePlayer();
  if (dirty && now >= nextSave) {
    save();
    // Moved on even if the save failed; the state is then still dirty and the next try comes a
    // second later.
    nextSave = now + kSaveInterval;
  }
}

// Mirrors the timed conditions in advance(): a deadline added there must be considered here too,
// or the caller may wake too late for it.
milliseconds Model::Impl::nextWakeup() const {
  if (halted) return kNever;
  if (!started) return now;
  milliseconds next = nextStatus;
  auto consider = [&](milliseconds at) { next = std::min(next, at); };
  if (!script.empty()) consider(script.begin()->first);
  if (nextScheduledAnnouncement < profile.announcements.size())
    consider(epoch + profile.announcements[nextScheduledAnnouncement].at);
  if (announcementEnd) consider(*announcementEnd);
  if (seek) consider(seek->nextStep);
  if (psDue) consider(*psDue);
  if (profile.rdsClockTime && psKnown) consider(nextClockTime);
  if (stepStatusPending) consider(lastStepStatus + kStepStatusInterval);
  if (dirty) consider(nextSave);
  // Overdue work yields the present time, not one in the past.
  return std::max(next, now);
}

void Model::Impl::runAction(const ScriptAction& action) {
  std::string error;
  bool ok = true;
  switch (action.verb) {
    case ScriptAction::Verb::Key:
      ok = pressKey(action.name, error);
      break;
    case ScriptAction::Verb::Set:
      ok = setField(action.name, action.value, error);
      break;
    case ScriptAction::Verb::Station:
      putStation(action.station, false);
      break;
    case ScriptAction::Verb::StationOff:
      putStation(action.station, true);
      break;
    case ScriptAction::Verb::TaStart:
      startAnnouncement(action.eon, std::nullopt);
      break;
    case ScriptAction::Verb::TaStop:
      endAnnouncement();
      break;
    case ScriptAction::Verb::Frame:
      emitRaw(action.bytes);
      break;
    case ScriptAction::Verb::Command:
      // Takes the same path as bytes from the ARM side, so a partial frame waits in the parser's
      // buffer for the rest.
      parser.feed(action.bytes);
      break;
  }
  if (!ok) log("script line " + std::to_string(action.line) + ": " + error);
}

// Sends the bytes unchecked; Model::sendFrame checks the form first, script frames come straight
// here.
void Model::Impl::emitRaw(std::span<const uint8_t> frame) {
  if (!halted && hooks.output) hooks.output(frame);
}

void Model::Impl::putStation(const Station& station, bool remove) {
  const auto at = plan().tuningFor(stored.band, station.frequency);
  const bool underTuner = at && at->channel == memory().tuning.channel && at->fine == memory().tuning.fine;
  const Station* before = currentStation();
  // Copied before the list changes, since erasing stations can invalidate a pointer into it.
  const std::optional<Station> lost = underTuner && before ? std::optional<Station>(*before) : std::nullopt;
  auto sameFrequency = [&](const Station& other) { return std::abs(other.frequency - station.frequency) < 0.004; };
  // Removing the old entry first makes a put replace a station rather than add a second one.
  // Frequencies less than 0.004 apart count as the same, so 98.500 matches 98.503 but not 98.550.
  std::erase_if(stations, sameFrequency);
  if (!remove) stations.push_back(station);
  // Nothing more to do if another frequency is tuned, and a running seek is left undisturbed.
  if (!underTuner || seek) return;
  if (remove && lost && followAlternative(*lost)) return;
  // The station under the tuner changed: RDS decodes afresh.
  retune(stored.band, memory().tuning);
  sendTunerStatus();
}

void Model::Impl::restart() {
  log("restart requested by the ARM side");
  save();
  // From here on output stops and advance() does nothing until reset() runs. With a restart hook,
  // the time of that reset is left to the hook's owner; without one it follows at once.
  halted = true;
  dropScript();
  if (hooks.restart)
    hooks.restart();
  else
    reset();
}

void Model::Impl::reset() {
  if (dirty) save();
  bootVolatile();
}

// --- Model

Model::Model(Profile profile, std::string statePath, Hooks hooks)
    : impl_(std::make_unique<Impl>(std::move(profile), std::move(statePath), std::move(hooks))) {}

Model::~Model() {
  if (impl_->dirty) impl_->save();
}

void Model::onCommandBytes(std::span<const uint8_t> bytes) { impl_->parser.feed(bytes); }
void Model::advance(std::chrono::milliseconds now) { impl_->advance(now); }
std::chrono::milliseconds Model::nextWakeup() const { return impl_->nextWakeup(); }

bool Model::pressKey(std::string_view key, std::string* error) {
  std::string message;
  const bool ok = impl_->pressKey(key, message);
  // The caller may pass a null `error`, and it is left untouched on success.
  if (!ok && error) *error = message;
  return ok;
}

std::optional<std::string> Model::get(std::string_view field) const { return impl_->getField(field); }

std::vector<std::pair<std::string, std::string>> Model::getAll() const {
  std::vector<std::pair<std::string, std::string>> all;
  for (const FieldInfo& field : fields())
    if (auto value = impl_->getField(field.name)) all.emplace_back(std::string(field.name), *value);
  return all;
}

bool Model::set(std::string_view field, std::string_view value, std::string* error) {
  std::string message;
  const bool ok = impl_->setField(field, value, message);
  if (!ok && error) *error = message;
  return ok;
}

void Model::taStart(bool eon) { impl_->startAnnouncement(eon, std::nullopt); }
void Model::taStop() { impl_->endAnnouncement(); }
void Model::putStation(const Station& station, bool remove) { impl_->putStation(station, remove); }
std::vector<Station> Model::stations() const { return impl_->stations; }
BandPlan Model::plan() const { return impl_->plan(); }

bool Model::sendFrame(std::span<const uint8_t> frame, std::string* error) {
  if (!isWellFormedWireFrame(frame)) {
    if (error) *error = "not a well-formed frame (AA 17 n group sub data checksum 55, at most 50 bytes)";
    return false;
  }
  // Reported here because emitRaw would drop the frame without a word.
  if (impl_->halted) {
    if (error) *error = "the microcontroller is restarting";
    return false;
  }
  impl_->emitRaw(frame);
  return true;
}

bool Model::runScript(std::string_view text, std::string* error) {
  std::string message;
  auto actions = parseScript(text, message);
  // The whole text is parsed before anything is queued, so a faulty script leaves the queue as it
  // was.
  if (!actions) {
    if (error) *error = message;
    return false;
  }
  // The counters start afresh only with an empty queue; a script added to a running one continues
  // its count.
  if (impl_->script.empty()) impl_->scriptDone = impl_->scriptDropped = 0;
  milliseconds at = impl_->now;
  for (ScriptAction& action : *actions) {
    // Delays add up: at time 1000, delays of 100 and 50 give 1100 and 1150. The multimap keeps
    // actions with equal times in the order they were added.
    at += action.delay;
    impl_->script.emplace(at, std::move(action));
  }
  return true;
}

ScriptProgress Model::scriptProgress() const { return {impl_->scriptDone, impl_->script.size(), impl_->scriptDropped}; }

void Model::reset() { impl_->reset(); }
bool Model::halted() const { return impl_->halted; }
DiscStatus Model::disc() const { return impl_->player; }
const Profile& Model::profile() const { return impl_->profile; }

}  // namespace zel::mcu
