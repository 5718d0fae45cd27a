/*
 * Turns frames written as hex text into bytes and compares the one-line description of each with
 * the exact expected text. The direction is passed along with the bytes and appears as the first
 * word, rx or tx. The rows cover both directions, named and unnamed codes, and frames with a wrong
 * checksum.
 */
#include <gtest/gtest.h>

#include "mcu/describe.h"
#include "mcu/frame.h"

namespace zel::mcu {
namespace {

// `name` is the whole expected line, so a change of wording, spacing or field order in
// describeFrame has to be repeated here.
struct Named {
  Direction direction;
  const char* hex;
  const char* name;
};

class Describe : public ::testing::TestWithParam<Named> {};

TEST_P(Describe, NamesTheFrameAndItsMainFields) {
  Bytes bytes;
  // A typing error in a row's hex text ends the test here, before it can look like a wrong
  // description.
  ASSERT_TRUE(parseHex(GetParam().hex, bytes));
  EXPECT_EQ(describeFrame(bytes, GetParam().direction), GetParam().name);
}

// The two rx clock rows give the same day in two forms. DA 07 is the year with the low byte first,
// 0x07DA = 2010, while D8 E4 is a day number with the high byte first, 0xD8E4 = 55524. Key 201 has
// no name and is shown by its number alone. The malformed rows repeat good frames with the
// checksum one too high, E3 for E2 and 85 for 84, and are described by their size instead of their
// content.
INSTANTIATE_TEST_SUITE_P(
    Frames, Describe,
    ::testing::Values(Named{Direction::Rx, "AA 17 13 01 00 00 0C 00 60 01 50 0A 00 00 00 20 00 00 00 12 55",
                            "rx tuner-status band=FM1 ch=0x50 preset=1 AF TA TP STEREO RDS DISC DZ"},
                      Named{Direction::Rx, "AA 17 07 00 00 20 01 3F 55", "rx source-report src=disc medium=1"},
                      Named{Direction::Rx, "AA 17 07 00 00 40 00 5E 55", "rx source-report src=radio"},
                      Named{Direction::Rx, "AA 17 0E 00 01 80 14 00 00 05 05 19 14 00 F1 55",
                            "rx audio-status eq=FLAT vol=20 bal=0x00 fad=0x00 treble=5 bass=5 ta=25 vol2=20"},
                      Named{Direction::Rx, "AA 17 06 00 04 0C 2D 55", "rx tuner-config area=0 MW LW"},
                      Named{Direction::Rx, "AA 17 0C 00 05 0A 05 00 18 0B DA 07 3B 55", "rx clock 10:05:00 24.11.2010"},
                      Named{Direction::Rx, "AA 17 0C 00 05 4A 05 00 00 00 D8 E4 33 55", "rx clock 10:05:00 mjd=55524"},
                      Named{Direction::Rx, "AA 17 07 00 08 C0 14 FA 55", "rx second-zone ON D-DZ rear=20"},
                      Named{Direction::Rx, "AA 17 08 00 09 31 38 32 C3 55", "rx firmware 01.08.02"},
                      Named{Direction::Rx, "AA 17 06 02 00 C3 E2 55", "rx key 195 HOME"},
                      Named{Direction::Rx, "AA 17 06 02 00 C9 E8 55", "rx key 201"},
                      Named{Direction::Rx, "AA 17 06 02 00 C3 E3 55", "rx malformed 8 bytes"},
                      Named{Direction::Tx, "71 06 00 00 40 B7", "tx LINK_CMD_SOURCE_RADIO"},
                      Named{Direction::Tx, "71 07 00 00 20 02 9A", "tx LINK_CMD_SOURCE_DISC medium=2"},
                      Named{Direction::Tx, "71 06 00 01 0C 84", "tx LINK_CMD_AUDIO_QUERY"},
                      Named{Direction::Tx, "71 07 00 01 0B 00 84", "tx LINK_CMD_APP_OPEN"},
                      Named{Direction::Tx, "71 07 00 01 01 00 7A", "tx LINK_CMD_AUDIO FLAT"},
                      Named{Direction::Tx, "71 07 00 01 14 05 92", "tx LINK_CMD_AUDIO BASS 5"},
                      Named{Direction::Tx, "71 0D 00 03 80 00 00 00 00 00 00 00 01", "tx LINK_CMD_CLOCK"},
                      Named{Direction::Tx, "71 0D 00 03 00 0A 05 00 18 0B DA 07 94",
                            "tx LINK_CMD_CLOCK_SET 10:05:00 24.11.2010"},
                      Named{Direction::Tx, "71 07 00 08 C0 14 54", "tx LINK_CMD_DUAL mode=0xC0 vol=20"},
                      Named{Direction::Tx, "71 06 01 00 2C A4", "tx LINK_CMD_INFO_QUERY"},
                      Named{Direction::Tx, "71 06 01 00 29 A1", "tx LINK_CMD_SOURCE_ON"},
                      Named{Direction::Tx, "71 06 01 00 3C B4", "tx LINK_CMD_KEY MP3-PAUSE"},
                      Named{Direction::Tx, "71 06 01 00 3B B3", "tx restart"},
                      Named{Direction::Tx, "71 07 01 01 67 13 F4", "tx LINK_CMD_PRESET name band=FM2 slot=3"},
                      Named{Direction::Tx, "76 04 84 FE", "tx LINK_CMD_DISC 0x84 NEXT-TITLE"},
                      Named{Direction::Tx, "76 04 14 8E", "tx LINK_CMD_DISC 0x14 NEXT"},
                      Named{Direction::Tx, "71 06 00 01 0C 85", "tx malformed 6 bytes"}));

}  // namespace
}  // namespace zel::mcu
