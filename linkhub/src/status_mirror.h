// The last status the microcontroller reported, so the dispatcher reacts to changes only.
#pragma once
#include <cstdint>

struct StatusMirror {
  uint8_t soundPreset = 0;
  uint8_t volume = 0;
  uint8_t volume2 = 0;
  uint8_t audioByte6 = 0;
  bool loudness = false;
  bool subwoofer = false;

  bool mute = false;
  bool pty = false;
  bool ta = false;
  bool status12 = false;
  bool eon = false;
  bool tp = false;
  bool not35 = false;
  bool telMute = false;
  bool dualZone = false;
  bool zoneMode = false;
  int tiltStep = 0;
  bool dualMute = false;

  uint8_t secondZoneVolume = 20;
};

// The dispatcher's flags beside the mirror.
struct DispatchFlags {
  bool osdEnabled = false;
  bool statusBaseline = false;
  bool audioBaseline = false;
  bool secondZoneBaseline = false;
  bool volumeShown = false;
  bool sourceChanged = false;
  bool panelWarning = false;
  bool versionReceived = false;
  bool versionFlag = false;
  bool variant = false;
  bool identificationSeen = false;
  int foreground = 0;
};
