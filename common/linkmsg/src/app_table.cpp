/*
 * Turns a window class into an application id by searching a fixed list from the top; a class that
 * is not listed gives APP_NONE.
 */
#include "linkmsg/app_table.h"

namespace {
struct ClassName {
  const char* windowClass;
  AppId id;
};
// The order of the comparisons is fixed.
constexpr ClassName kForegroundClasses[] = {
    {"ZEL_LINKHUB", APP_LINKHUB},
    {"ZEV_OZUZMENU", APP_HOMESHELL},
    {"ZEL_RADIO", APP_RADIO},
    {"ZEL_DVD", APP_DISC},
    {"ZEL_AUX", APP_AUX},
    {"ZEL_MUSIC", APP_MUSIC},
    {"WCE_ZEL_PICTUREVIEWE", APP_PICTURE},
    {"ZEL_CALCULATOR", APP_CALCULATOR},
    {"ZEL_CALENDAR", APP_CALENDAR},
    {"iGO 2006", APP_NAVIGATION},
};
}  // namespace

AppId ClassifyWindowClass(std::string_view windowClass) {
  for (const ClassName& known : kForegroundClasses)
    if (windowClass == known.windowClass) return known.id;
  return APP_NONE;
}
