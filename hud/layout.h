// Items of the on-screen display: item number -> picture and where it is shown.
#pragma once
#include "art/layout_types.h"

namespace hud {

using art::Rect;

// Item numbers are those of the link manager's requests (OSD_AF = 0 ... OSD_DDZ = 33).
inline constexpr int kNoPicture = art::kNoPicture;

struct OsdPicture {
  int item;
  int picture;
  int x;
  int y;
};
inline constexpr OsdPicture kOsdPictures[] = {
    {0, 102, 10, 10},    {1, 103, 10, 10},  {2, 104, 10, 10},       {3, 119, 0, 0},    {4, 105, 10, 10},
    {5, 106, 10, 10},    {6, 101, 10, 10},  {7, 108, 10, 10},       {8, 109, 10, 10},  {9, 110, 10, 10},
    {10, 111, 10, 10},   {11, 112, 10, 10}, {12, 113, 10, 10},      {13, 114, 10, 10}, {14, 115, 10, 10},
    {15, 116, 10, 10},   {16, 128, 10, 10}, {17, 127, 10, 10},      {18, 107, 10, 10}, {19, 117, 145, 140},
    {20, 126, 165, 107}, {21, 123, 10, 10}, {22, 118, 10, 10},      {23, 124, 10, 10}, {24, 125, 10, 10},
    {25, 122, 10, 10},   {26, 129, 0, 0},   {27, kNoPicture, 0, 0}, {28, 130, 10, 10}, {29, 133, 10, 10},
    {30, 132, 10, 10},   {31, 134, 10, 10}, {32, 135, 10, 10},      {33, 136, 10, 10},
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
