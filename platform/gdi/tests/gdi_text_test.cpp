/*
 * Tests text from font lookup to finished pixels. Layout functions are called directly with a
 * made-up width callback, so their results need no font. The drawing tests select a 20 pixel font
 * into a DC over a pixel vector, draw white on black and judge the result by the bounding box and
 * number of lit pixels. Since glyph shapes depend on the installed fonts, ink positions are
 * checked with tolerances, while cell heights and measured widths are compared exactly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ce/ce.h"
#include "font_resolver.h"
#include "gdi/surface_dc.h"
#include "text_layout.h"

namespace {

using ce::gdi::decodeUtf8;
using ce::gdi::layoutLines;
using ce::gdi::stripPrefixes;

// A requested face and weight, and the name without extension of the font file it must lead to.
struct FontCase {
  const char* face;
  int weight;
  const char* fileStem;
};

class FontMapping : public ::testing::TestWithParam<FontCase> {};

// Looks at the real file system, so it passes only where the Liberation and DejaVu fonts of the
// table are installed.
TEST_P(FontMapping, ResolvesToAnInstalledFile) {
  const FontCase& c = GetParam();
  ce::gdi::FontFile f = ce::gdi::resolveFontFile(c.face, c.weight, false);
  ASSERT_FALSE(f.path.empty());
  EXPECT_TRUE(std::filesystem::is_regular_file(f.path)) << f.path;
  EXPECT_EQ(std::filesystem::path(f.path).stem().string(), c.fileStem) << c.face;
  // The chosen files already have the wanted weight, so no artificial bolding may be asked for.
  EXPECT_FALSE(f.embolden);
}

// The rows show that face names match without regard to case, that "Arial Black" uses the DejaVu
// bold file, and that "System" gets a bold file even at normal weight.
INSTANTIATE_TEST_SUITE_P(Table, FontMapping,
                         ::testing::Values(FontCase{"Arial", FW_NORMAL, "LiberationSans-Regular"},
                                           FontCase{"arial", FW_BOLD, "LiberationSans-Bold"},
                                           FontCase{"Times New Roman", FW_BOLD, "LiberationSerif-Bold"},
                                           FontCase{"Times New Roman", FW_NORMAL, "LiberationSerif-Regular"},
                                           FontCase{"Arial Black", FW_BOLD, "DejaVuSans-Bold"},
                                           FontCase{"System", FW_NORMAL, "LiberationSans-Bold"}));

TEST(TextLayout, Prefixes) {
  struct Case {
    const char* in;
    const char* out;
  };
  // "&&&&" is two pairs and so gives two ampersands, while the lone one at the end of "end&" has
  // nothing to mark and disappears.
  for (Case c : {Case{"A&&B", "A&B"}, Case{"&Save", "Save"}, Case{"a&&&b", "a&b"}, Case{"&&&&", "&&"},
                 Case{"end&", "end"}, Case{"plain", "plain"}})
    EXPECT_EQ(stripPrefixes(decodeUtf8(c.in)), decodeUtf8(c.out)) << c.in;
}

TEST(TextLayout, Utf8DecodingReplacesMalformedBytes) {
  EXPECT_EQ(decodeUtf8("\xC3\xA9t\xC3\xA9"), U"\u00E9t\u00E9");
  EXPECT_EQ(decodeUtf8("\xE2\x82\xAC"), U"\u20AC");
  EXPECT_EQ(decodeUtf8("\xF0\x9F\x93\xBB"), U"\U0001F4FB");
  EXPECT_EQ(decodeUtf8("a\xC3"), U"a\uFFFD");                    // cut sequence
  // C0 AF would decode to 0x2F, which fits in one byte, so it is rejected. AF is then tried alone
  // and fails as a stray continuation byte, which makes two replacements.
  EXPECT_EQ(decodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD");            // overlong
  // The three bytes build 0xD800, a surrogate. Each byte is then replaced separately.
  EXPECT_EQ(decodeUtf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");  // surrogate
}

TEST(TextLayout, LinesAndWordBreaks) {
  // Every character is 10 wide, so the widths below can be checked by counting.
  auto width = [](std::u32string_view s) { return int(s.size()) * 10; };
  using Lines = std::vector<std::u32string>;
  EXPECT_EQ(layoutLines(U"a\nb\r\nc\rd", 0, 100, width), (Lines{U"a", U"b", U"c", U"d"}));
  EXPECT_EQ(layoutLines(U"a\nb", DT_SINGLELINE, 100, width), (Lines{U"ab"}));
  // "one two" is 70 and fits in 75; with " three" it would be 130, so the line breaks there and
  // the space is dropped.
  EXPECT_EQ(layoutLines(U"one two three", DT_WORDBREAK, 75, width), (Lines{U"one two", U"three"}));
  EXPECT_EQ(layoutLines(U"one two three", DT_WORDBREAK, 40, width), (Lines{U"one", U"two", U"three"}));
  // The first word is 120 wide in a box of 30 but is neither split nor preceded by an empty line.
  EXPECT_EQ(layoutLines(U"enormousword x", DT_WORDBREAK, 30, width), (Lines{U"enormousword", U"x"}));
  // The empty line in the middle is kept, while the final break adds none.
  EXPECT_EQ(layoutLines(U"top\n\nbottom\n", 0, 100, width), (Lines{U"top", U"", U"bottom"}));
}

// A black 120 x 40 window surface with white text.
struct TextFixture : ::testing::Test {
  static constexpr int W = 120, H = 40;
  std::vector<uint32_t> pixels = std::vector<uint32_t>(W * H, 0u);
  HDC dc = nullptr;
  HFONT font = nullptr;
  HGDIOBJ oldFont = nullptr;

  void SetUp() override {
    dc = ce::gdi::createSurfaceDC({pixels.data(), W, H, W}, RECT{0, 0, W, H}, POINT{0, 0});
    // A positive height asks for a cell of 20 pixels, the line height that the tests below count
    // on.
    font = CreateFont(20, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial Black");
    oldFont = SelectObject(dc, font);
    SetTextColor(dc, RGB(255, 255, 255));
    // Without a background fill, every lit pixel belongs to a glyph, which ink and inkCount depend
    // on.
    SetBkMode(dc, TRANSPARENT);
  }
  void TearDown() override {
    // The font must be out of the DC before it is deleted, and the DC must still exist for that.
    SelectObject(dc, oldFont);
    DeleteObject(font);
    ce::gdi::destroySurfaceDC(dc);
  }
  // Resets the pixels but not the DC, so colours, font and modes carry over to the next drawing.
  void clear() { std::fill(pixels.begin(), pixels.end(), 0u); }
  // Bounding box of every pixel that is not black.
  RECT ink() const {
    // Starts inside out so that the first lit pixel sets all four edges. With no ink it stays {W,
    // H, 0, 0}, which has right before left.
    RECT r{W, H, 0, 0};
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (pixels[y * W + x])
          r = RECT{std::min<LONG>(r.left, x), std::min<LONG>(r.top, y), std::max<LONG>(r.right, x + 1),
                   std::max<LONG>(r.bottom, y + 1)};
    return r;
  }
  int inkCount() const {
    int n = 0;
    for (auto p : pixels) n += p != 0;
    return n;
  }
};

TEST_F(TextFixture, HorizontalAlignmentInsideTheBox) {
  RECT box{10, 5, 110, 35};
  DrawText(dc, "MW", -1, &box, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  RECT left = ink();
  clear();
  DrawText(dc, "MW", -1, &box, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  RECT centre = ink();
  clear();
  DrawText(dc, "MW", -1, &box, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  RECT right = ink();
  // Ink need not touch the edge of the box, because a glyph can have blank space at its sides;
  // hence a few pixels of leeway.
  EXPECT_GE(left.left, 10);
  EXPECT_LE(left.left, 13);
  EXPECT_LE(right.right, 110);
  EXPECT_GE(right.right, 106);
  // The box runs from 10 to 110, so its centre is 60.
  EXPECT_NEAR((centre.left + centre.right) / 2.0, 60.0, 2.0);
  EXPECT_EQ(left.right - left.left, right.right - right.left);
  // Vertically centred: ink centre near the box centre.
  EXPECT_NEAR((centre.top + centre.bottom) / 2.0, 20.0, 3.0);
}

TEST_F(TextFixture, VerticalPlacementOnOneLine) {
  RECT box{0, 0, W, H};
  int topOffset = DrawText(dc, "Hg", -1, &box, DT_SINGLELINE | DT_TOP);
  RECT top = ink();
  clear();
  int bottomOffset = DrawText(dc, "Hg", -1, &box, DT_SINGLELINE | DT_BOTTOM);
  RECT bottom = ink();
  EXPECT_EQ(topOffset, 20);  // a positive height is the whole cell
  // A 20 high line at the bottom of the 40 high box starts at 20 and ends at 40. The return value
  // is that end, measured from the top of the box.
  EXPECT_EQ(bottomOffset, H);
  // The same glyphs are drawn both times, so their ink must move by exactly the 20 spare pixels.
  EXPECT_EQ(bottom.top - top.top, H - 20);
}

TEST_F(TextFixture, NothingIsDrawnOutsideTheBox) {
  RECT box{30, 10, 60, 30};
  // Ten wide letters overflow the 30 pixel box on both sides when centred, so the clip has to cut
  // left and right.
  DrawText(dc, "WWWWWWWWWW", -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  RECT r = ink();
  EXPECT_GE(r.left, 30);
  EXPECT_LE(r.right, 60);
  EXPECT_GE(r.top, 10);
  EXPECT_LE(r.bottom, 30);
  // Makes sure that the bounds above are not met merely because almost nothing was drawn.
  EXPECT_GT(inkCount(), 100);
}

TEST_F(TextFixture, DoubleAmpersandDrawsOneAmpersand) {
  auto calcWidth = [&](const char* text, UINT extra) {
    RECT r{0, 0, 1000, 100};
    DrawText(dc, text, -1, &r, DT_SINGLELINE | DT_CALCRECT | extra);
    // The left edge is 0, so the right edge set by DT_CALCRECT is the text width.
    return r.right;
  };
  auto extent = [&](const char* text) {
    SIZE s{};
    // This call does no prefix handling, so it gives the width of the characters exactly as
    // written and serves as the reference for calcWidth.
    GetTextExtentPoint32(dc, text, int(strlen(text)), &s);
    return s.cx;
  };
  EXPECT_EQ(calcWidth("A&&B", 0), extent("A&B"));
  EXPECT_EQ(calcWidth("A&B", 0), extent("AB"));
  EXPECT_EQ(calcWidth("A&&B", DT_NOPREFIX), extent("A&&B"));
  // The drawn ink matches the measured one.
  RECT box{0, 0, W, H};
  DrawText(dc, "&&", -1, &box, DT_SINGLELINE);
  int one = inkCount();
  clear();
  DrawText(dc, "&", -1, &box, DT_SINGLELINE | DT_NOPREFIX);
  // "&&" with prefixes and "&" without them must light the same number of pixels.
  EXPECT_EQ(inkCount(), one);
  EXPECT_GT(one, 0);
}

TEST_F(TextFixture, MultiLineTextStacksLines) {
  TEXTMETRIC tm{};
  ASSERT_TRUE(GetTextMetrics(dc, &tm));
  RECT r{0, 0, W, H};
  EXPECT_EQ(DrawText(dc, "A\nB", -1, &r, DT_CALCRECT), 2 * tm.tmHeight);
  EXPECT_EQ(r.bottom, 2 * tm.tmHeight);
  r = RECT{0, 0, W, H};
  // DT_SINGLELINE drops the break and joins the letters, so the height is one line.
  EXPECT_EQ(DrawText(dc, "A\nB", -1, &r, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
  r = RECT{0, 0, 1, H};
  // One pixel is too narrow for two words together, so each gets its own line.
  EXPECT_EQ(DrawText(dc, "one two", -1, &r, DT_CALCRECT | DT_WORDBREAK), 2 * tm.tmHeight);
  EXPECT_GT(r.right, 1);  // widened to the longest word
  // Drawn: ink in both line bands.
  r = RECT{0, 0, W, 2 * tm.tmHeight};
  DrawText(dc, "I\nI", -1, &r, DT_LEFT);
  int firstBand = 0, secondBand = 0;
  // Splits the lit pixels at the first line's bottom edge; ink in both halves shows that the
  // second line was moved down and not drawn over the first.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (pixels[y * W + x]) (y < tm.tmHeight ? firstBand : secondBand)++;
  EXPECT_GT(firstBand, 0);
  EXPECT_GT(secondBand, 0);
}

TEST_F(TextFixture, HeightsFollowWin32Sign) {
  TEXTMETRIC cell{}, em{};
  GetTextMetrics(dc, &cell);
  EXPECT_EQ(cell.tmHeight, 20);
  EXPECT_EQ(cell.tmAscent + cell.tmDescent, 20);
  // A negative height sets the em size instead of the cell. The cell is then taller than 20, and
  // the excess is the internal leading.
  HFONT byEm = CreateFont(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial Black");
  SelectObject(dc, byEm);
  GetTextMetrics(dc, &em);
  EXPECT_GT(em.tmHeight, 20);
  EXPECT_EQ(em.tmInternalLeading, em.tmHeight - 20);
  SelectObject(dc, font);
  DeleteObject(byEm);
}

TEST_F(TextFixture, GlyphsAreAntiAliasedAndBoldIsHeavier) {
  RECT box{0, 0, W, H};
  HFONT normal = CreateFont(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  HFONT bold = CreateFont(20, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  SelectObject(dc, normal);
  DrawText(dc, "Radio", -1, &box, DT_SINGLELINE);
  int normalInk = inkCount();
  bool grey = false;
  // A pixel that is neither black nor full white must come from partial coverage blended with the
  // background.
  for (auto p : pixels) grey |= p != 0 && p != 0x00FFFFFFu;
  EXPECT_TRUE(grey);
  clear();
  SelectObject(dc, bold);
  DrawText(dc, "Radio", -1, &box, DT_SINGLELINE);
  EXPECT_GT(inkCount(), normalInk);
  SelectObject(dc, font);
  DeleteObject(normal);
  DeleteObject(bold);
}

TEST_F(TextFixture, OpaqueModeFillsTheTextCell) {
  RECT box{0, 0, W, H};
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(0, 0, 255));
  SetTextColor(dc, RGB(255, 0, 0));
  DrawText(dc, "ii", -1, &box, DT_SINGLELINE);
  SIZE s{};
  GetTextExtentPoint32(dc, "ii", 2, &s);
  // The far corners of the cell must be pure background, so this relies on "ii" leaving them free
  // of ink. The two checks after them are the first pixels outside, one to the right and one
  // below, and must stay black.
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, s.cx - 1, s.cy - 1), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, s.cx, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 0, s.cy), RGB(0, 0, 0));
}

TEST_F(TextFixture, ExtTextOutOpaqueRectangleAndClip) {
  SetBkColor(dc, RGB(0, 255, 0));
  RECT r{5, 5, 25, 25};
  // ETO_OPAQUE fills the rectangle even though the background mode is transparent. The four
  // letters are meant to run past its 20 pixels, and the clip must stop them at 25.
  ASSERT_TRUE(ExtTextOut(dc, 5, 5, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWW", 4, nullptr));
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 255, 0));
  // The green fill counts as ink too, so the box covers the fill and the text together.
  RECT i = ink();
  EXPECT_GE(i.left, 5);
  EXPECT_LE(i.right, 25);
  EXPECT_LE(i.bottom, 25);
}

TEST_F(TextFixture, BadArgumentsFailCleanly) {
  RECT box{0, 0, W, H};
  EXPECT_EQ(DrawText(dc, nullptr, 3, &box, 0), 0);
  EXPECT_EQ(DrawText(dc, "x", -1, nullptr, 0), 0);
  // A null DC gives 0 as well, with the error of an invalid handle and not of a bad parameter.
  EXPECT_EQ(DrawText(nullptr, "x", -1, &box, 0), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
  // Bytes that are not UTF-8 do not make the call fail: they are drawn as replacement characters
  // on a line of normal height.
  EXPECT_EQ(DrawText(dc, "\xFF\xFE", -1, &box, DT_SINGLELINE), 20);
  HFONT unknown = CreateFont(12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "No Such Face");
  SelectObject(dc, unknown);
  // An unknown face falls back to some usable font, so text still gets a height.
  EXPECT_GT(DrawText(dc, "fallback", -1, &box, DT_SINGLELINE), 0);
  SelectObject(dc, font);
  DeleteObject(unknown);
  LOGFONT lf{};
  ASSERT_EQ(GetObject(font, sizeof lf, &lf), int(sizeof lf));
  // The font reports the face name it was created with, not that of the file standing in for it.
  EXPECT_STREQ(lf.lfFaceName, "Arial Black");
  EXPECT_EQ(lf.lfHeight, 20);
}

}  // namespace
