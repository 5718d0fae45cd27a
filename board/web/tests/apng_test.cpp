/*
 * Checks assembleApng by taking its output apart again. The png helper makes one-colour pictures,
 * assembleApng joins them, and chunks splits the file so that the order, checksums, sequence
 * numbers and delays can be compared. The second test covers the inputs that must give an empty
 * result.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include "web/apng.h"
#include "wm/png_file.h"

namespace zel::web {
namespace {

struct Chunk {
  std::string type;
  std::vector<uint8_t> data;
  bool crcOk;
};

uint32_t be32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Starts after the 8-byte signature and steps by 12 plus the data length. The length is not
// checked against the file, so the input must be well formed.
std::vector<Chunk> chunks(const std::vector<uint8_t>& file) {
  std::vector<Chunk> out;
  for (size_t at = 8; at + 12 <= file.size();) {
    uint32_t length = be32(&file[at]);
    Chunk c{std::string(file.begin() + at + 4, file.begin() + at + 8),
            std::vector<uint8_t>(file.begin() + at + 8, file.begin() + at + 8 + length), false};
    c.crcOk = be32(&file[at + 8 + length]) == ::crc32(0, &file[at + 4], length + 4);
    out.push_back(std::move(c));
    at += 12 + length;
  }
  return out;
}

std::string png(uint32_t colour, int width = 8, int height = 4) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width * height), colour);
  auto bytes = wm::encodePng(pixels.data(), width, height);
  return std::string(bytes.begin(), bytes.end());
}

TEST(Apng, FramesFollowTheirControlsInSequence) {
  auto file = assembleApng({{png(0xFF0000), 100}, {png(0x00FF00), 250}, {png(0x0000FF), 1000}});
  ASSERT_GT(file.size(), 8u);
  EXPECT_EQ(std::string(file.begin() + 1, file.begin() + 4), "PNG");
  auto list = chunks(file);
  std::string order;
  uint32_t expectedSequence = 0;
  std::vector<uint16_t> delays;
  for (auto& c : list) {
    EXPECT_TRUE(c.crcOk) << c.type;
    order += c.type + " ";
    if (c.type == "fcTL" || c.type == "fdAT") {
      EXPECT_EQ(be32(c.data.data()), expectedSequence++) << c.type;
    }
    // The delay follows five 4-byte fields (sequence, width, height and two offsets), so it starts
    // at byte 20, high byte first.
    if (c.type == "fcTL") delays.push_back(static_cast<uint16_t>((c.data[20] << 8) | c.data[21]));
  }
  // This order also relies on the encoder writing one IDAT for such small pictures; a second one
  // would add another IDAT or fdAT.
  EXPECT_EQ(order, "IHDR acTL fcTL IDAT fcTL fdAT fcTL fdAT IEND ");
  ASSERT_EQ(list[1].data.size(), 8u);
  EXPECT_EQ(be32(list[1].data.data()), 3u);
  EXPECT_EQ(delays, (std::vector<uint16_t>{100, 250, 1000}));
}

TEST(Apng, PicturesThatDoNotMatchMakeNoAnimation) {
  EXPECT_TRUE(assembleApng({}).empty());
  EXPECT_TRUE(assembleApng({{png(0), 10}, {"not a png", 10}}).empty());
  // 4 by 4 against the default 8 by 4: the headers differ in width.
  EXPECT_TRUE(assembleApng({{png(0), 10}, {png(0, 4, 4), 10}}).empty());
}

}  // namespace
}  // namespace zel::web
