// Runs against a resource table of its own, as a program built with resources does.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ce/ce.h"
#include "gdi_bmp_builder.h"

namespace {

// The corners differ, so a flipped or shifted picture is noticed: the top row ends in blue, the
// middle row is black and the bottom row ends in red. The file has 54 bytes of headers, 12 of
// palette and three rows of 8 bytes.
const std::vector<uint8_t> kBackground = gdi_test::buildBmp(
    {6, 3, 8, 0, {0x000000, 0xFF0000, 0x0000FF}, {}, {1, 1, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 1}});
const std::vector<uint8_t> kIcon = gdi_test::buildBmp({2, 2, 24, 0, {}, {}, {0xFFFFFF, 0, 0, 0xFFFFFF}});
// 60 bytes end inside the palette, 6 bytes after the headers. It copies from kBackground, which
// must therefore be defined above it.
const std::vector<uint8_t> kBroken(kBackground.begin(), kBackground.begin() + 60);
const char kTitle[] = "Radio \xE2\x80\x93 FM";  // "Radio – FM", the dash takes three bytes
const BYTE kWave[] = {'R', 'I', 'F', 'F', 1, 2, 3};

// The entries point at the arrays above and do not own them, so those must live as long as the
// table. Numbered entries leave both names null; the named one has id 0 and is found by its name
// and type. The size of the string counts its terminating NUL.
const CeResourceEntry kEntries[] = {
    {CE_RES_BITMAP, 101, nullptr, nullptr, kBackground.data(), DWORD(kBackground.size())},
    {CE_RES_BITMAP, 102, nullptr, nullptr, kBroken.data(), DWORD(kBroken.size())},
    {CE_RES_ICON, 128, nullptr, nullptr, kIcon.data(), DWORD(kIcon.size())},
    {CE_RES_STRING, 7, nullptr, nullptr, reinterpret_cast<const BYTE*>(kTitle), DWORD(sizeof kTitle)},
    {CE_RES_NAMED, 0, "CLICK.WAV", "WAVE", kWave, DWORD(sizeof kWave)},
};

}  // namespace

// Stands outside the unnamed namespaces, as a name inside one could not be linked to from other
// translation units.
const CeResourceTable ce_program_resources{kEntries, DWORD(std::size(kEntries))};

namespace {

TEST(Resources, LoadBitmapDecodesAndReportsEightBits) {
  HBITMAP bm = LoadBitmap(nullptr, MAKEINTRESOURCE(101));
  ASSERT_NE(bm, nullptr);
  BITMAP info{};
  ASSERT_EQ(GetObject(bm, sizeof info, &info), int(sizeof info));
  EXPECT_EQ(info.bmWidth, 6);
  EXPECT_EQ(info.bmHeight, 3);
  // The object reports the depth of the resource, although it is drawn as 32-bit.
  EXPECT_EQ(info.bmBitsPixel, 8);
  // Six bytes for six pixels, not the padded 8 of a row in the file.
  EXPECT_EQ(info.bmWidthBytes, 6);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 5, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 0, 0));
  // The samples of the last row are 2, 2, 2, 2, 2, 1, so its right end is red; rows read upside
  // down would give blue here.
  EXPECT_EQ(GetPixel(dc, 5, 2), RGB(255, 0, 0));
  // Drawn as 32-bit: it copies into a compatible bitmap unchanged.
  HDC back = CreateCompatibleDC(dc);
  HBITMAP buffer = CreateCompatibleBitmap(dc, 6, 3);
  HGDIOBJ oldBuffer = SelectObject(back, buffer);
  ASSERT_TRUE(BitBlt(back, 0, 0, info.bmWidth, info.bmHeight, dc, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(back, 5, 2), RGB(255, 0, 0));
  // The old bitmap goes back in first, because a GDI object should not be deleted while it is
  // selected into a device context.
  SelectObject(back, oldBuffer);
  DeleteObject(buffer);
  DeleteDC(back);
  SelectObject(dc, old);
  DeleteObject(bm);
  DeleteDC(dc);
}

TEST(Resources, MissingOrBrokenBitmapsFailCleanly) {
  SetLastError(0);
  EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(999)), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
  // This id exists but its data is cut short, so the error differs from that of an unknown id.
  EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(102)), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
  EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(128)), nullptr);  // an icon, not a bitmap
}

// Selects the bitmap into a device context of its own, so the bitmap must not be selected anywhere
// else at the time. Both are released again, and the caller keeps ownership of the bitmap.
COLORREF pixelOf(HBITMAP bm, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  const COLORREF c = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}

// Loads of one picture never share pixels: drawing into one leaves the others as loaded.
TEST(Resources, EveryLoadIsAnObjectOfItsOwn) {
  HBITMAP drawnInto = LoadBitmap(nullptr, MAKEINTRESOURCE(101));
  HBITMAP other = LoadBitmap(nullptr, MAKEINTRESOURCE(101));
  ASSERT_NE(drawnInto, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(drawnInto, other);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, drawnInto);
  RECT all{0, 0, 6, 3};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // The bitmap must leave this context before pixelOf() can select it into another.
  SelectObject(dc, old);
  DeleteDC(dc);
  EXPECT_EQ(pixelOf(drawnInto, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(pixelOf(other, 0, 0), RGB(255, 0, 0));
  EXPECT_TRUE(DeleteObject(drawnInto));
  // Loaded after the first one was painted white and deleted, it must still show the resource's
  // own colours.
  HBITMAP later = LoadBitmap(nullptr, MAKEINTRESOURCE(101));
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(pixelOf(later, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(pixelOf(later, 5, 2), RGB(255, 0, 0));
  EXPECT_EQ(pixelOf(other, 5, 0), RGB(0, 0, 255)) << "deleting one load leaves the others whole";
  EXPECT_TRUE(DeleteObject(other));
  EXPECT_TRUE(DeleteObject(later));
  // A second delete of the same handle has to be reported as a failure.
  EXPECT_FALSE(DeleteObject(later));
}

TEST(Resources, LoadIconGivesADrawableBitmap) {
  HICON icon = LoadIcon(nullptr, MAKEINTRESOURCE(128));
  ASSERT_NE(icon, nullptr);
  BITMAP info{};
  // The icon handle is accepted where a bitmap is expected, and reports the 24 bits of its
  // resource.
  ASSERT_EQ(GetObject(icon, sizeof info, &info), int(sizeof info));
  EXPECT_EQ(info.bmBitsPixel, 24);
  EXPECT_TRUE(DeleteObject(icon));
  EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(129)), nullptr);
}

TEST(Resources, LoadStringTruncatesOnCharacterBoundaries) {
  char buf[64];
  // The result counts bytes without the terminating NUL: 6 for "Radio ", 3 for the dash and 3 for
  // " FM", 12 in all.
  EXPECT_EQ(LoadString(nullptr, 7, buf, sizeof buf), int(strlen(kTitle)));
  EXPECT_STREQ(buf, kTitle);
  // Room for "Radio " and two bytes of the dash: the dash is left out whole.
  char small[9];
  EXPECT_EQ(LoadString(nullptr, 7, small, sizeof small), 6);
  EXPECT_STREQ(small, "Radio ");
  char one[1] = {'x'};
  // A buffer of one byte has room for the terminator only, so the 'x' must be overwritten.
  EXPECT_EQ(LoadString(nullptr, 7, one, 1), 0);
  EXPECT_EQ(one[0], '\0');
  const char* direct = nullptr;
  // With size 0 the buffer argument is taken as the address of a pointer, which receives the
  // resource's own text instead of a copy.
  EXPECT_EQ(LoadString(nullptr, 7, reinterpret_cast<LPTSTR>(&direct), 0), int(strlen(kTitle)));
  EXPECT_EQ(direct, kTitle);
  EXPECT_EQ(LoadString(nullptr, 8, buf, sizeof buf), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
}

TEST(Resources, NamedDataByTypeAndName) {
  // Both the name and the type are matched ignoring case.
  HRSRC res = FindResource(nullptr, "click.wav", "wave");
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(SizeofResource(nullptr, res), DWORD(sizeof kWave));
  const void* data = LockResource(LoadResource(nullptr, res));
  // The data is the table's own array, not a copy, so the caller has nothing to free.
  EXPECT_EQ(data, static_cast<const void*>(kWave));
  // Name and type must both match: here the name exists under another type, and below the type
  // exists without the name.
  EXPECT_EQ(FindResource(nullptr, "CLICK.WAV", "MIDI"), nullptr);
  EXPECT_EQ(FindResource(nullptr, "BEEP.WAV", "WAVE"), nullptr);
  // Numeric names, plain or "#id", through the standard types.
  EXPECT_NE(FindResource(nullptr, MAKEINTRESOURCE(101), RT_BITMAP), nullptr);
  EXPECT_NE(FindResource(nullptr, "#101", RT_BITMAP), nullptr);
  // Characters after the number make the whole name invalid, instead of being ignored so that 101
  // is found.
  EXPECT_EQ(CeFindResource(CE_RES_BITMAP, "#101x"), nullptr);
  // Handles that are not from the table are refused, not followed.
  int junk = 0;
  // The address of a local variable stands for a foreign handle; a size of 0 shows that it was not
  // taken for an entry.
  EXPECT_EQ(SizeofResource(nullptr, reinterpret_cast<HRSRC>(&junk)), 0u);
  EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);
}

}  // namespace
