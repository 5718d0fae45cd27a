/*
 * Finds out which known program is open by asking the host for one window title after another,
 * stopping at the first hit. With both ZEL_RADIO and ZEL_CALC open the result is APP_RADIO.
 */
#include "app_code.h"

#include <array>

#include "linkmsg/app_table.h"
#include "shell_host.h"

namespace {

struct TitledApp {
  const char* title;
  AppCode code;
};

// Row order is the search order. Raising the size without adding a row would leave a null title
// for the loop to pass on.
constexpr std::array<TitledApp, 13> kByTitle{{
    {"ZEL_RADIO", AppCode::APP_RADIO},
    {"ZEL_DVD", AppCode::APP_DVD},
    {"ZEL_AUX", AppCode::APP_AUX},
    {"ZEL_MOVIE", AppCode::APP_MOVIE},
    {"ZEL_MP3", AppCode::APP_MP3},
    {"ZEL_CALC", AppCode::APP_CALC},
    {"ZEL_CALENDAR", AppCode::APP_CALENDAR},
    {"ZEL_PICTURE", AppCode::APP_PICTURE},
    {"Arvale: Journey of Illusion", AppCode::APP_GAME_ARVALE},
    {"GameBox Asia", AppCode::APP_GAME_ASIA},
    {"GameBox Classics", AppCode::APP_GAME_CLASSICS},
    {"GameBox Solitaire", AppCode::APP_GAME_SOLITAIRE},
    {"Firefly", AppCode::APP_GAME_FIREFLY},
}};

}  // namespace

AppCode ClassifyRunningApp(ShellHost& host) {
  for (const TitledApp& app : kByTitle)
    if (host.FindWindowByTitle(app.title)) return app.code;
  if (host.FindWindowByClass(NAVIGATION_WINDOW_CLASS)) return AppCode::APP_NAVI;
  return AppCode::APP_NONE;
}
