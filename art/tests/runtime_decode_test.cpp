// The runtime's own decoder reads what the generator writes: sizes and exact key colours.
#include <gtest/gtest.h>

#include "calendar/layout.h"
#include "ce/ce.h"

namespace {

struct MemoryDc {
  HDC dc = CreateCompatibleDC(nullptr);
  ~MemoryDc() { DeleteDC(dc); }
};

TEST(RuntimeDecode, LoadBitmapGivesTheGeneratedSize) {
  HBITMAP bg = LoadBitmap(nullptr, MAKEINTRESOURCE(calendar::IDB_CALENDAR_BG));
  ASSERT_NE(bg, nullptr);
  BITMAP info{};
  // GetObject returns 0 on failure, so the sizes are compared only once info has been filled.
  ASSERT_NE(GetObject(bg, sizeof info, &info), 0);
  EXPECT_EQ(info.bmWidth, 480);
  EXPECT_EQ(info.bmHeight, 272);
  DeleteObject(bg);
}

TEST(RuntimeDecode, DayCellCornersCarryTheExactKeyColour) {
  for (const auto& style : {calendar::kWeekdayStyle, calendar::kSaturdayStyle, calendar::kTodayStyle}) {
    // One picture per style is tried, the one at base + 17, and only its top-left pixel is
    // compared.
    HBITMAP cell = LoadBitmap(nullptr, MAKEINTRESOURCE(style.base + 17));
    ASSERT_NE(cell, nullptr) << style.base + 17;
    MemoryDc mem;
    HGDIOBJ old = SelectObject(mem.dc, cell);
    EXPECT_EQ(GetPixel(mem.dc, 0, 0), RGB(style.key.r, style.key.g, style.key.b)) << style.base + 17;
    // The cell is taken out of the device context first, since GDI does not delete a bitmap that
    // is still selected.
    SelectObject(mem.dc, old);
    DeleteObject(cell);
  }
}

}  // namespace
