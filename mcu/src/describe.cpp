/*
 * Turns raw frames into one line of text for logs. describeFrame() picks the decoder by direction:
 * describeReceived() for what the model sends, describeCommand() for what the ARM side writes.
 * Both check the frame's form first and return a "malformed" text if it fails, then select by
 * group and sub-type and end in a generic line for what they do not know. The small helpers build
 * the pieces, falling back to hex or an empty string for unnamed codes, so an unexpected value
 * still shows up in the log. No state is kept.
 */
#include "mcu/describe.h"

#include <cstdio>
#include <string_view>

#include "commands.h"
#include "mcu/frame.h"
#include "source_names.h"

namespace zel::mcu {

namespace {

std::string hex2(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value & 0xFF);
  return text;
}

// A zero byte ends the text, so padded names print without their padding; bytes outside printable
// ASCII become '?', which keeps a log line on one line.
std::string quoted(std::span<const uint8_t> chars) {
  std::string text = "\"";
  for (uint8_t c : chars) {
    if (c == 0) break;
    text += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  }
  return text + "\"";
}

// Puts the space in front, so set flags can be chained after any text and cleared ones leave no
// gap.
void flag(std::string& out, bool on, std::string_view name) {
  if (on) {
    out += ' ';
    out += name;
  }
}

// Eight entries although only six are bands: callers mask the index with 7, so no frame byte can
// read past the end.
const char* kBandNames[] = {"FM1", "FM2", "FM3", "AM1", "AM2", "LW", "band6", "band7"};

std::string eqName(uint8_t eq) {
  switch (eq) {
    case 0x80:
      return "FLAT";
    case 0x40:
      return "CLASSIC";
    case 0x20:
      return "ROCK";
    case 0x10:
      return "POP";
    case 0x00:
      return "DSP-OFF";
    default:
      return hex2(eq);
  }
}

// "none" is the answer of sourceName() that is replaced here by the hex value, so that an unnamed
// mask stays readable in the log.
std::string sourceText(uint8_t mask) {
  const std::string_view name = sourceName(mask);
  return name == "none" ? hex2(mask) : std::string(name);
}

// An empty result tells the caller to print the number alone.
std::string keyName(uint8_t code) {
  switch (code) {
    case 13:
      return "ENTER";
    case 37:
      return "LEFT";
    case 38:
      return "UP";
    case 39:
      return "RIGHT";
    case 40:
      return "DOWN";
    case 192:
      return "AUDIO";
    case 195:
      return "HOME";
    case 198:
      return "NAVI";
    case 199:
      return "BACK";
    case 200:
      return "DISP";
    case 211:
      return "ZOOMIN";
    case 212:
      return "ZOOMOUT";
    default:
      return "";
  }
}

// Reads up to d[12] without checking, so the caller must make sure of the length first;
// describeReceived() asks for 14 bytes.
std::string describeTunerStatus(std::span<const uint8_t> d) {
  // Byte 4 holds the band in bits 4 to 6 and the preset in bits 0 to 2: 0x23 prints as band=FM3
  // preset=3.
  std::string out = "tuner-status band=" + std::string(kBandNames[(d[4] >> 4) & 7]) + " ch=" + hex2(d[5]) +
                    " preset=" + std::to_string(d[4] & 7);
  flag(out, d[0] & 0x01, "MUTE");
  flag(out, d[0] & 0x40, "SEEK");
  flag(out, d[0] & 0x20, "MANUAL");
  flag(out, d[0] & 0x02, "LOCAL");
  flag(out, d[0] & 0x04, "MONO");
  flag(out, d[1] & 0x01, "PTY");
  flag(out, d[1] & 0x02, "REG");
  flag(out, d[1] & 0x04, "AF");
  flag(out, d[1] & 0x08, "TA");
  flag(out, d[2] & 0x80, "EON");
  flag(out, d[3] & 0x80, "ANNOUNCE");
  flag(out, d[3] & 0x40, "TP");
  flag(out, d[3] & 0x20, "STEREO");
  // The programme type shares its byte with three flags: 0xCA is ANNOUNCE, TP and pty=10. Type 0
  // is left out.
  if (d[3] & 0x1F) out += " pty=" + std::to_string(d[3] & 0x1F);
  flag(out, d[6] & 0x02, "RDS");
  flag(out, d[6] & 0x08, "DISC");
  flag(out, d[9] & 0x80, "CASE");
  flag(out, d[8] & 0x02, "CARD");
  flag(out, d[8] & 0x04, "TEL");
  flag(out, d[8] & 0x01, "BRAKE-OFF");
  flag(out, d[8] & 0x40, "MOVING");
  flag(out, d[9] & 0x20, "PANEL");
  flag(out, d[10] & 0x20, "DZ");
  flag(out, d[10] & 0x10, "D-DZ");
  flag(out, d[10] & 0x02, "MP3-PAUSED");
  if (d[12]) out += " tilt=" + std::to_string(d[12]);
  return out;
}

std::string describeReceived(std::span<const uint8_t> f) {
  // Must come before the header is read and before the subtraction below, which would wrap round
  // for a frame shorter than seven bytes.
  if (!isWellFormedWireFrame(f)) return "malformed " + std::to_string(f.size()) + " bytes";
  const uint8_t group = f[3], sub = f[4];
  // Five bytes precede the data and two follow it, hence 7. AA 17 06 02 00 C3 E2 55 has group 2,
  // sub-type 0 and the single data byte C3, and prints as "key 195 HOME".
  const auto d = f.subspan(5, f.size() - 7);
  // Gives 0 for a byte the frame does not have, for use where sized() has not vouched for the
  // index.
  auto at = [&](size_t i) -> unsigned { return i < d.size() ? d[i] : 0; };
  // A minimum, not an exact length: longer data is accepted and the extra bytes are not shown,
  // while shorter data falls through to the generic line.
  auto sized = [&](size_t n) { return d.size() >= n; };
  if (group == 0 && sub == 0 && sized(1)) {
    std::string out = "source-report src=" + sourceText(d[0]);
    if (d[0] == kSourceDisc) out += " medium=" + std::to_string(at(1));
    return out;
  }
  if (group == 0 && sub == 1 && sized(9)) {
    std::string out = "audio-status eq=" + eqName(d[0]) + " vol=" + std::to_string(d[1]) + " bal=" + hex2(d[2]) +
                      " fad=" + hex2(d[3]) + " treble=" + std::to_string(d[4]) + " bass=" + std::to_string(d[5]) +
                      " ta=" + std::to_string(d[6]) + " vol2=" + std::to_string(d[7]);
    flag(out, d[8] & 0x08, "LOUD");
    flag(out, d[8] & 0x04, "SUB");
    return out;
  }
  if (group == 0 && sub == 4 && sized(1)) {
    // Reverse of BandPlan::configByte(): 0x1C prints as area=1 MW LW.
    std::string out = "tuner-config area=" + std::to_string(d[0] >> 4);
    flag(out, d[0] & 0x08, "MW");
    flag(out, d[0] & 0x04, "LW");
    flag(out, d[0] & 0x02, "OIRT");
    return out;
  }
  if (group == 0 && sub == 5 && sized(7)) {
    char text[64];
    // Bit 6 of the hour byte tells the two date forms apart. The day number comes high byte first:
    // 00 00 C9 58 is 51544, which is 2000-01-01.
    if (d[0] & 0x40) {
      const unsigned mjd = at(3) << 24 | at(4) << 16 | at(5) << 8 | at(6);
      std::snprintf(text, sizeof text, "clock %02u:%02u:%02u mjd=%u", d[0] & 0x3F, d[1], d[2], mjd);
    } else {
      // Here the date is day, month and a year with the low byte first, so D0 07 is 2000.
      std::snprintf(text, sizeof text, "clock %02u:%02u:%02u %02u.%02u.%04u", d[0] & 0x3F, d[1], d[2], d[3], d[4],
                    d[5] | d[6] << 8);
    }
    return text;
  }
  if (group == 0 && sub == 7 && sized(1)) return "tilt step=" + std::to_string(d[0]);
  if (group == 0 && sub == 8 && sized(2)) {
    std::string out = "second-zone";
    out += (d[0] & 0x80) ? " ON" : " OFF";
    flag(out, d[0] & 0x40, "D-DZ");
    return out + " rear=" + std::to_string(d[1]);
  }
  if (group == 0 && sub == 9 && sized(3)) {
    std::string version;
    for (size_t i = 0; i < 3; ++i)
      version += std::string(i ? ".0" : "0") + static_cast<char>(d[i] >= 0x20 && d[i] < 0x7F ? d[i] : '?');
    return "firmware " + version;
  }
  if (group == 1 && sub == 0 && sized(14)) return describeTunerStatus(d);
  if (group == 1 && sub == 1 && sized(12)) {
    std::string out = "preset-list band=" + std::string(kBandNames[d[0] & 7]) + " ch=";
    // The six channels are bytes 1 to 6; byte 7 is not printed, and byte 8 is the RDS value below.
    for (size_t i = 1; i <= 6; ++i) out += (i > 1 ? "," : "") + hex2(d[i]);
    return out + " rds=" + hex2(d[8]);
  }
  // Ten bytes are needed: band, slot and eight characters of name.
  if (group == 1 && sub == 2 && sized(10))
    return "service-name band=" + std::string(kBandNames[d[0] & 7]) + " slot=" + std::to_string(d[1]) + " " +
           quoted(d.subspan(2, 8));
  if (group == 1 && sub == 3 && sized(32)) return "identification " + quoted(d.first(32));
  if (group == 1 && sub == 4 && sized(1)) return "long-wave " + hex2(d[0]);
  if (group == 2 && sub == 0 && sized(1)) {
    const std::string name = keyName(d[0]);
    return "key " + std::to_string(d[0]) + (name.empty() ? "" : " " + name);
  }
  // Also reached by a known group and sub-type whose data is too short, so the size is printed to
  // make that visible.
  return "frame group=" + std::to_string(group) + " sub=" + std::to_string(sub) + " data=" + std::to_string(d.size());
}

// Source on, source off, information query and restart have no case here because describeCommand()
// names them before calling this.
std::string keyCommandName(uint8_t code) {
  using namespace cmd;
  switch (code) {
    case kKeySeekUp:
      return "SEEK-UP";
    case kKeySeekDown:
      return "SEEK-DOWN";
    case kKeyStepUp:
      return "STEP-UP";
    case kKeyStepDown:
      return "STEP-DOWN";
    case kKeyMono:
      return "MONO";
    case kKeyStereo:
      return "STEREO";
    case kKeyDxLocal:
      return "DX-LOCAL";
    case kKeyDxDx:
      return "DX-DX";
    case kKeyMute:
      return "MUTE";
    case kKeyUnmute:
      return "UNMUTE";
    case kKeyRegOn:
      return "REG-ON";
    case kKeyRegOff:
      return "REG-OFF";
    case kKeyRdsPoll:
      return "RDS-POLL";
    case kKeyPiMute:
      return "PI-MUTE";
    case kKeyPiSound:
      return "PI-SOUND";
    case kKeyRetuneShort:
      return "RETUNE-SHORT";
    case kKeyRetuneLong:
      return "RETUNE-LONG";
    case kKeyMaskDpi:
      return "MASK-DPI";
    case kKeyMaskAll:
      return "MASK-ALL";
    case kKeyEonTaLocal:
      return "EONTA-LOCAL";
    case kKeyEonTaDx:
      return "EONTA-DX";
    case kKeyBeepOff:
      return "BEEP-OFF";
    case kKeyBeepSecond:
      return "BEEP-2ND";
    case kKeyBeepAll:
      return "BEEP-ALL";
    case kKeyTaAlarm:
      return "TA-ALARM";
    case kKeyTaSeek:
      return "TA-SEEK";
    case kKeyMp3Pause:
      return "MP3-PAUSE";
    case kKeyFirmwareQuery:
      return "FIRMWARE-QUERY";
    case kKeyMp3Play:
      return "MP3-PLAY";
    case kKeyPictureOverVideo:
      return "PICTURE-OVER-VIDEO";
    case kKeyPictureBack:
      return "PICTURE-BACK";
    case kKeyNaviVoiceOn:
      return "NAVI-VOICE-ON";
    case kKeyNaviVoiceOff:
      return "NAVI-VOICE-OFF";
    default:
      return hex2(code);
  }
}

// The argument is shown only for codes that use it, in hex for balance and fader codes and in
// decimal for levels; an unnamed code shows both bytes.
std::string audioCommandName(uint8_t code, uint8_t arg) {
  using namespace cmd;
  switch (code) {
    case kAudioFlat:
      return "FLAT";
    case kAudioClassic:
      return "CLASSIC";
    case kAudioRock:
      return "ROCK";
    case kAudioPop:
      return "POP";
    case kAudioLoudOn:
      return "LOUDNESS-ON";
    case kAudioLoudOff:
      return "LOUDNESS-OFF";
    case kAudioSubOn:
      return "SUBWOOFER-ON";
    case kAudioSubOff:
      return "SUBWOOFER-OFF";
    case kAudioConfigQuery:
      return "CONFIG-QUERY";
    case kAudioBalance:
      return "BALANCE " + hex2(arg);
    case kAudioFader:
      return "FADER " + hex2(arg);
    case kAudioTreble:
      return "TREBLE " + std::to_string(arg);
    case kAudioBass:
      return "BASS " + std::to_string(arg);
    case kAudioTaVolume:
      return "TA-VOLUME " + std::to_string(arg);
    default:
      return hex2(code) + " " + hex2(arg);
  }
}

// The names bring their own leading space, so an unnamed code adds nothing after the hex value.
std::string discCommandName(uint8_t code) {
  using namespace cmd;
  switch (code) {
    case kDiscMenu:
      return " MENU";
    case kDiscPlayPause:
      return " PLAY-PAUSE";
    case kDiscStop:
      return " STOP";
    case kDiscTitleMenu:
      return " TITLE-MENU";
    case kDiscRepeat:
      return " REPEAT";
    case kDiscRandom:
      return " RANDOM";
    case kDiscPrevious:
      return " PREVIOUS";
    case kDiscNext:
      return " NEXT";
    case kDiscCursorUp:
      return " UP";
    case kDiscCursorDown:
      return " DOWN";
    case kDiscCursorLeft:
      return " LEFT";
    case kDiscCursorRight:
      return " RIGHT";
    case kDiscEnter:
      return " ENTER";
    case kDiscNextTitle:
      return " NEXT-TITLE";
    case kDiscEject:
      return " EJECT";
    default:
      return "";
  }
}

std::string describeCommand(std::span<const uint8_t> f) {
  using namespace cmd;
  Command c;
  if (!parseCommandFrame(f, c)) return "malformed " + std::to_string(f.size()) + " bytes";
  // Tested before group and sub-type, because a short frame is described by its code alone.
  if (c.isShort) return "LINK_CMD_DISC " + hex2(c.code) + discCommandName(c.code);
  const uint8_t arg = c.arg(0);
  if (c.group == kGroupSystem && c.sub == kSubSource) {
    switch (c.code) {
      case kSourceAv:
        return "LINK_CMD_SOURCE_AUX";
      case kSourceRadio:
        return "LINK_CMD_SOURCE_RADIO";
      case kSourceMedia:
        return "LINK_CMD_SOURCE_MEDIA";
      case kSourceDisc:
        // Looks at the argument list itself, so a missing medium is told apart from a medium of 0.
        return c.args.empty() ? "LINK_CMD_SOURCE_DISC" : "LINK_CMD_SOURCE_DISC medium=" + std::to_string(arg);
      default:
        return "source " + hex2(c.code);
    }
  }
  if (c.group == kGroupSystem && c.sub == kSubAudio) {
    if (c.code == kAudioQuery) return "LINK_CMD_AUDIO_QUERY";
    if (c.code == kAudioAppOpen) return "LINK_CMD_APP_OPEN";
    // Dropping the "0x" of the code leaves two digits to set into the word: 0x09 gives 0x00010900.
    if (c.code == kAudioUnnamed09 || c.code == kAudioUnnamed0A) return "0x0001" + hex2(c.code).substr(2) + "00";
    return "LINK_CMD_AUDIO " + audioCommandName(c.code, arg);
  }
  if (c.group == kGroupSystem && c.sub == kSubClock) {
    if (c.code == kClockQuery) return "LINK_CMD_CLOCK";
    // The arguments are indexed directly below, so all seven must be there; a shorter clock
    // setting is printed as "clock 0x00".
    if (c.code == kClockSet && c.args.size() >= 7) {
      char text[64];
      std::snprintf(text, sizeof text, "LINK_CMD_CLOCK_SET %02u:%02u:%02u %02u.%02u.%04u", c.args[0] & 0x3F, c.args[1],
                    c.args[2], c.args[3], c.args[4], c.args[5] | c.args[6] << 8);
      return text;
    }
    return "clock " + hex2(c.code);
  }
  if (c.group == kGroupSystem && c.sub == kSubUnnamed06) return "0x00060000";
  if (c.group == kGroupSystem && c.sub == kSubDual)
    return "LINK_CMD_DUAL mode=" + hex2(c.code) + " vol=" + std::to_string(arg);
  if (c.group == kGroupTuner && c.sub == kSubKey) {
    switch (c.code) {
      case kKeySourceOn:
        return "LINK_CMD_SOURCE_ON";
      case kKeyInfoQuery:
        return "LINK_CMD_INFO_QUERY";
      case kKeySourceOff:
        return "LINK_CMD_SOURCE_OFF";
      case kKeyRestart:
        return "restart";
      default:
        return "LINK_CMD_KEY " + keyCommandName(c.code);
    }
  }
  if (c.group == kGroupTuner && c.sub == kSubPreset) {
    switch (c.code) {
      case kPresetRecall:
        return "LINK_CMD_PRESET recall " + std::to_string(arg);
      case kPresetStore:
        return "LINK_CMD_PRESET store " + std::to_string(arg);
      case kPresetList:
        return "LINK_CMD_PRESET list band=" + std::string(kBandNames[arg & 7]);
      case kPresetName:
        // Same packing as the handler reads, 0x23 being FM3 slot 3. The mask keeps the index
        // inside the table even for bands the handler refuses.
        return "LINK_CMD_PRESET name band=" + std::string(kBandNames[(arg >> 4) & 7]) +
               " slot=" + std::to_string(arg & 0x0F);
      case kPresetArea:
        return "LINK_CMD_PRESET area " + hex2(arg);
      default:
        return "LINK_CMD_PRESET " + hex2(c.code) + " " + hex2(arg);
    }
  }
  return "command group=" + std::to_string(c.group) + " sub=" + std::to_string(c.sub) + " code=" + hex2(c.code);
}

}  // namespace

// The same bytes mean different things in each direction, so a wrong direction gives a misleading
// or "malformed" line.
std::string describeFrame(std::span<const uint8_t> bytes, Direction direction) {
  return direction == Direction::Rx ? "rx " + describeReceived(bytes) : "tx " + describeCommand(bytes);
}

}  // namespace zel::mcu
