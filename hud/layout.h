// Items of the on-screen display: item number -> picture and where it is shown.
#pragma once
#include "art/layout_types.h"

namespace hud {

using art::Rect;

enum OsdItem {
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

inline constexpr int kNoPicture = art::kNoPicture;

struct OsdPicture {
  int item;
  int picture;
  int x;
  int y;
};
inline constexpr OsdPicture kOsdPictures[] = {
    {OSD_AF, 102, 10, 10},        {OSD_DZON, 103, 10, 10},     {OSD_DZOFF, 104, 10, 10},   {OSD_DVDPAD, 119, 0, 0},
    {OSD_EON, 105, 10, 10},       {OSD_MONO, 106, 10, 10},     {OSD_MUTE, 101, 10, 10},    {OSD_PTY, 108, 10, 10},
    {OSD_STEREO, 109, 10, 10},    {OSD_TA, 110, 10, 10},       {OSD_TILT0, 111, 10, 10},   {OSD_TILT0 + 1, 112, 10, 10},
    {OSD_TILT0 + 2, 113, 10, 10}, {OSD_TILT0 + 3, 114, 10, 10}, {OSD_TILT0 + 4, 115, 10, 10}, {OSD_TILT0 + 5, 116, 10, 10},
    {OSD_TILT0 + 6, 128, 10, 10}, {OSD_TILT0 + 7, 127, 10, 10}, {OSD_TP, 107, 10, 10},      {OSD_VOLBAR, 117, 145, 140},
    {OSD_VOLUME, 126, 165, 107},  {OSD_FLAT, 123, 10, 10},     {OSD_CLASSIC, 118, 10, 10}, {OSD_POP, 124, 10, 10},
    {OSD_ROCK, 125, 10, 10},      {OSD_DSPOFF, 122, 10, 10},   {OSD_LCDWARN, 129, 0, 0},   {OSD_CLEAR, kNoPicture, 0, 0},
    {OSD_TELMUTE, 130, 10, 10},   {OSD_DUALMUTE, 133, 10, 10}, {OSD_LOUD, 132, 10, 10},    {OSD_SW, 134, 10, 10},
    {OSD_CDZ, 135, 10, 10},       {OSD_DDZ, 136, 10, 10},
};

// The volume box (126) and the bar drawn into it (117).
inline constexpr int IDB_VOLUME_BOX = 126;
inline constexpr int IDB_VOLUME_BAR = 117;
inline constexpr int kVolumeBarX = 11;
inline constexpr int kVolumeBarY = 27;
inline constexpr int kVolumeBarWidth = 128;
inline constexpr Rect kVolumeNumberRect{11, 27, 138, 48};

// In the resources but shown by no item.
inline constexpr int IDB_PAD_NAVI_VOICE_LIT = 120;
inline constexpr int IDB_NAVI_VOICE_BADGE = 121;

}  // namespace hud
