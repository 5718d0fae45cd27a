/*
 * Builds the test bitmaps in memory and publishes them as the program's resource table, so code
 * under test finds them by id like real resources. The helpers turn sizes and colours into BMP
 * bytes, the constant vectors own those bytes, and the table entries only point into them. The
 * vectors must therefore be defined before the table and stay unchanged while it is in use.
 */
#include "test_pictures.h"

#include <vector>

#include "ce/resource.h"
#include "gdi_bmp_builder.h"

namespace {

using namespace overlay_test;

std::vector<uint8_t> solid(int width, int height, uint32_t colour) {
  // A palette of one colour with every sample at index 0 gives a solid picture.
  return gdi_test::buildBmp({width, height, 8, 0, {colour}, {}, std::vector<uint32_t>(size_t(width) * height, 0)});
}

std::vector<uint8_t> twoColour() {
  std::vector<uint32_t> samples;
  for (int y = 0; y < 22; ++y)
    for (int x = 0; x < 60; ++x) samples.push_back(x < 30 ? 0 : 1);
  return gdi_test::buildBmp({60, 22, 8, 0, {kLeftColour, kRightColour}, {}, samples});
}

const std::vector<uint8_t> kBox = solid(150, 58, kBoxColour);
const std::vector<uint8_t> kBar = solid(128, 20, kBarColour);
const std::vector<uint8_t> kTwo = twoColour();
const std::vector<uint8_t> kPairs =
    gdi_test::buildBmp({4, 2, 24, 0, {}, {}, {0xFFFFFF, 0xFFFFFF, 0, 0, 0, 0, 0xFFFFFF, 0xFFFFFF}});
const std::vector<uint8_t> kChainA = solid(4, 1, kChainFirstColour);
const std::vector<uint8_t> kChainB = solid(4, 1, kChainSecondColour);

CeResourceEntry bitmap(WORD id, const std::vector<uint8_t>& bytes) {
  return {CE_RES_BITMAP, id, nullptr, nullptr, bytes.data(), DWORD(bytes.size())};
}

const CeResourceEntry kEntries[] = {
    bitmap(126, kBox),
    bitmap(117, kBar),
    bitmap(kTwoColourPicture, kTwo),
    bitmap(kPairsPicture, kPairs),
    bitmap(kChainFirst, kChainA),
    bitmap(kChainFirst + 1, kChainB),
};

}  // namespace

const CeResourceTable ce_program_resources{kEntries, DWORD(std::size(kEntries))};
