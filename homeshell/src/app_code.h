// Which known program runs, as the shell records it in last.dat.
#pragma once
#include <cstdint>

class ShellHost;

enum class AppCode : int32_t {
  APP_NONE = 0,
  APP_NAVI = 1,
  APP_RADIO = 2,
  APP_DVD = 3,
  APP_AUX = 4,
  APP_MOVIE = 5,
  APP_MP3 = 6,
  APP_CALC = 7,
  APP_CALENDAR = 8,
  APP_PICTURE = 9,
  APP_GAME_ARVALE = 10,
  APP_GAME_ASIA = 11,
  APP_GAME_CLASSICS = 12,
  APP_GAME_SOLITAIRE = 13,
  APP_GAME_FIREFLY = 14,
};

// By priority, not by which window is in front: window titles first, then the
// navigation window's class.
AppCode ClassifyRunningApp(ShellHost& host);
