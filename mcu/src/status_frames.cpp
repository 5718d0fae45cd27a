// The frames the model sends, built from its state.
#include <algorithm>

#include "commands.h"
#include "model_impl.h"

namespace zel::mcu {

namespace {
void emitId(Model::Impl& m, rx::Id id, std::span<const uint8_t> data) { m.emit(id.group, id.sub, data); }
// position must be 0 to 7 to survive the cast to a byte; bit(true, 5) is 0x20.
uint8_t bit(bool on, int position) { return on ? static_cast<uint8_t>(1u << position) : 0; }
}  // namespace

void Model::Impl::sendSourceReport() {
  // The medium is sent only while the disc is the source; otherwise the second byte is 0, even if
  // a medium is stored.
  const uint8_t data[] = {stored.source, stored.source == kSourceDisc ? stored.medium : uint8_t{0}};
  emitId(*this, rx::kSourceReport, data);
}

void Model::Impl::sendAudioStatus() {
  // The receiver tells the values apart by position alone, so the order of the array matters. The
  // last byte packs two flags: loudness and subwoofer both on give 0x0C.
  const AudioState& a = stored.audio;
  const uint8_t data[] = {a.eq,
                          static_cast<uint8_t>(a.volume),
                          a.balance,
                          a.fader,
                          a.treble,
                          a.bass,
                          static_cast<uint8_t>(a.taVolume),
                          static_cast<uint8_t>(a.volume2),
                          static_cast<uint8_t>(bit(a.loudness, 3) | bit(a.subwoofer, 2))};
  emitId(*this, rx::kAudioStatus, data);
}

void Model::Impl::sendTunerConfig() {
  const uint8_t data[] = {plan().configByte()};
  emitId(*this, rx::kTunerConfig, data);
}

void Model::Impl::sendLongWave() {
  const uint8_t data[] = {static_cast<uint8_t>(plan().available(Band::LW) ? 1 : 0)};
  emitId(*this, rx::kLongWave, data);
}

// Sends one of two seven-byte forms under the same id. Bit 6 of the hour tells them apart, as an
// hour up to 23 never reaches it: 13 o'clock is 0x4D in the day-number form and 0x0D in the other.
void Model::Impl::sendClock(bool mjd) {
  const CivilTime t = clockNow();
  if (mjd) {
    // The day number goes out as four bytes, highest first, unlike the year in the calendar form,
    // which goes low byte first: 2024 is E8 07.
    const uint32_t day = modifiedJulianDay(t);
    const uint8_t data[] = {static_cast<uint8_t>(t.hour | 0x40),
                            static_cast<uint8_t>(t.minute),
                            static_cast<uint8_t>(t.second),
                            static_cast<uint8_t>(day >> 24),
                            static_cast<uint8_t>(day >> 16),
                            static_cast<uint8_t>(day >> 8),
                            static_cast<uint8_t>(day)};
    emitId(*this, rx::kClock, data);
    return;
  }
  const uint8_t data[] = {static_cast<uint8_t>(t.hour),     static_cast<uint8_t>(t.minute),
                          static_cast<uint8_t>(t.second),   static_cast<uint8_t>(t.day),
                          static_cast<uint8_t>(t.month),    static_cast<uint8_t>(t.year & 0xFF),
                          static_cast<uint8_t>(t.year >> 8)};
  emitId(*this, rx::kClock, data);
}

// Compares with the condensed form that parseFirmware returns, so this is 01.08.02 and no other
// release.
bool Model::Impl::newFirmware() const { return firmware == "182"; }

void Model::Impl::sendTilt() {
  // The older personality has no report of its own here: its tilt travels in byte 12 of the tuner
  // status.
  if (!newFirmware()) {
    sendTunerStatus();
    return;
  }
  // The new personality reports the step: k shows TILT k + 1; TILT 0 is any step from 6.
  const uint8_t data[] = {static_cast<uint8_t>(stored.tilt == 0 ? 6 : stored.tilt - 1)};
  emitId(*this, rx::kTilt, data);
}

void Model::Impl::sendSecondZone() {
  const uint8_t data[] = {static_cast<uint8_t>(bit(stored.dualOn, 7) | bit(stored.dualDvd, 6)),
                          static_cast<uint8_t>(stored.rearVolume)};
  emitId(*this, rx::kSecondZone, data);
}

void Model::Impl::sendFirmware() {
  // Sends the characters themselves, so 182 goes out as 31 38 32 in hex. firmware must hold at
  // least three characters.
  const uint8_t data[] = {static_cast<uint8_t>(firmware[0]), static_cast<uint8_t>(firmware[1]),
                          static_cast<uint8_t>(firmware[2])};
  emitId(*this, rx::kFirmware, data);
}

// Packs the state into 14 bytes without changing it. What depends on reception is gated by heard,
// rds and stereo, which also guard each use of the station pointer, as there may be no current
// station.
Bytes Model::Impl::tunerStatusData() const {
  const RdsSettings& r = stored.rds;
  const Station* station = currentStation();
  // During a seek nothing counts as heard, so the RDS and stereo bits drop out until it ends.
  const bool heard = station && !seek;
  // RDS data counts as received only once the name is known; until then PTY, TP, EON and AF stay
  // at zero as well.
  const bool rds = heard && psKnown && !station->name.empty();
  const Band band = stored.band;
  const bool fm = plan().isFm(band);
  const bool stereo = heard && fm && !station->weak && !r.mono;
  const int stationPty = rds ? station->pty : 0;
  Bytes d(14, 0);
  d[0] = bit(mute, 0) | bit(r.local, 1) | bit(r.mono, 2) | bit(seek.has_value(), 4) | bit(manual, 5) |
         bit(seek.has_value(), 6);
  d[1] = bit(ptyMode, 0) | bit(r.reg, 1) | bit(r.af, 2) | bit(r.ta, 3);
  d[2] = static_cast<uint8_t>(bit(rds && station->eon, 7) | bit(rds && !station->af.empty(), 5) | (selectedPty & 0x1F));
  d[3] = static_cast<uint8_t>(bit(announcing, 7) | bit(rds && station->tp, 6) | bit(stereo, 5) | (stationPty & 0x1F));
  // Band in bits 4 to 6, preset in bits 0 to 2: band 2 with preset 3 gives 0x23.
  d[4] = static_cast<uint8_t>((static_cast<int>(band) & 7) << 4 | (currentPreset() & 7));
  d[5] = static_cast<uint8_t>(memory().tuning.channel);
  // The beep setting uses two bits: 0x80 for Off, 0x40 for All, and neither for the remaining
  // setting.
  d[6] = static_cast<uint8_t>((r.beep == Beep::Off ? 0x80 : 0) | (r.beep == Beep::All ? 0x40 : 0) | bit(r.maskAll, 5) |
                              bit(r.retuneLong, 4) | bit(disc, 3) | bit(r.eonTaLocal, 2) | bit(rds, 1));
  // Bit 5 needs both PTY mode and a selection other than 0. The low five bits repeat the PTY of
  // the station from byte 3.
  d[7] = static_cast<uint8_t>(bit(ptyNone, 7) | bit(seek && seek->ptySearch, 6) | bit(ptyMode && selectedPty != 0, 5) |
                              (stationPty & 0x1F));
  // The brake bit is inverted: it is set while the brake is off. The EON bit counts only during an
  // announcement.
  d[8] = static_cast<uint8_t>(bit(announcing && eonAnnouncement, 7) | bit(moving, 6) | bit(r.local, 3) |
                              bit(telMute, 2) | bit(card, 1) | bit(!brake, 0));
  d[9] = static_cast<uint8_t>(bit(caseMedium, 7) | bit(stored.naviVoice, 6) | bit(panel, 5) | (ptyPage & 0x0F));
  d[10] = static_cast<uint8_t>(bit(stored.area == 1, 7) | bit(stored.dualOn, 5) | bit(stored.dualDvd, 4) |
                               bit(r.taAlarm, 3) | bit(r.piMute, 2) | bit(mp3Paused, 1) | bit(noRestore, 0));
  d[11] = static_cast<uint8_t>(memory().tuning.fine);
  // Tilt 0 to 6 is sent as 1 to 7. The new personality puts 0 here, as sendTilt reports its step
  // separately.
  d[12] = newFirmware() ? 0 : static_cast<uint8_t>(stored.tilt + 1);
  d[13] = bit(rearMute, 7);
  return d;
}

void Model::Impl::sendTunerStatus() {
  const Bytes data = tunerStatusData();
  emitId(*this, rx::kTunerStatus, data);
  // Every status sent restarts the period, so one sent because of a change also postpones the next
  // periodic one.
  nextStatus = now + profile.timing.statusPeriod;
}

void Model::Impl::sendPresetList() {
  const BandMemory& band = memory();
  Bytes d(12, 0);
  d[0] = static_cast<uint8_t>(stored.band);
  for (int i = 0; i < kPresetCount; ++i) {
    // Presets are sent by channel only; the single fine step in the last byte belongs to the
    // current tuning. The channels must stay below byte 8, which holds the name flags, so
    // kPresetCount may not exceed 7.
    d[1 + i] = static_cast<uint8_t>(band.presets[i].channel);
    const Station* station = stationAt(stored.band, band.presets[i]);
    // The first preset has the highest bit: index 0 sets 0x80 and index 2 sets 0x20. Only FM
    // presets with a named station are marked.
    if (station && !station->name.empty() && plan().isFm(stored.band)) d[8] |= static_cast<uint8_t>(0x80 >> i);
  }
  d[11] = static_cast<uint8_t>(band.tuning.fine);
  emitId(*this, rx::kPresetList, d);
}

// Slot 0 is the tuned station and higher slots count presets from 1, so slot 3 reads presets[2].
// The slot is not checked here; the caller must keep it within 0 to kPresetCount.
void Model::Impl::sendServiceName(int slot, Band band) {
  Bytes d(10, 0);
  d[0] = static_cast<uint8_t>(band);
  d[1] = static_cast<uint8_t>(slot);
  const BandMemory& memory = stored.bands[static_cast<int>(band)];
  const Station* station = nullptr;
  if (slot == 0) {
    // The tuned station has a name only in the band in use, once it has been received and while no
    // seek runs. Otherwise the frame still goes out, with its name bytes zero rather than blank.
    if (band == stored.band && psKnown && !seek) station = currentStation();
  } else {
    station = stationAt(band, memory.presets[slot - 1]);
  }
  if (station && !station->name.empty()) {
    // Eight characters, padded with blanks as RDS sends them.
    for (int i = 0; i < 8; ++i)
      d[2 + i] = static_cast<uint8_t>(i < static_cast<int>(station->name.size()) ? station->name[i] : ' ');
  }
  emitId(*this, rx::kServiceName, d);
}

void Model::Impl::sendIdentification() {
  Bytes d(32, 0);
  // The frame is always 32 bytes: a shorter serial is followed by zeros, a longer one is cut.
  std::copy_n(serial.begin(), std::min<size_t>(serial.size(), 32), d.begin());
  emitId(*this, rx::kIdentification, d);
}

void Model::Impl::sendKey(uint8_t code) {
  const uint8_t data[] = {code};
  emitId(*this, rx::kKey, data);
}

}  // namespace zel::mcu
