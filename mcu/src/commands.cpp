// What the microcontroller does with each command frame of the ARM side.
#include "commands.h"

#include "mcu/describe.h"
#include "model_impl.h"

namespace zel::mcu {

using namespace cmd;

// Dispatches in a fixed order: a halted model only logs, short frames go to the disc as they are
// told apart by isShort and not by group, and the rest go by group and sub-type. Handled frames
// return at once; whatever is left reaches the log line at the end, so a new case must return too.
void Model::Impl::onCommand(const Command& command) {
  if (halted) {
    log("halted, ignored " + describeFrame(command.raw, Direction::Tx));
    return;
  }
  if (command.isShort) {
    onDiscCommand(command.code);
    return;
  }
  if (command.group == kGroupSystem) {
    switch (command.sub) {
      case kSubSource:
        onSourceCommand(command);
        return;
      case kSubAudio:
        onAudioCommand(command);
        return;
      case kSubClock:
        onClockCommand(command);
        return;
      case kSubDual:
        onDualCommand(command.code, command.arg(0));
        return;
      case kSubUnnamed06:
        log("accepted " + describeFrame(command.raw, Direction::Tx));
        return;
      default:
        break;
    }
  } else if (command.group == kGroupTuner) {
    if (command.sub == kSubKey) {
      onKeyCommand(command.code);
      return;
    }
    if (command.sub == kSubPreset) {
      onPresetCommand(command.code, command.arg(0));
      return;
    }
  }
  log("unknown command ignored: " + toHex(command.raw));
}

void Model::Impl::onSourceCommand(const Command& command) {
  switch (command.code) {
    case kSourceMedia:
    case kSourceRadio:
    case kSourceAv:
      selectSource(command.code, 0);
      return;
    case kSourceDisc: {
      const uint8_t medium = command.arg(0);
      // The range test applies only when the frame carries an argument: an explicit 0 or 4 is
      // refused, while a frame without a medium still selects the disc.
      if (!command.args.empty() && (medium < 1 || medium > 3)) {
        log("disc source with medium " + std::to_string(medium) + " ignored");
        return;
      }
      selectSource(kSourceDisc, medium);
      return;
    }
    default:
      log("unknown source " + toHex(command.raw) + " ignored");
      return;
  }
}

// Queries answer and return early. Settings break out of the switch to the shared end, which marks
// the stored state dirty and sends the audio status. A refused value takes that path as well, so
// the sender is told the value that was kept.
void Model::Impl::onAudioCommand(const Command& command) {
  AudioState& a = stored.audio;
  const uint8_t arg = command.arg(0);
  switch (command.code) {
    case kAudioQuery:
      sendAudioStatus();
      return;
    case kAudioConfigQuery:
      // The radio's question: the band plan, then whether long wave is in it.
      sendTunerConfig();
      sendLongWave();
      return;
    case kAudioAppOpen:
      // An ARM source program is ready: it waits for the tuner status before it shows anything.
      sendTunerStatus();
      sendAudioStatus();
      return;
    case kAudioFlat:
      // The equaliser is stored as the value the status frame shows, not as the command code:
      // command 0x01 becomes 0x80.
      a.eq = 0x80;
      break;
    case kAudioClassic:
      a.eq = 0x40;
      break;
    case kAudioPop:
      a.eq = 0x10;
      break;
    case kAudioRock:
      a.eq = 0x20;
      break;
    case kAudioBass:
    case kAudioTreble:
      // An accepted bass or treble code also drops the equaliser preset: after ROCK (0x20) a new
      // treble code leaves eq at 0x00. A refused code leaves both tone and preset alone.
      if (arg > kMaxToneCode) {
        log("tone code " + std::to_string(arg) + " out of range, kept");
      } else {
        (command.code == kAudioBass ? a.bass : a.treble) = arg;
        a.eq = 0x00;  // the DSP OFF button sends the bass code
      }
      break;
    case kAudioBalance:
    case kAudioFader:
      // Balance and fader codes are not a plain range, so membership is asked of isBalanceCode()
      // instead of comparing with a maximum.
      if (!isBalanceCode(arg))
        log("balance/fader code " + std::to_string(arg) + " not of the map, kept");
      else
        (command.code == kAudioBalance ? a.balance : a.fader) = arg;
      break;
    case kAudioTaVolume:
      if (arg > kMaxVolume)
        log("TA volume " + std::to_string(arg) + " out of range, kept");
      else
        a.taVolume = arg;
      break;
    case kAudioLoudOn:
      a.loudness = true;
      break;
    case kAudioLoudOff:
      a.loudness = false;
      break;
    case kAudioSubOn:
      a.subwoofer = true;
      break;
    case kAudioSubOff:
      a.subwoofer = false;
      break;
    default:
      log("accepted " + describeFrame(command.raw, Direction::Tx));
      return;
  }
  markDirty();
  sendAudioStatus();
}

void Model::Impl::onClockCommand(const Command& command) {
  if (command.code == kClockQuery) {
    sendClock(false);
    return;
  }
  if (command.code != kClockSet) {
    log("accepted " + describeFrame(command.raw, Direction::Tx));
    return;
  }
  // The frame carries hour, minute, second, day, month, then the year low byte first, while
  // CivilTime starts with the year; hence the shuffled indices. Year bytes E8 07 give 0x07E8 =
  // 2024. The mask keeps the low six bits of the hour byte.
  const CivilTime t{command.arg(5) | command.arg(6) << 8,
                    command.arg(4),
                    command.arg(3),
                    command.arg(0) & 0x3F,
                    command.arg(1),
                    command.arg(2)};
  if (!isValid(t)) {
    log("clock setting " + describeFrame(command.raw, Direction::Tx) + " is not a valid time, ignored");
    return;
  }
  // Stores the difference from the wall clock, not the time itself, so the clock goes on running:
  // setting 12:00:00 when the wall says 11:58:30 stores +90. No frame is sent in answer.
  stored.clockOffsetSeconds = toSeconds(t) - wallLocalSeconds();
  markDirty();
}

// The query is matched on the whole mode byte before the bits are read; otherwise 0x01 would
// switch the zone off, having neither bit set. Mode 0xC0 sets both flags and 0x00 clears both. A
// volume out of range is dropped, but the mode still takes effect.
void Model::Impl::onDualCommand(uint8_t mode, uint8_t volume) {
  if (mode == kDualQuery) {
    sendSecondZone();
    return;
  }
  stored.dualOn = mode & kDualOn;
  stored.dualDvd = mode & kDualKeyDvd;
  if (volume <= kMaxVolume)
    stored.rearVolume = volume;
  else
    log("rear volume " + std::to_string(volume) + " out of range, kept");
  markDirty();
  sendSecondZone();
  sendTunerStatus();
}

void Model::Impl::onKeyCommand(uint8_t code) {
  RdsSettings& r = stored.rds;
  // Shared tail of the two-state keys: writes the flag through the reference, marks the state
  // dirty and reports it. Keys that do something else must not go through it.
  auto setting = [&](bool& flag, bool value) {
    flag = value;
    markDirty();
    sendTunerStatus();
  };
  switch (code) {
    case kKeyInfoQuery:
      sendIdentification();
      // The identification goes out first, and the source report follows only once after boot;
      // clearing the flag makes later queries get the identification alone.
      if (bootReportPending) {
        // Before the shell's first restore tick, so it knows whether its own media play.
        bootReportPending = false;
        sendSourceReport();
      }
      return;
    case kKeyFirmwareQuery:
      sendFirmware();
      return;
    case kKeySourceOn:
      // The disc viewer learns the current medium only from a source report.
      if (stored.source == kSourceDisc) sendSourceReport();
      sendTunerStatus();
      sendAudioStatus();
      return;
    // Paired codes are the two values of a single flag, here taAlarm, so sending one undoes the
    // other.
    case kKeyTaSeek:
      setting(r.taAlarm, false);
      return;
    case kKeyTaAlarm:
      setting(r.taAlarm, true);
      return;
    case kKeyPiMute:
      setting(r.piMute, true);
      return;
    case kKeyPiSound:
      setting(r.piMute, false);
      return;
    case kKeyRegOn:
      setting(r.reg, true);
      return;
    case kKeyRegOff:
      setting(r.reg, false);
      return;
    case kKeyStereo:
      setting(r.mono, false);
      return;
    case kKeyMono:
      setting(r.mono, true);
      return;
    case kKeyRetuneLong:
      setting(r.retuneLong, true);
      return;
    case kKeyRetuneShort:
      setting(r.retuneLong, false);
      return;
    case kKeyMaskDpi:
      setting(r.maskAll, false);
      return;
    case kKeyMaskAll:
      setting(r.maskAll, true);
      return;
    case kKeyEonTaLocal:
      setting(r.eonTaLocal, true);
      return;
    case kKeyEonTaDx:
      setting(r.eonTaLocal, false);
      return;
    case kKeyDxLocal:
      setting(r.local, true);
      return;
    case kKeyDxDx:
      setting(r.local, false);
      return;
    case kKeyNaviVoiceOn:
      setting(stored.naviVoice, true);
      return;
    case kKeyNaviVoiceOff:
      setting(stored.naviVoice, false);
      return;
    case kKeyMute:
      setting(mute, true);
      return;
    case kKeyUnmute:
      setting(mute, false);
      return;
    case kKeyBeepOff:
    case kKeyBeepSecond:
    case kKeyBeepAll:
      // Three-way setting, so it cannot use the helper above and repeats its steps.
      r.beep = code == kKeyBeepOff ? Beep::Off : code == kKeyBeepAll ? Beep::All : Beep::Second;
      markDirty();
      sendTunerStatus();
      return;
    case kKeyStepDown:
      step(-1);
      return;
    case kKeyStepUp:
      step(1);
      return;
    case kKeySeekDown:
      startSeek(-1);
      return;
    case kKeySeekUp:
      startSeek(1);
      return;
    // Answers with two frames, the service name of slot 0 in the current band and then the tuner
    // status; no state changes.
    case kKeyRdsPoll:
      sendServiceName(0, stored.band);
      sendTunerStatus();
      return;
    // Pause and play change the flag only: nothing is marked dirty and no frame is sent from here.
    case kKeyMp3Pause:
      mp3Paused = true;
      return;
    case kKeyMp3Play:
      mp3Paused = false;
      return;
    case kKeyRestart:
      restart();
      return;
    // These named codes share the default path: logged as accepted, without effect on the state.
    // The frame is rebuilt for the log because only the code byte reaches this method.
    case kKeyPictureOverVideo:
    case kKeyPictureBack:
    case kKeySourceOff:
    default:
      log("accepted " + describeFrame(buildCommandFrame(kGroupTuner, kSubKey, code), Direction::Tx));
      return;
  }
}

void Model::Impl::onPresetCommand(uint8_t code, uint8_t arg) {
  switch (code) {
    case kPresetRecall:
      recallPreset(arg);
      return;
    case kPresetStore:
      storePreset(arg);
      return;
    case kPresetList:
      // Always the band the status reports; another band would make the radio ask again.
      if (arg != static_cast<uint8_t>(stored.band))
        log("preset list asked for band " + std::to_string(arg) + ", sent for the current band");
      sendPresetList();
      return;
    case kPresetName: {
      // The argument packs band and slot in one byte: 0x23 is band 2, slot 3. Slot 0 is allowed,
      // as the RDS poll uses it; the band must be checked before the cast to the enum.
      const int band = arg >> 4, slot = arg & 0x0F;
      if (slot > kPresetCount || band >= kBandCount) {
        log("service name of band " + std::to_string(band) + " slot " + std::to_string(slot) + " does not exist");
        return;
      }
      sendServiceName(slot, static_cast<Band>(band));
      return;
    }
    case kPresetArea:
      setConfig(arg);
      return;
    default: {
      const uint8_t args[] = {arg};
      log("accepted " + describeFrame(buildCommandFrame(kGroupTuner, kSubPreset, code, args), Direction::Tx));
      return;
    }
  }
}

}  // namespace zel::mcu
