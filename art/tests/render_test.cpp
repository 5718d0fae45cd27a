/*
 * Renders small programs built in memory and checks the resulting pixels, sizes and encoded bytes,
 * then the source text generated for embedding. Nothing here reads the real programs' resources.
 * The rendering tests go from a picture description through renderIndexed to an indexed image, and
 * the embedding tests search the string that resourceSource returns.
 */
#include "art/render.h"

#include <gtest/gtest.h>

#include "art/bmp.h"
#include "art/describe.h"
#include "art/embed.h"

namespace {

// Tests pick these pictures by position as well as by id: bitmaps[1] is the 60 x 30 pressed
// picture with id 2, bitmaps[2] the overlay. Keep the order when adding more.
art::Program sampleProgram() {
  art::Program program{"Sample"};
  program.bitmaps.push_back(art::screenPicture(1, "screen", [](art::Painter& p) {
    p.backdrop("TITLE");
    p.button({20, 70, 120, 110}, "BUTTON", art::State::Normal);
  }));
  program.bitmaps.push_back(art::buttonPicture(2, 60, 30, "PRESSED"));
  program.bitmaps.push_back({3,
                             92,
                             22,
                             "overlay",
                             [](art::Painter& p) {
                               p.outlinedText(p.bounds(), "TILT 0", 17, art::palette::kOverlayBlue,
                                              art::palette::kWhite);
                             },
                             {},
                             true});
  return program;
}

TEST(Render, SameDescriptionGivesTheSameBytes) {
  art::Program program = sampleProgram();
  for (const art::Picture& picture : program.bitmaps) {
    // Comparing encoded files covers the palette order as well as the pixels.
    auto first = art::encodeBmp8(art::renderIndexed(picture, program));
    auto second = art::encodeBmp8(art::renderIndexed(picture, program));
    EXPECT_EQ(first, second) << picture.id;
  }
}

TEST(Render, PicturesHaveTheirExactSize) {
  art::Program program = sampleProgram();
  art::IndexedImage image = art::renderIndexed(program.bitmaps[1], program);
  EXPECT_EQ(image.width, 60);
  EXPECT_EQ(image.height, 30);
  EXPECT_EQ(image.indices.size(), 60u * 30);
}

// Overlay letters fade into black at their edges; what is left must be either black
// (transparent) or clearly visible, never a dark halo of near-black.
TEST(Render, OverlayEdgesAreBlackOrVisible) {
  art::Program program = sampleProgram();
  art::IndexedImage image = art::renderIndexed(program.bitmaps[2], program);
  int lit = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      art::Rgb c = image.at(x, y);
      if (c == art::kBlack) continue;
      ++lit;
      // The strongest channel decides: {0, 0, 5} passes, {4, 4, 4} fails as near-black.
      EXPECT_GT(std::max({c.r, c.g, c.b}), 4) << x << "," << y;
    }
  // Without this an entirely black picture would pass the loop above.
  EXPECT_GT(lit, 100);
  for (int x = 0; x < image.width; ++x) EXPECT_EQ(image.at(x, 0), art::kBlack);
}

TEST(Painter, FaceTakesThePressedPictureSize) {
  art::Program program = sampleProgram();
  // The null first argument is enough because only face() is called, which has to answer without
  // drawing.
  art::Painter painter(nullptr, 480, 272, &program);
  // Picture 2 is 60 x 30, so the face keeps its corner at 10,20 and ends at 70,50. With no pressed
  // picture the button's own rectangle comes back unchanged.
  EXPECT_EQ(painter.face({{10, 20, 100, 100}, 2}), (art::Rect{10, 20, 70, 50}));
  EXPECT_EQ(painter.face({{10, 20, 100, 100}, art::kNoPicture}), (art::Rect{10, 20, 100, 100}));
}

TEST(Embed, TextResourcesAreEscapedForTheCompiler) {
  art::EmbeddedResource text{6, 1};
  text.text = "a \"quoted\" \\ line\nnext \x01";
  std::string source = art::resourceSource("Odd-Name", {text});
  // Byte 1 is expected as a three-digit octal escape. Such an escape ends after three digits,
  // whereas a hexadecimal one would swallow any hex digits that follow it.
  EXPECT_NE(source.find(R"("a \"quoted\" \\ line\nnext \001")"), std::string::npos) << source;
  EXPECT_NE(source.find("ce_program_resources = {kEntries, 1}"), std::string::npos);
}

}  // namespace

namespace {

// A day cell: whatever stays the grid colour turns into the key, nothing else does.
TEST(Render, ColourKeyReplacesOnlyTheUntouchedBackground) {
  art::Program program{"Keyed"};
  const art::Rgb key{2, 2, 253}, grid{24, 32, 46};
  art::Picture cell{1, 35, 15, "cell",
                    [](art::Painter& p) { p.text(p.bounds(), "28", art::Face::ArialBlack, 13, art::palette::kWhite); }};
  // The drawing function paints text only, so the pixels it leaves alone still have the grid
  // colour when the key is applied.
  cell.colourKey = art::ColourKey{key, grid};
  art::IndexedImage image = art::renderIndexed(cell, program);
  int keyed = 0, glyph = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      art::Rgb c = image.at(x, y);
      // No grid pixel may survive. Everything that is not the key counts as glyph, so the two
      // counters add up to all 525 pixels.
      EXPECT_NE(c, grid) << x << "," << y;
      (c == key ? keyed : glyph)++;
    }
  EXPECT_EQ(image.at(0, 0), key);
  // More than 262 of the 525 pixels must be key, and more than 20 must belong to the digits.
  EXPECT_GT(keyed, 35 * 15 / 2);
  EXPECT_GT(glyph, 20);
}

}  // namespace

namespace {

// A compiler cache keys on the preprocessed source: the file's hash must be in the code,
// not in a comment, or a changed picture would reuse a stale object.
TEST(Embed, BinaryHashSurvivesPreprocessing) {
  art::EmbeddedResource file{2, 129};
  file.file = "/build/art/Prog/bmp/129.bmp";
  file.size = 10;
  file.hash = 0xabcdef;
  std::string source = art::resourceSource("Prog", {file});
  std::size_t at = source.find("abcdef");
  ASSERT_NE(at, std::string::npos) << source;
  // If the hash is on the first line, rfind returns npos and adding 1 wraps to 0, the start of the
  // source.
  std::size_t lineStart = source.rfind('\n', at) + 1;
  std::string line = source.substr(lineStart, at - lineStart);
  EXPECT_EQ(line.find("//"), std::string::npos) << line;
  // The quotes are expected with backslashes because the directive sits inside a string literal of
  // the generated source.
  EXPECT_NE(source.find(".incbin \\\"/build/art/Prog/bmp/129.bmp\\\""), std::string::npos) << source;
}

}  // namespace
