/*
 * Shared checks on ce_program_resources, the resource table linked into the test binary. Entries
 * are found by findEntry and bitmaps decoded by readBmp8; the layout checks then compare pixels
 * with the screen tables. Problems are recorded as test failures rather than returned, so a failed
 * ASSERT leaves only the helper it stands in and the calling test carries on.
 */
#include "resource_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace arttest {

// With a name, the id is ignored; without one, only unnamed entries can match. The first match
// wins, and the pointer refers into the table, so callers must not free it.
const CeResourceEntry* findEntry(CeResourceKind kind, int id, const char* name) {
  for (DWORD i = 0; i < ce_program_resources.count; ++i) {
    const CeResourceEntry& e = ce_program_resources.entries[i];
    if (e.kind != kind) continue;
    if (name ? (e.name && std::string(e.name) == name) : (!e.name && e.id == id)) return &e;
  }
  return nullptr;
}

// A missing or malformed bitmap is recorded as a non-fatal failure and a 0 x 0 picture is
// returned.
DecodedBmp bitmap(int id) {
  const CeResourceEntry* e = findEntry(CE_RES_BITMAP, id);
  if (!e) {
    ADD_FAILURE() << "bitmap " << id << " missing";
    return {};
  }
  auto bmp = readBmp8(e->data, e->size);
  if (!bmp) {
    ADD_FAILURE() << "bitmap " << id << " is not a well-formed 8-bit bmp";
    return {};
  }
  return *bmp;
}

std::filesystem::path dataFile(const std::string& program) {
  return std::filesystem::path(ZEL_ART_TEST_DATA) / (program + ".tsv");
}

// Each row holds a kind, an id and, where the kind uses them, a width and height, separated by
// white space. Blank rows and rows starting with # are skipped. The first failed ASSERT ends the
// walk, leaving later rows unchecked.
void expectListedResources(const std::filesystem::path& listFile) {
  std::ifstream in(listFile);
  ASSERT_TRUE(in) << listFile;
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string kind, id, width, height;
    // Absent fields stay empty strings. Bitmap rows need both sizes, as std::stoi throws on an
    // empty one.
    fields >> kind >> id >> width >> height;
    ++rows;
    SCOPED_TRACE(line);
    // Accelerators may be listed by number or by name; a leading digit selects the lookup by id.
    bool numeric = !id.empty() && std::isdigit(static_cast<unsigned char>(id[0]));
    if (kind == "bitmap" || kind == "icon") {
      const CeResourceEntry* e = findEntry(kind == "bitmap" ? CE_RES_BITMAP : CE_RES_ICON, std::stoi(id));
      ASSERT_NE(e, nullptr);
      auto bmp = readBmp8(e->data, e->size);
      ASSERT_TRUE(bmp.has_value());
      EXPECT_EQ(bmp->bitsPerPixel, 8);
      // Icons only have to decode as 8-bit bitmaps; their listed size is not compared.
      if (kind == "bitmap") {
        EXPECT_EQ(bmp->width, std::stoi(width));
        EXPECT_EQ(bmp->height, std::stoi(height));
      }
    } else if (kind == "string") {
      const CeResourceEntry* e = findEntry(CE_RES_STRING, std::stoi(id));
      ASSERT_NE(e, nullptr);
      EXPECT_GT(e->size, 0u);
    } else if (kind == "dialog") {
      const CeResourceEntry* e = findEntry(CE_RES_DIALOG, std::stoi(id));
      ASSERT_NE(e, nullptr);
      std::string text(reinterpret_cast<const char*>(e->data), e->size);
      // The newline makes the whole number match; without it, a listed 48 would be found in
      // width=480.
      EXPECT_NE(text.find("width=" + width + "\n"), std::string::npos) << text;
      EXPECT_NE(text.find("height=" + height + "\n"), std::string::npos) << text;
      EXPECT_NE(text.find("class="), std::string::npos) << text;
    } else if (kind == "accelerator") {
      EXPECT_NE(numeric ? findEntry(CE_RES_ACCELERATOR, std::stoi(id)) : findEntry(CE_RES_ACCELERATOR, 0, id.c_str()),
                nullptr);
    } else if (kind == "wave") {
      const CeResourceEntry* e = findEntry(CE_RES_NAMED, 0, id.c_str());
      ASSERT_NE(e, nullptr);
      ASSERT_NE(e->typeName, nullptr);
      EXPECT_STREQ(e->typeName, "WAVE");
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(e->data), 4), "RIFF");
    } else {
      ADD_FAILURE() << "unknown kind " << kind;
    }
  }
  // A list of nothing but comments would otherwise pass without checking anything.
  EXPECT_GT(rows, 0) << "empty list " << listFile;
}

void expectButtonsDrawn(std::span<const art::ScreenLayout> screens) {
  for (const art::ScreenLayout& screen : screens) {
    DecodedBmp bg = bitmap(screen.background);
    ASSERT_EQ(bg.width, 480) << screen.background;
    ASSERT_EQ(bg.height, 272) << screen.background;
    for (std::size_t i = 0; i < screen.buttons.size(); ++i) {
      const art::Button& b = screen.buttons[i];
      if (b.invisible) continue;
      std::set<std::uint32_t> colours;
      // Clamping to the screen keeps at() within the picture. A button lying wholly outside yields
      // no colours and fails below.
      for (int y = std::max(0, b.rect.top); y < std::min(272, b.rect.bottom); ++y)
        for (int x = std::max(0, b.rect.left); x < std::min(480, b.rect.right); ++x) colours.insert(bg.at(x, y).key());
      // A drawn button has a face, an edge and a label or symbol.
      EXPECT_GE(colours.size(), 3u) << "background " << screen.background << " button " << i;
    }
  }
}

void expectPressedPicturesBlend(std::span<const art::ScreenLayout> screens) {
  std::set<int> seen;
  for (const art::ScreenLayout& screen : screens) {
    DecodedBmp bg = bitmap(screen.background);
    for (const art::Button& b : screen.buttons) {
      // A pressed picture shared by several buttons is compared only at the first one met, across
      // all the screens passed in.
      if (b.pressed == art::kNoPicture || !seen.insert(b.pressed).second) continue;
      DecodedBmp pressed = bitmap(b.pressed);
      for (auto [x, y] : {std::pair{0, 0},
                          {pressed.width - 1, 0},
                          {0, pressed.height - 1},
                          {pressed.width - 1, pressed.height - 1}}) {
        int sx = b.rect.left + x, sy = b.rect.top + y;
        // Corners that fall beyond the right or bottom edge of the background have nothing to be
        // compared with.
        if (sx >= bg.width || sy >= bg.height) continue;
        art::Rgb a = pressed.at(x, y), u = bg.at(sx, sy);
        // The largest difference of any channel counts: {100, 100, 100} against {112, 95, 100}
        // gives 12 and still passes.
        int diff = std::max({std::abs(a.r - u.r), std::abs(a.g - u.g), std::abs(a.b - u.b)});
        EXPECT_LE(diff, 12) << "picture " << b.pressed << " corner " << x << "," << y << " on " << screen.background;
      }
    }
  }
}

// Checks a picture whose black pixels are transparent. The border test is optional, for pictures
// that reach their own edges; the tests for content and pinholes always run.
void expectOverlay(int id, bool blackBorder) {
  SCOPED_TRACE("overlay " + std::to_string(id));
  DecodedBmp bmp = bitmap(id);
  // The inner loops need at least three columns. This also stops on the empty picture returned for
  // a missing bitmap.
  ASSERT_GT(bmp.width, 2);
  auto black = [&](int x, int y) { return bmp.at(x, y) == art::kBlack; };
  for (int x = 0; blackBorder && x < bmp.width; ++x) {
    EXPECT_TRUE(black(x, 0)) << "top border at " << x;
    EXPECT_TRUE(black(x, bmp.height - 1)) << "bottom border at " << x;
  }
  for (int y = 0; blackBorder && y < bmp.height; ++y) {
    EXPECT_TRUE(black(0, y)) << "left border at " << y;
    EXPECT_TRUE(black(bmp.width - 1, y)) << "right border at " << y;
  }
  // A hole is a single black pixel whose four direct neighbours are all lit; it would let the
  // background shine through. Larger black areas, such as the inside of a letter, do not count.
  int drawn = 0, holes = 0;
  // Leaving out the outermost pixels guarantees that each tested pixel has all four neighbours.
  for (int y = 1; y + 1 < bmp.height; ++y)
    for (int x = 1; x + 1 < bmp.width; ++x) {
      if (!black(x, y)) {
        ++drawn;
      } else if (!black(x - 1, y) && !black(x + 1, y) && !black(x, y - 1) && !black(x, y + 1)) {
        ++holes;
      }
    }
  // The picture's width serves as the threshold: an overlay 92 wide needs at least 93 lit pixels
  // inside its border.
  EXPECT_GT(drawn, bmp.width) << "nothing drawn";
  EXPECT_EQ(holes, 0);
}

}  // namespace arttest
