/*
 * Tests the drawing calls by their effect on pixels held in memory: blits, raster operations,
 * shapes, object handles and rectangle helpers. The surface tests wrap a small pixel vector in a
 * DC, draw through the public calls and then read the result back either raw or with GetPixel. Raw
 * pixels hold red in the high colour byte and COLORREF holds it in the low one, so the two kinds
 * of expectation are written differently. The handle tests use memory DCs and check which object
 * comes back from each selection and what deletion does.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ce/ce.h"
#include "gdi/surface_dc.h"

namespace {

// As COLORREF values these have red in the low byte: kRed is 0x000000FF here but 0x00FF0000 as a
// raw surface pixel.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// A memory DC with its own bitmap, filled with one colour.
struct MemoryPicture {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  MemoryPicture(HDC compatible, int w, int h, COLORREF fill) {
    dc = CreateCompatibleDC(compatible);
    // Asks for a bitmap compatible with a new memory DC, whose own bitmap has one bit per pixel.
    // The tests rely on getting 32-bit pixels all the same.
    bitmap = CreateCompatibleBitmap(dc, w, h);
    old = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(fill);
    RECT r{0, 0, w, h};
    FillRect(dc, &r, brush);
    // The brush was passed to FillRect and never selected, so it can go at once.
    DeleteObject(brush);
  }
  // Puts the old bitmap back first, so that the picture's own bitmap is no longer selected when it
  // is deleted.
  ~MemoryPicture() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
};

// A 16 x 8 surface like a window's, drawn through a surface DC.
struct SurfaceFixture : ::testing::Test {
  static constexpr int W = 16, H = 8;
  std::vector<uint32_t> pixels = std::vector<uint32_t>(W * H, 0x00000000u);
  HDC dc = nullptr;
  // The surface is given as pixels, width, height and stride, the stride counted in pixels. The DC
  // draws straight into the vector, so the vector must not be resized while the DC exists.
  void SetUp() override { dc = ce::gdi::createSurfaceDC({pixels.data(), W, H, W}, RECT{0, 0, W, H}, POINT{0, 0}); }
  void TearDown() override { ce::gdi::destroySurfaceDC(dc); }
  // Reads the raw pixel in surface coordinates, without the DC's origin, clip or colour
  // conversion. The caller must keep x and y in range.
  uint32_t at(int x, int y) const { return pixels[y * W + x]; }
  // Counts over the whole surface, so a test can prove that nothing was drawn beyond the pixels it
  // checks one by one.
  int countOf(uint32_t p) const {
    int n = 0;
    for (auto v : pixels) n += v == p;
    return n;
  }
};

TEST_F(SurfaceFixture, SurfaceStoresRgbAndColorRefIsBgr) {
  SetPixel(dc, 1, 1, RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(at(1, 1), 0x00123456u);
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0x12, 0x34, 0x56));
  // Column W is the first one outside, and reading there gives the invalid colour, not a
  // neighbouring pixel.
  EXPECT_EQ(GetPixel(dc, W, 0), 0xFFFFFFFFu);
}

// One blit from a 6 x 4 source: the destination rectangle, the source offset and the area that
// should change. An empty expected rectangle means that no pixel may change.
struct BlitCase {
  const char* name;
  int x, y, w, h, sx, sy;
  RECT expected;  // destination pixels turned red; everything else stays black
};

class BitBltClipping : public SurfaceFixture, public ::testing::WithParamInterface<BlitCase> {};

TEST_P(BitBltClipping, WritesExactlyTheOverlap) {
  const BlitCase& c = GetParam();
  MemoryPicture src(dc, 6, 4, kRed);
  // The call must succeed even for the rows where nothing overlaps; clipping everything away is
  // not an error.
  ASSERT_TRUE(BitBlt(dc, c.x, c.y, c.w, c.h, src.dc, c.sx, c.sy, SRCCOPY));
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      POINT p{x, y};
      uint32_t want = PtInRect(&c.expected, p) ? 0x00FF0000u : 0u;
      ASSERT_EQ(at(x, y), want) << c.name << " at " << x << "," << y;
    }
  // The damage must fit the written pixels exactly, neither missing some nor covering the
  // unclipped request.
  RECT damage = ce::gdi::surfaceDamage(dc);
  if (IsRectEmpty(&c.expected))
    EXPECT_TRUE(IsRectEmpty(&damage));
  else
    EXPECT_TRUE(EqualRect(&damage, &c.expected)) << c.name;
}

// In "negative source" the offset (-2, -1) has no source pixels for the first two columns and
// first row, so drawing starts at (6, 5). The right edge is 4 + 6 = 10, and the surface ends the
// rows at 8. In "source offset past its end", 6 - 4 columns and 4 - 2 rows remain, giving a 2 x 2
// result.
INSTANTIATE_TEST_SUITE_P(Table, BitBltClipping,
                         ::testing::Values(BlitCase{"whole", 2, 1, 6, 4, 0, 0, {2, 1, 8, 5}},
                                           BlitCase{"partial width", 2, 1, 3, 4, 0, 0, {2, 1, 5, 5}},
                                           BlitCase{"zero width", 2, 1, 0, 4, 0, 0, {0, 0, 0, 0}},
                                           BlitCase{"negative destination", -2, -1, 6, 4, 0, 0, {0, 0, 4, 3}},
                                           BlitCase{"past right and bottom", 13, 6, 6, 4, 0, 0, {13, 6, 16, 8}},
                                           BlitCase{"request wider than source", 0, 0, 10, 10, 0, 0, {0, 0, 6, 4}},
                                           BlitCase{"negative source", 4, 4, 6, 4, -2, -1, {6, 5, 10, 8}},
                                           BlitCase{"source offset past its end", 0, 0, 6, 4, 4, 2, {0, 0, 2, 2}},
                                           BlitCase{"entirely outside", 20, 0, 6, 4, 0, 0, {0, 0, 0, 0}},
                                           BlitCase{"source entirely outside", 0, 0, 6, 4, 6, 0, {0, 0, 0, 0}}),
                         [](const auto& info) {
                           // GoogleTest accepts just letters, digits and underscores in these
                           // names, so "zero width" becomes "zero_width". Names that differ only
                           // in punctuation would collide.
                           std::string n = info.param.name;
                           for (auto& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST_F(SurfaceFixture, ClipAndOriginOfSurfaceDcApply) {
  // A child-window style DC: logical (0, 0) at (4, 2), drawing limited to 4..12 x 2..6.
  HDC child = ce::gdi::createSurfaceDC({pixels.data(), W, H, W}, RECT{4, 2, 12, 6}, POINT{4, 2});
  ASSERT_NE(child, nullptr);
  MemoryPicture src(child, 20, 20, kBlue);
  // The 20 x 20 source lands on surface columns -6 to 14 and rows -8 to 12. That covers the whole
  // clip, so the clip alone decides the 8 x 4 result.
  ASSERT_TRUE(BitBlt(child, -10, -10, 40, 40, src.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(countOf(0x000000FFu), 8 * 4);
  EXPECT_EQ(at(4, 2), 0x000000FFu);
  // The last pixel inside the clip; the next check, one column on, must still be black.
  EXPECT_EQ(at(11, 5), 0x000000FFu);
  EXPECT_EQ(at(12, 5), 0u);
  // Taking the damage returns it and resets it, which the second query confirms; surfaceDamage
  // just reads it.
  RECT damage = ce::gdi::takeSurfaceDamage(child);
  RECT want{4, 2, 12, 6};
  EXPECT_TRUE(EqualRect(&damage, &want));
  damage = ce::gdi::surfaceDamage(child);
  EXPECT_TRUE(IsRectEmpty(&damage));
  // Logical (0, 0) is surface (4, 2), so reading goes through the origin as drawing does.
  EXPECT_EQ(GetPixel(child, 0, 0), kBlue);
  EXPECT_TRUE(ce::gdi::destroySurfaceDC(child));
  // The handle is dead after the first call, and destroying it again must fail.
  EXPECT_FALSE(ce::gdi::destroySurfaceDC(child));
}

TEST_F(SurfaceFixture, OverlappingCopyWithinOneBitmapReadsTheOldPicture) {
  MemoryPicture pic(dc, 8, 1, RGB(0, 0, 0));
  for (int x = 0; x < 8; ++x) SetPixel(pic.dc, x, 0, RGB(x, 0, 0));
  // Source and destination overlap, shifted by one. A plain left-to-right copy would read pixels
  // it had just written and spread pixel 0 over the row.
  ASSERT_TRUE(BitBlt(pic.dc, 1, 0, 7, 1, pic.dc, 0, 0, SRCCOPY));
  for (int x = 1; x < 8; ++x) EXPECT_EQ(GetPixel(pic.dc, x, 0), RGB(x - 1, 0, 0)) << x;
}

TEST_F(SurfaceFixture, TransparentBltSkipsOnlyTheExactKey) {
  MemoryPicture src(dc, 4, 1, kRed);
  SetPixel(src.dc, 1, 0, RGB(255, 0, 255));  // the key
  SetPixel(src.dc, 2, 0, RGB(254, 0, 255));  // one step off the key: drawn
  HBRUSH green = CreateSolidBrush(kGreen);
  RECT all{0, 0, W, H};
  // A green background makes a skipped pixel look different from both the key colour and the
  // untouched black surface.
  FillRect(dc, &all, green);
  DeleteObject(green);
  ASSERT_TRUE(TransparentBlt(dc, 0, 0, 4, 1, src.dc, 0, 0, 4, 1, RGB(255, 0, 255)));
  EXPECT_EQ(GetPixel(dc, 0, 0), kRed);
  EXPECT_EQ(GetPixel(dc, 1, 0), kGreen);
  EXPECT_EQ(GetPixel(dc, 2, 0), RGB(254, 0, 255));
  EXPECT_EQ(GetPixel(dc, 3, 0), kRed);
}

TEST_F(SurfaceFixture, TransparentBltStretchesWhenSizesDiffer) {
  MemoryPicture src(dc, 2, 1, kRed);
  SetPixel(src.dc, 1, 0, RGB(0, 0, 0));  // key: black
  // Each source column covers four destination columns: 0 to 3 are red and 4 to 7 are the key. Two
  // rows of four give the 8 red pixels counted below.
  ASSERT_TRUE(TransparentBlt(dc, 0, 0, 8, 2, src.dc, 0, 0, 2, 1, RGB(0, 0, 0)));
  EXPECT_EQ(countOf(0x00FF0000u), 4 * 2);
  EXPECT_EQ(GetPixel(dc, 3, 1), kRed);
  EXPECT_EQ(GetPixel(dc, 4, 1), RGB(0, 0, 0));
}

TEST_F(SurfaceFixture, StretchBltNearestDoublesPixels) {
  MemoryPicture src(dc, 2, 2, kRed);
  SetPixel(src.dc, 1, 1, kBlue);
  // Each source pixel becomes a 2 x 2 block, so the blue one at (1, 1) fills columns and rows 2 to
  // 3, four pixels in all.
  ASSERT_TRUE(StretchBlt(dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2, SRCCOPY));
  EXPECT_EQ(GetPixel(dc, 1, 1), kRed);
  EXPECT_EQ(GetPixel(dc, 2, 2), kBlue);
  EXPECT_EQ(GetPixel(dc, 3, 3), kBlue);
  EXPECT_EQ(GetPixel(dc, 3, 1), kRed);
  EXPECT_EQ(countOf(0x000000FFu), 4);
}

TEST_F(SurfaceFixture, RasterOperations) {
  MemoryPicture src(dc, 1, 1, RGB(0x0F, 0xF0, 0x33));
  struct Case {
    DWORD rop;
    COLORREF before, after;
  };
  // The expected values combine source and destination channel by channel. For SRCPAINT the red is
  // 0xF0 | 0x0F = 0xFF, for SRCAND 0xFF & 0x0F = 0x0F and for SRCINVERT 0xFF ^ 0x0F = 0xF0.
  for (Case c : {Case{SRCPAINT, RGB(0xF0, 0x00, 0x11), RGB(0xFF, 0xF0, 0x33)},
                 Case{SRCAND, RGB(0xFF, 0x30, 0x11), RGB(0x0F, 0x30, 0x11)},
                 Case{SRCINVERT, RGB(0xFF, 0xFF, 0x33), RGB(0xF0, 0x0F, 0x00)}}) {
    SetPixel(dc, 0, 0, c.before);
    ASSERT_TRUE(BitBlt(dc, 0, 0, 1, 1, src.dc, 0, 0, c.rop));
    EXPECT_EQ(GetPixel(dc, 0, 0), c.after) << std::hex << c.rop;
  }
  // WHITENESS uses no source, so a null source DC has to be accepted.
  ASSERT_TRUE(BitBlt(dc, 0, 0, 2, 2, nullptr, 0, 0, WHITENESS));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
  // A raster code that is not supported must fail and set the error, not fall back to a plain
  // copy.
  EXPECT_FALSE(BitBlt(dc, 0, 0, 2, 2, src.dc, 0, 0, 0x00123456u));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
}

TEST(GdiObjects, SelectObjectReturnsThePreviousObject) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  HBITMAP a = CreateBitmap(3, 2, 1, 32, nullptr);
  HBITMAP b = CreateBitmap(5, 4, 1, 32, nullptr);
  HGDIOBJ original = SelectObject(dc, a);
  ASSERT_NE(original, nullptr);
  EXPECT_EQ(SelectObject(dc, b), a);
  // Selecting the original bitmap again also frees b from the DC, so both bitmaps can be deleted
  // at the end.
  EXPECT_EQ(SelectObject(dc, original), b);
  HBRUSH brush = CreateSolidBrush(kRed);
  // A new DC starts with the stock white brush, which is therefore the previous object here.
  EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_BRUSH)), brush);
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_FALSE(DeleteObject(brush));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
  // Deleting a stock object reports success but leaves it in place, as the next check shows.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
  EXPECT_NE(GetStockObject(BLACK_BRUSH), nullptr);
  // A DC handle is not an ordinary object: DeleteObject refuses it, SelectObject returns null for
  // it, and DeleteDC is what ends it.
  EXPECT_FALSE(DeleteObject(dc));
  EXPECT_EQ(SelectObject(dc, dc), nullptr);
  DeleteObject(a);
  DeleteObject(b);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(dc));
}

// Each memory DC once made a default bitmap of its own that outlived the DC in the
// object table: one more per picture a program ever drew.
TEST(GdiObjects, MemoryDcsStartWithOneStockBitmap) {
  HDC a = CreateCompatibleDC(nullptr);
  HDC b = CreateCompatibleDC(nullptr);
  HBITMAP first = CreateBitmap(2, 2, 1, 32, nullptr);
  HBITMAP second = CreateBitmap(2, 2, 1, 32, nullptr);
  HGDIOBJ defaultOfA = SelectObject(a, first);
  // Both DCs must hand back the same default bitmap handle, which shows that it is shared and not
  // made for each DC.
  EXPECT_EQ(SelectObject(b, second), defaultOfA);
  EXPECT_TRUE(DeleteDC(b));
  EXPECT_TRUE(DeleteObject(defaultOfA));  // stock: stays
  BITMAP info{};
  ASSERT_EQ(GetObject(defaultOfA, sizeof info, &info), int(sizeof(BITMAP)));
  // The default bitmap is a single monochrome pixel, as in Win32.
  EXPECT_EQ(info.bmWidth, 1);
  EXPECT_EQ(info.bmBitsPixel, 1);
  EXPECT_EQ(SelectObject(a, defaultOfA), first);
  EXPECT_TRUE(DeleteDC(a));
  DeleteObject(first);
  DeleteObject(second);
}

TEST(GdiObjects, DeletingASelectedBitmapKeepsTheDcUsable) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateBitmap(4, 4, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  // The deletion succeeds although the bitmap is selected, and drawing must go on working. The DC
  // therefore has to keep the pixels alive itself until another bitmap is selected.
  EXPECT_TRUE(DeleteObject(bm));
  EXPECT_EQ(SetPixel(dc, 3, 3, kRed), kRed);
  EXPECT_EQ(GetPixel(dc, 3, 3), kRed);
  SelectObject(dc, old);
  EXPECT_TRUE(DeleteDC(dc));
}

TEST(GdiObjects, GetObjectReportsBitmapShape) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateCompatibleBitmap(dc, 7, 3);
  BITMAP info{};
  // With a null buffer the call returns the size needed; with a buffer that is too small, as in
  // the 4 byte case below, it returns 0.
  EXPECT_EQ(GetObject(bm, 0, nullptr), int(sizeof(BITMAP)));
  ASSERT_EQ(GetObject(bm, sizeof info, &info), int(sizeof(BITMAP)));
  EXPECT_EQ(info.bmWidth, 7);
  EXPECT_EQ(info.bmHeight, 3);
  EXPECT_EQ(info.bmBitsPixel, 32);
  EXPECT_EQ(GetObject(bm, 4, &info), 0);
  EXPECT_EQ(CreateCompatibleBitmap(dc, 0, 3), nullptr);
  // The sides multiply to 2^40 pixels, which would wrap to 0 in 32 bits; the request must be
  // refused.
  EXPECT_EQ(CreateCompatibleBitmap(dc, 1 << 20, 1 << 20), nullptr);
  DeleteObject(bm);
  DeleteDC(dc);
}

TEST(GdiObjects, CreateBitmapReadsWordAlignedRows) {
  // 3 x 2 at 24 bits: rows of 9 bytes padded to 10.
  const BYTE bits[] = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0xEE,
                       0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xEE};
  HBITMAP bm = CreateBitmap(3, 2, 1, 24, bits);
  ASSERT_NE(bm, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  // Bytes are stored blue, green, red, so 00 00 FF reads as red. Row 1 starts at byte 10 with 11
  // 22 33; if the 0xEE padding were not skipped, it would show up in these colours.
  EXPECT_EQ(GetPixel(dc, 0, 0), kRed);
  EXPECT_EQ(GetPixel(dc, 1, 0), kGreen);
  EXPECT_EQ(GetPixel(dc, 2, 0), kBlue);
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0x33, 0x22, 0x11));
  EXPECT_EQ(GetPixel(dc, 2, 1), RGB(0x99, 0x88, 0x77));
  SelectObject(dc, old);
  DeleteObject(bm);
  DeleteDC(dc);
}

TEST(GdiObjects, BottomUpDibSectionBitsAreThePixels) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 2;
  info.bmiHeader.biHeight = 2;  // bottom-up: bits start at the last row
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bm, nullptr);
  ASSERT_NE(bits, nullptr);
  // The first word of the bits is the left pixel of the bottom row, hence (0, 1) below. It is
  // written raw, with red in the high colour byte.
  static_cast<uint32_t*>(bits)[0] = 0x00FF0000u;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  EXPECT_EQ(GetPixel(dc, 0, 1), kRed);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
  info.bmiHeader.biBitCount = 24;
  // A 24-bit section is refused, and bits is set to null, so the caller is not left with the
  // earlier pointer.
  EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
  SelectObject(dc, old);
  DeleteObject(bm);
  DeleteDC(dc);
}

TEST_F(SurfaceFixture, ShapesAndLines) {
  HBRUSH red = CreateSolidBrush(kRed);
  HPEN blue = CreatePen(PS_SOLID, 1, kBlue);
  HGDIOBJ oldBrush = SelectObject(dc, red);
  HGDIOBJ oldPen = SelectObject(dc, blue);
  // Right and bottom are exclusive: the outline runs over columns 1 to 4 and rows 1 to 3. The pen
  // draws the border, the brush fills the inside.
  ASSERT_TRUE(Rectangle(dc, 1, 1, 5, 4));
  EXPECT_EQ(GetPixel(dc, 1, 1), kBlue);
  EXPECT_EQ(GetPixel(dc, 4, 3), kBlue);
  EXPECT_EQ(GetPixel(dc, 2, 2), kRed);
  EXPECT_EQ(GetPixel(dc, 5, 4), RGB(0, 0, 0));
  // PATCOPY paints with the brush selected in the DC, so the block comes out red.
  ASSERT_TRUE(PatBlt(dc, 8, 0, 2, 2, PATCOPY));
  EXPECT_EQ(GetPixel(dc, 9, 1), kRed);
  MoveToEx(dc, 10, 5, nullptr);
  ASSERT_TRUE(LineTo(dc, 15, 5));
  EXPECT_EQ(GetPixel(dc, 10, 5), kBlue);
  EXPECT_EQ(GetPixel(dc, 14, 5), kBlue);
  EXPECT_EQ(GetPixel(dc, 15, 5), RGB(0, 0, 0));  // the end point is not drawn
  // The old objects go back in before the brush and pen are deleted.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(red);
  DeleteObject(blue);
}

TEST(Rects, HelpersAreHalfOpen) {
  RECT r;
  SetRect(&r, 10, 10, 20, 20);
  EXPECT_TRUE(PtInRect(&r, POINT{10, 10}));
  EXPECT_FALSE(PtInRect(&r, POINT{20, 15}));
  EXPECT_FALSE(PtInRect(&r, POINT{15, 20}));
  RECT other{20, 10, 30, 20}, out;
  EXPECT_FALSE(IntersectRect(&out, &r, &other));  // touching edges share no pixel
  EXPECT_TRUE(IsRectEmpty(&out));
  other = RECT{15, 5, 30, 12};
  ASSERT_TRUE(IntersectRect(&out, &r, &other));
  // The overlap takes the larger left and top and the smaller right and bottom: 15, 10, 20, 12.
  RECT want{15, 10, 20, 12};
  EXPECT_TRUE(EqualRect(&out, &want));
  RECT empty{};
  // An empty rectangle adds nothing to a union. If it counted as the point (0, 0), the result
  // would stretch to the origin. Code that gathers damage from an empty start relies on this.
  ASSERT_TRUE(UnionRect(&out, &empty, &r));
  EXPECT_TRUE(EqualRect(&out, &r));
  InflateRect(&out, 1, 2);
  // Inflating moves both opposite edges, so the width grows by 2 and the height by 4.
  want = RECT{9, 8, 21, 22};
  EXPECT_TRUE(EqualRect(&out, &want));
  OffsetRect(&out, -9, -8);
  want = RECT{0, 0, 12, 14};
  EXPECT_TRUE(EqualRect(&out, &want));
}

}  // namespace
