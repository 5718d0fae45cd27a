// Application identities: ids, window classes, queue names and source masks.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

enum AppId : int {
  APP_NONE = 0,
  APP_LINKHUB = 1,
  APP_HOMESHELL = 2,
  APP_MUSIC = 3,
  APP_RADIO = 4,
  APP_DISC = 5,
  APP_AUX = 6,
  APP_PICTURE = 7,
  APP_CALCULATOR = 8,
  APP_CALENDAR = 9,
  APP_NAVIGATION = 10,
};

// Audio source masks.
constexpr uint8_t SOURCE_OWN_MEDIA = 0x80;
constexpr uint8_t SOURCE_RADIO = 0x40;
constexpr uint8_t SOURCE_DISC = 0x20;
constexpr uint8_t SOURCE_AUX = 0x08;

inline constexpr const char* LINKHUB_WINDOW_CLASS = "ZEL_LINKHUB";
inline constexpr const char* HOMESHELL_WINDOW_CLASS = "ZEV_OZUZMENU";
inline constexpr const char* NAVIGATION_WINDOW_CLASS = "iGO 2006";
inline constexpr const char* COMMAND_QUEUE_NAME = "ZEL_COMMANDQUEUE";
inline constexpr const char* REGISTER_MESSAGE_NAME = "registerWindowMessage_MgrAndClient";

struct AppEntry {
  int id;
  const char* queueName;
  uint8_t sourceMask;
  const char* windowClass;
};

// The link manager walks this table in this order.
inline constexpr std::array<AppEntry, 8> kAppTable{{
    {APP_HOMESHELL, "ZEV_OZUZMENU_MQUEUENAME", SOURCE_OWN_MEDIA, "ZEV_OZUZMENU"},
    {APP_MUSIC, "ZEL_MUSICPLAYER_MQUEUENAME", SOURCE_OWN_MEDIA, "ZEL_MUSIC"},
    {APP_PICTURE, "ZEL_PICTUREVIEWER_MQUEUENAME", SOURCE_OWN_MEDIA, "WCE_ZEL_PICTUREVIEWE"},
    {APP_CALENDAR, "ZEL_CALENDAR_MQUEUENAME", SOURCE_OWN_MEDIA, "ZEL_CALENDAR"},
    {APP_CALCULATOR, "ZEL_CALCULATOR_MQUEUENAME", SOURCE_OWN_MEDIA, "ZEL_CALCULATOR"},
    {APP_RADIO, "ZEL_RADIO_MQUEUENAME", SOURCE_RADIO, "ZEL_RADIO"},
    {APP_DISC, "ZEL_DVD_MQUEUENAME", SOURCE_DISC, "ZEL_DVD"},
    {APP_AUX, "ZEL_AUX_MQUEUENAME", SOURCE_AUX, "ZEL_AUX"},
}};

// Exact, case-sensitive match of a window class against the known programs.
AppId ClassifyWindowClass(std::string_view windowClass);

// The register message's wParam: above 0xFFFF means unregister, the id is the low word.
constexpr uintptr_t UNREGISTER_FLAG = 0x10000;
