/*
 * Tests the byte level of the link in both directions: building frames, recognising good ones and
 * cutting a command stream into frames. Expected frames are written as hex text and pass through
 * the local helper. Both frame kinds carry a checksum that is the low byte of a sum, but their
 * length bytes count differently. The parser cases feed writes one after another and count what
 * arrives at its two callbacks.
 */
#include <gtest/gtest.h>

#include "mcu/frame.h"

namespace zel::mcu {
namespace {

Bytes hex(const char* text) {
  Bytes bytes;
  EXPECT_TRUE(parseHex(text, bytes)) << text;
  return bytes;
}

// The length leaves out the first two bytes: the first frame has 8 bytes and says 06. The checksum
// adds up from 17 to the last data byte: 17 + 06 + 02 + 00 + C3 = E2.
TEST(WireFrame, BuildsLengthChecksumAndEnd) {
  EXPECT_EQ(buildWireFrame(2, 0, Bytes{0xC3}), hex("AA 17 06 02 00 C3 E2 55"));
  EXPECT_EQ(buildWireFrame(0, 8, Bytes{0xC0, 0x14}), hex("AA 17 07 00 08 C0 14 FA 55"));
  EXPECT_EQ(buildWireFrame(0, 9, Bytes{'1', '8', '2'}), hex("AA 17 08 00 09 31 38 32 C3 55"));
}

// A frame has seven bytes besides its data, so 43 data bytes make exactly 50. One more gives an
// empty result, not a shortened frame.
TEST(WireFrame, RefusesDataBeyondFiftyBytes) {
  EXPECT_EQ(buildWireFrame(1, 3, Bytes(43, 'x')).size(), 50u);
  EXPECT_TRUE(buildWireFrame(1, 3, Bytes(44, 'x')).empty());
}

TEST(WireFrame, WellFormedness) {
  EXPECT_TRUE(isWellFormedWireFrame(hex("AA 17 06 02 00 C3 E2 55")));
  EXPECT_FALSE(isWellFormedWireFrame(hex("AA 17 06 02 00 C3 E3 55")));  // checksum
  EXPECT_FALSE(isWellFormedWireFrame(hex("AA 17 06 02 00 C3 E2 54")));  // end byte
  // The checksum is raised along with the type, so the type alone is wrong.
  EXPECT_FALSE(isWellFormedWireFrame(hex("AA 18 06 02 00 C3 E3 55")));  // type
  EXPECT_FALSE(isWellFormedWireFrame(hex("AA 17 07 02 00 C3 E2 55")));  // length
  EXPECT_FALSE(isWellFormedWireFrame(hex("AA 17")));
}

// Here the length counts the whole frame, and the checksum includes the first byte: 71 + 06 + 00 +
// 01 + 0C = 84.
TEST(CommandFrame, BuildsTheFramesOfTheLinkManager) {
  EXPECT_EQ(buildCommandFrame(0, 1, 0x0C), hex("71 06 00 01 0C 84"));
  EXPECT_EQ(buildCommandFrame(1, 0, 0x3C), hex("71 06 01 00 3C B4"));
  EXPECT_EQ(buildCommandFrame(0, 8, 0x01, Bytes{0x14}), hex("71 07 00 08 01 14 95"));
  EXPECT_EQ(buildShortCommandFrame(0x84), hex("76 04 84 FE"));
}

// `writes` are separate calls of feed(), which may split a frame or join several. `rejects` counts
// calls of the reject callback, not bytes.
struct CutCase {
  const char* name;
  std::vector<const char*> writes;
  std::vector<const char*> frames;
  size_t rejects;
};

class Cutting : public ::testing::TestWithParam<CutCase> {};

TEST_P(Cutting, CutsFramesAndRejectsTheRest) {
  const CutCase& c = GetParam();
  std::vector<Bytes> frames;
  size_t rejects = 0;
  CommandParser parser([&](const Command& command) { frames.push_back(command.raw); },
                       [&](std::span<const uint8_t>, const std::string&) { ++rejects; });
  for (const char* write : c.writes) parser.feed(hex(write));
  ASSERT_EQ(frames.size(), c.frames.size()) << c.name;
  for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i], hex(c.frames[i])) << c.name;
  EXPECT_EQ(rejects, c.rejects) << c.name;
}

// After a reject the parser must look for a new start inside the bytes it already holds. In the
// truncated case the first frame claims 7 bytes and so reaches into the good frame behind it,
// which must still come out. Two garbage bytes in a row count as one reject.
INSTANTIATE_TEST_SUITE_P(
    Stream, Cutting,
    ::testing::Values(
        CutCase{"one", {"71 06 00 01 0C 84"}, {"71 06 00 01 0C 84"}, 0},
        CutCase{"short", {"76 04 1D 97"}, {"76 04 1D 97"}, 0},
        CutCase{"glued", {"71 06 00 01 0C 84 76 04 1D 97"}, {"71 06 00 01 0C 84", "76 04 1D 97"}, 0},
        CutCase{"split", {"71 0D 00 03", "80 00 00 00 00 00 00 00 01"}, {"71 0D 00 03 80 00 00 00 00 00 00 00 01"}, 0},
        CutCase{"garbage first", {"00 12 71 06 00 01 0C 84"}, {"71 06 00 01 0C 84"}, 1},
        CutCase{"bad checksum then good", {"71 06 00 01 0C 85 71 06 01 00 2C A4"}, {"71 06 01 00 2C A4"}, 1},
        CutCase{"truncated then good", {"71 07 00 01", "71 06 00 01 0C 84"}, {"71 06 00 01 0C 84"}, 1},
        CutCase{"bad length", {"71 02 71 06 00 01 0C 84"}, {"71 06 00 01 0C 84"}, 1},
        CutCase{"bad short length", {"76 05 76 04 1D 97"}, {"76 04 1D 97"}, 1}),
    [](const auto& info) {
      // GoogleTest accepts letters, digits and underscores in a case name, so blanks are replaced.
      std::string name;
      for (const char* p = info.param.name; *p; ++p) name += *p == ' ' ? '_' : *p;
      return name;
    });

TEST(Hex, ParsesSeparatorsAndRefusesHalfBytes) {
  Bytes out;
  EXPECT_TRUE(parseHex("aa:17-06 02", out));
  EXPECT_EQ(out, (Bytes{0xAA, 0x17, 0x06, 0x02}));
  EXPECT_TRUE(parseHex("AA1706", out));
  EXPECT_EQ(out.size(), 3u);
  // Separators may stand between bytes but not between the two digits of one.
  EXPECT_FALSE(parseHex("A A", out));
  EXPECT_FALSE(parseHex("AAB", out));
  EXPECT_FALSE(parseHex("zz", out));
  EXPECT_EQ(toHex(Bytes{0xAA, 0x05}), "AA 05");
}

}  // namespace
}  // namespace zel::mcu
