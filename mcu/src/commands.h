/*
 * Names the bytes that both the command handler and the frame describer switch on, so the two
 * agree on what a code means. A long command is read as group, then sub-type, then code, and a
 * code has a meaning only inside its family; a short frame carries a disc code alone. The cmd
 * namespace holds what the ARM side writes and rx what the model sends, and the two number their
 * sub-types separately.
 */
#pragma once
// Codes of the command frames the ARM side writes (group, sub-type, code byte).
#include <cstdint>

namespace zel::mcu::cmd {

// Groups and sub-types.
inline constexpr uint8_t kGroupSystem = 0x00;
inline constexpr uint8_t kGroupTuner = 0x01;
inline constexpr uint8_t kSubSource = 0x00;
inline constexpr uint8_t kSubAudio = 0x01;
inline constexpr uint8_t kSubClock = 0x03;
inline constexpr uint8_t kSubUnnamed06 = 0x06;
inline constexpr uint8_t kSubDual = 0x08;
// The same numbers as kSubSource and kSubAudio: a sub-type must be compared together with its
// group.
inline constexpr uint8_t kSubKey = 0x00;
inline constexpr uint8_t kSubPreset = 0x01;

// Audio family (group 0, sub-type 1).
inline constexpr uint8_t kAudioFlat = 0x01;
// Not the equaliser value itself: CLASSIC is sent as 0x02 but stored and reported as 0x40.
inline constexpr uint8_t kAudioClassic = 0x02;
inline constexpr uint8_t kAudioRock = 0x03;
inline constexpr uint8_t kAudioPop = 0x04;
inline constexpr uint8_t kAudioLoudOn = 0x05;
inline constexpr uint8_t kAudioLoudOff = 0x06;
inline constexpr uint8_t kAudioSubOn = 0x07;
inline constexpr uint8_t kAudioSubOff = 0x08;
// The handler only logs these two, and the describer prints them as a raw word such as 0x00010900.
inline constexpr uint8_t kAudioUnnamed09 = 0x09;
inline constexpr uint8_t kAudioUnnamed0A = 0x0A;
inline constexpr uint8_t kAudioAppOpen = 0x0B;
inline constexpr uint8_t kAudioQuery = 0x0C;
inline constexpr uint8_t kAudioConfigQuery = 0x0F;
// From here to kAudioTaVolume the argument byte holds the new value, which the handler checks
// before storing.
inline constexpr uint8_t kAudioBalance = 0x11;
inline constexpr uint8_t kAudioFader = 0x12;
inline constexpr uint8_t kAudioTreble = 0x13;
inline constexpr uint8_t kAudioBass = 0x14;
inline constexpr uint8_t kAudioTaVolume = 0x15;

// Clock family (group 0, sub-type 3).
inline constexpr uint8_t kClockSet = 0x00;
inline constexpr uint8_t kClockQuery = 0x80;

// Second zone (group 0, sub-type 8): byte 4 is the mode, 0x01 asks for the state.
inline constexpr uint8_t kDualQuery = 0x01;
// On and DVD are bits that may be combined (0xC0), whereas the query is a whole-byte value and has
// to be tested first.
inline constexpr uint8_t kDualOn = 0x80;
inline constexpr uint8_t kDualKeyDvd = 0x40;

// Key family (group 1, sub-type 0).
inline constexpr uint8_t kKeySeekUp = 0x03;
inline constexpr uint8_t kKeySeekDown = 0x04;
inline constexpr uint8_t kKeyStepUp = 0x05;
inline constexpr uint8_t kKeyStepDown = 0x06;
// On and off have codes of their own instead of one toggle, so repeating a command is harmless to
// the setting.
inline constexpr uint8_t kKeyMono = 0x0B;
inline constexpr uint8_t kKeyStereo = 0x0C;
inline constexpr uint8_t kKeyDxLocal = 0x0D;
inline constexpr uint8_t kKeyDxDx = 0x0E;
inline constexpr uint8_t kKeyMute = 0x0F;
inline constexpr uint8_t kKeyUnmute = 0x10;
inline constexpr uint8_t kKeyRegOn = 0x15;
inline constexpr uint8_t kKeyRegOff = 0x16;
inline constexpr uint8_t kKeySourceOn = 0x29;
inline constexpr uint8_t kKeyRdsPoll = 0x2B;
inline constexpr uint8_t kKeyInfoQuery = 0x2C;
inline constexpr uint8_t kKeySourceOff = 0x2D;
inline constexpr uint8_t kKeyPiMute = 0x2E;
inline constexpr uint8_t kKeyPiSound = 0x2F;
inline constexpr uint8_t kKeyRetuneShort = 0x30;
inline constexpr uint8_t kKeyRetuneLong = 0x31;
inline constexpr uint8_t kKeyMaskDpi = 0x32;
inline constexpr uint8_t kKeyMaskAll = 0x33;
inline constexpr uint8_t kKeyEonTaLocal = 0x34;
inline constexpr uint8_t kKeyEonTaDx = 0x35;
inline constexpr uint8_t kKeyBeepOff = 0x36;
inline constexpr uint8_t kKeyBeepSecond = 0x37;
inline constexpr uint8_t kKeyBeepAll = 0x38;
inline constexpr uint8_t kKeyTaAlarm = 0x39;
inline constexpr uint8_t kKeyTaSeek = 0x3A;
inline constexpr uint8_t kKeyRestart = 0x3B;
inline constexpr uint8_t kKeyMp3Pause = 0x3C;
inline constexpr uint8_t kKeyFirmwareQuery = 0x3D;
inline constexpr uint8_t kKeyMp3Play = 0x3E;
inline constexpr uint8_t kKeyPictureOverVideo = 0x40;
inline constexpr uint8_t kKeyPictureBack = 0x41;
inline constexpr uint8_t kKeyNaviVoiceOn = 0x42;
inline constexpr uint8_t kKeyNaviVoiceOff = 0x43;

// Preset family (group 1, sub-type 1).
inline constexpr uint8_t kPresetRecall = 0x61;
// The argument differs by code: a band number for the list, band and slot packed in two nibbles
// for the name, and a configuration byte for the area.
inline constexpr uint8_t kPresetList = 0x62;
inline constexpr uint8_t kPresetStore = 0x63;
inline constexpr uint8_t kPresetArea = 0x66;
inline constexpr uint8_t kPresetName = 0x67;

// Disc transport (short frames). The viewer sends the named ones; the others are the
// model's choice for the codes no program names.
inline constexpr uint8_t kDiscMenu = 0x03;
// These values overlap the key family: 0x04 is play/pause here and seek down there. Only the short
// form of the frame separates them.
inline constexpr uint8_t kDiscPlayPause = 0x04;
inline constexpr uint8_t kDiscStop = 0x05;
inline constexpr uint8_t kDiscTitleMenu = 0x06;
inline constexpr uint8_t kDiscRepeat = 0x08;
inline constexpr uint8_t kDiscRandom = 0x09;
inline constexpr uint8_t kDiscPrevious = 0x13;
inline constexpr uint8_t kDiscNext = 0x14;
inline constexpr uint8_t kDiscCursorUp = 0x1C;
inline constexpr uint8_t kDiscCursorDown = 0x1D;
inline constexpr uint8_t kDiscCursorLeft = 0x1E;
inline constexpr uint8_t kDiscCursorRight = 0x1F;
inline constexpr uint8_t kDiscEnter = 0x20;
inline constexpr uint8_t kDiscNextTitle = 0x84;
inline constexpr uint8_t kDiscEject = 0x85;

}  // namespace zel::mcu::cmd

// Frames the model sends: group and sub-type.
namespace zel::mcu::rx {
// The pair stands in bytes 3 and 4 of a wire frame, which is where the describer reads it.
struct Id {
  uint8_t group;
  uint8_t sub;
};
// Sub-types do not mirror the commands: the clock is set and asked for with sub-type 3 but
// reported with 5.
inline constexpr Id kSourceReport{0, 0}, kAudioStatus{0, 1}, kTunerConfig{0, 4}, kClock{0, 5}, kTilt{0, 7},
    kSecondZone{0, 8}, kFirmware{0, 9}, kTunerStatus{1, 0}, kPresetList{1, 1}, kServiceName{1, 2},
    kIdentification{1, 3}, kLongWave{1, 4}, kKey{2, 0};
}  // namespace zel::mcu::rx
