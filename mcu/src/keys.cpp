// The faceplate: keys the ARM side handles arrive as key frames, the rest the model handles itself.
#include <algorithm>
#include <cctype>
#include <charconv>

#include "commands.h"
#include "model_impl.h"

namespace zel::mcu {

namespace {

// Keys the model acts on itself. kLocalKeys leads from a name to one of these, and the switch in
// pressKey carries it out.
enum class Local {
  Src,
  Radio,
  Disc,
  Av,
  VolUp,
  VolDown,
  RearVolUp,
  RearVolDown,
  Mute,
  Band,
  SeekUp,
  SeekDown,
  Tune,
  Af,
  Ta,
  Pty,
  Dz,
  Tilt,
  Eject
};

// A key passed on to the ARM side as its code. The names in both tables must be upper case,
// because pressKey compares them with the upper-cased input.
struct FrameKey {
  std::string_view name;
  uint8_t code;
};
constexpr FrameKey kFrameKeys[] = {{"HOME", 195}, {"NAVI", 198}, {"BACK", 199},   {"AUDIO", 192},
                                   {"DISP", 200}, {"ENTER", 13}, {"LEFT", 37},    {"UP", 38},
                                   {"RIGHT", 39}, {"DOWN", 40},  {"ZOOMIN", 211}, {"ZOOMOUT", 212}};

struct LocalKey {
  std::string_view name;
  Local key;
};
constexpr LocalKey kLocalKeys[] = {{"SRC", Local::Src},
                                   {"RADIO", Local::Radio},
                                   {"DISC", Local::Disc},
                                   {"DVD", Local::Disc},
                                   {"AV", Local::Av},
                                   {"VOLUP", Local::VolUp},
                                   {"VOLDOWN", Local::VolDown},
                                   {"REARVOLUP", Local::RearVolUp},
                                   {"REARVOLDOWN", Local::RearVolDown},
                                   {"MUTE", Local::Mute},
                                   {"BAND", Local::Band},
                                   {"SEEKUP", Local::SeekUp},
                                   {"SEEKDOWN", Local::SeekDown},
                                   {"TUNE", Local::Tune},
                                   {"AF", Local::Af},
                                   {"TA", Local::Ta},
                                   {"PTY", Local::Pty},
                                   {"DZ", Local::Dz},
                                   {"TILT", Local::Tilt},
                                   {"EJECT", Local::Eject}};

std::string upper(std::string_view text) {
  std::string out;
  // std::toupper is undefined for negative values, which a plain char can hold, hence the cast.
  for (char c : text) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// Tries the frame key names, then a decimal key code, then the local keys, ignoring case. `error`
// is written only when the result is false.
bool Model::Impl::pressKey(std::string_view key, std::string& error) {
  if (halted) {
    error = "the microcontroller is restarting";
    return false;
  }
  const std::string name = upper(key);
  for (const FrameKey& k : kFrameKeys)
    if (k.name == name) {
      sendKey(k.code);
      return true;
    }
  unsigned code = 0;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), code);
  // The whole name must be digits, so "13X" is not taken as 13. "300" gets the range message,
  // while a number too large for `unsigned` fails the conversion and ends up as an unknown key.
  if (!name.empty() && ec == std::errc() && end == name.data() + name.size()) {
    if (code > 255) {
      error = "key code " + name + " is not 0..255";
      return false;
    }
    sendKey(static_cast<uint8_t>(code));
    return true;
  }
  const LocalKey* local = nullptr;
  for (const LocalKey& k : kLocalKeys)
    if (k.name == name) local = &k;
  if (!local) {
    error = "unknown key \"" + std::string(key) + "\"";
    return false;
  }
  // References into the stored state: changes made through them reach the state file only if
  // markDirty is called.
  AudioState& a = stored.audio;
  RdsSettings& r = stored.rds;
  switch (local->key) {
    case Local::Src:
      cycleSource();
      break;
    // Source keys report even when the source stays: the ARM side then raises its program.
    case Local::Radio:
      selectSource(kSourceRadio, 0);
      break;
    case Local::Disc:
      selectSource(kSourceDisc, 0);
      break;
    case Local::Av:
      selectSource(kSourceAv, 0);
      break;
    case Local::VolUp:
    case Local::VolDown: {
      const int delta = local->key == Local::VolUp ? 1 : -1;
      // At 50, another VOLUP leaves the volume at 50, but the status is still sent.
      a.volume = std::clamp(a.volume + delta, 0, kMaxVolume);
      // While the media source is selected, the second volume follows the main one.
      if (stored.source == kSourceMedia) a.volume2 = a.volume;
      markDirty();
      sendAudioStatus();
      break;
    }
    case Local::RearVolUp:
    case Local::RearVolDown:
      stored.rearVolume = std::clamp(stored.rearVolume + (local->key == Local::RearVolUp ? 1 : -1), 0, kMaxVolume);
      markDirty();
      sendSecondZone();
      break;
    case Local::Mute:
      // Mute is not part of StoredState and is cleared by bootVolatile, so nothing is marked
      // dirty.
      mute = !mute;
      sendTunerStatus();
      break;
    case Local::Band:
      changeBand(plan().next(stored.band));
      break;
    case Local::SeekUp:
    case Local::SeekDown: {
      const int direction = local->key == Local::SeekUp ? 1 : -1;
      // `manual`, toggled by TUNE, decides whether the seek keys move by a step or begin a seek,
      // whose further steps are run by advance().
      if (manual)
        step(direction);
      else
        startSeek(direction);
      break;
    }
    case Local::Tune:
      manual = !manual;
      sendTunerStatus();
      break;
    case Local::Af:
      r.af = !r.af;
      markDirty();
      sendTunerStatus();
      break;
    case Local::Ta:
      r.ta = !r.ta;
      markDirty();
      // Switching TA off during an announcement goes through endAnnouncement, so that the
      // announcement does not outlast the setting.
      if (!r.ta && announcing)
        endAnnouncement();
      else
        sendTunerStatus();
      break;
    case Local::Pty:
      // PTY mode with its pages on the preset buttons, page by page, then off again.
      if (!ptyMode) {
        ptyMode = true;
        ptyPage = 1;
      } else if (ptyPage < kPtyPages) {
        // With five pages, the first press shows page 1, the next four lead to page 5 and the
        // sixth leaves PTY mode.
        ++ptyPage;
      } else {
        ptyMode = false;
        ptyPage = 0;
        ptyNone = false;
      }
      sendTunerStatus();
      break;
    case Local::Dz:
      // The setting shows up in two frames, so both are sent.
      stored.dualOn = !stored.dualOn;
      markDirty();
      sendTunerStatus();
      sendSecondZone();
      break;
    case Local::Tilt:
      // Wraps around: after 6 comes (6 + 1) % 7 = 0.
      stored.tilt = (stored.tilt + 1) % kTiltSteps;
      markDirty();
      sendTilt();
      break;
    case Local::Eject:
      // Asks for the opposite of the current `disc` flag: absent if a disc is in, present if none
      // is.
      setMediumPresent(1, !disc);
      break;
  }
  return true;
}

}  // namespace zel::mcu
