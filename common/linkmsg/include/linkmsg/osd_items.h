// Items of the on-screen display program and the messages that show and close them
// (sent to its window of class "CRIDEVU": wParam the item, lParam its value).
#pragma once

enum OsdItem : int {
  OSD_AF = 0,
  OSD_DZON = 1,
  OSD_DZOFF = 2,
  OSD_DVDPAD = 3,
  OSD_EON = 4,
  OSD_MONO = 5,
  OSD_MUTE = 6,
  OSD_PTY = 7,
  OSD_STEREO = 8,
  OSD_TA = 9,
  OSD_TILT0 = 10,
  OSD_TP = 18,
  OSD_VOLBAR = 19,
  OSD_VOLUME = 20,
  OSD_FLAT = 21,
  OSD_CLASSIC = 22,
  OSD_POP = 23,
  OSD_ROCK = 24,
  OSD_DSPOFF = 25,
  OSD_LCDWARN = 26,
  OSD_CLEAR = 27,
  OSD_TELMUTE = 28,
  OSD_DUALMUTE = 29,
  OSD_LOUD = 30,
  OSD_SW = 31,
  OSD_CDZ = 32,
  OSD_DDZ = 33,
};

inline constexpr unsigned UM_SHOWOSD = 1225;
inline constexpr unsigned UM_CLOSEOSD = 1226;
inline constexpr const char* OSD_WINDOW_CLASS = "CRIDEVU";
