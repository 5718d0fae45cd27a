/*
 * Converts between the frequencies people read and the channel numbers the radio protocol carries,
 * for one area and one set of band flags. range() gives the legal channels of a band, frequency()
 * turns a channel into MHz (FM) or kHz (AM, LW), and tuningFor() is its checked inverse: it rounds
 * to a channel, tests it against range(), then converts back through frequency() to see that
 * nothing was lost. The three must keep the same base and step per band, or valid stations are
 * refused.
 */
#include "mcu/bandplan.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace zel::mcu {

namespace {
constexpr double kFmBase = 87.5;
constexpr double kFmStep = 0.1;
constexpr double kOirtBase = 65.0;
constexpr double kOirtStep = 0.05;
constexpr double kOirtFine = 0.01;
constexpr double kLwBase = 144.0;

// Base and step are in kHz; last is the highest channel, itself included, so base + step * last is
// the top of the band.
struct AmRaster {
  double base;
  double step;
  int last;
};

// Area 0 and any area without its own case get the 9 kHz raster from 522: 522 + 9 * 122 = 1620.
AmRaster amRaster(uint8_t area) {
  switch (area) {
    case 1:
      return {530, 10, 118};  // 530 .. 1710
    case 2:
      return {531, 9, 119};  // 531 .. 1602
    case 3:
      return {520, 10, 110};  // 520 .. 1620
    default:
      return {522, 9, 122};  // 522 .. 1620
  }
}
}  // namespace

// The area fills the high nibble and the flags bits 3 to 1: area 1 with mw and lw gives 0x1C.
uint8_t BandPlan::configByte() const {
  return static_cast<uint8_t>((area_ & 0x0F) << 4 | (flags_.mw ? 0x08 : 0) | (flags_.lw ? 0x04 : 0) |
                              (flags_.oirt ? 0x02 : 0));
}

bool BandPlan::available(Band band) const {
  switch (band) {
    case Band::AM1:
    case Band::AM2:
      return flags_.mw;
    case Band::LW:
      return flags_.lw;
    default:
      return true;
  }
}

// Walks in enum order and wraps at the end. The FM bands are available whatever the flags say, so
// the search always ends on a usable band.
Band BandPlan::next(Band band) const {
  int index = static_cast<int>(band);
  for (int i = 0; i < kBandCount; ++i) {
    index = (index + 1) % kBandCount;
    if (available(static_cast<Band>(index))) break;
  }
  return static_cast<Band>(index);
}

ChannelRange BandPlan::range(Band band) const {
  // The OIRT test comes first here and in the two conversions, so a band that passes both tests
  // gets the OIRT raster.
  if (isOirt(band)) return {0, 180, 1};  // 65.0 .. 74.0 MHz
  if (isFm(band))
    return area_ == 1 ? ChannelRange{2, 204, 2}   // 87.7 .. 107.9, odd tenths
                      : ChannelRange{0, 205, 1};  // 87.5 .. 108.0
  if (band == Band::LW) return {9, 135, 9};       // 153 .. 279 kHz
  return {0, amRaster(area_).last, 1};
}

// Does no range check. OIRT channel 3 with fine 2 gives 65.0 + 0.15 + 0.02 = 65.17 MHz.
double BandPlan::frequency(Band band, Tuning tuning) const {
  if (isOirt(band)) return kOirtBase + tuning.channel * kOirtStep + tuning.fine * kOirtFine;
  if (isFm(band)) return kFmBase + tuning.channel * kFmStep;
  if (band == Band::LW) return kLwBase + tuning.channel;
  const AmRaster raster = amRaster(area_);
  return raster.base + raster.step * tuning.channel;
}

std::optional<Tuning> BandPlan::tuningFor(Band band, double frequency) const {
  const ChannelRange r = range(band);
  Tuning tuning;
  if (isOirt(band)) {
    const double offset = frequency - kOirtBase;
    // Floor, not rounding, because fine counts upward from the channel: 65.17 gives 3.4, so
    // channel 3 and fine 2. The 1e-6 keeps an exact raster frequency from dropping one channel
    // through floating-point error.
    tuning.channel = static_cast<int>(std::floor(offset / kOirtStep + 1e-6));
    tuning.fine = static_cast<int>(std::lround((offset - tuning.channel * kOirtStep) / kOirtFine));
  } else if (isFm(band)) {
    tuning.channel = static_cast<int>(std::lround((frequency - kFmBase) / kFmStep));
  } else if (band == Band::LW) {
    tuning.channel = static_cast<int>(std::lround(frequency - kLwBase));
  } else {
    const AmRaster raster = amRaster(area_);
    tuning.channel = static_cast<int>(std::lround((frequency - raster.base) / raster.step));
  }
  if (tuning.channel < r.first || tuning.channel > r.last) return std::nullopt;
  // Refuses channels between steps: in area 1, 98.4 MHz is channel 109, an odd distance from 2,
  // while 98.5 is channel 110 and passes.
  if ((tuning.channel - r.first) % r.step != 0) return std::nullopt;
  // Rounding finds a nearby channel for any input, so the result is converted back and compared:
  // 98.53 becomes 98.5 and is refused. The parameter hides the method of the same name, hence
  // this->.
  if (std::abs(this->frequency(band, tuning) - frequency) > (isFm(band) ? 0.004 : 0.5)) return std::nullopt;
  return tuning;
}

std::string_view bandName(Band band, const BandPlan& plan) {
  const bool am = plan.area() != 0;
  switch (band) {
    case Band::FM1:
      return "FM1";
    case Band::FM2:
      return "FM2";
    case Band::FM3:
      return "FM3";
    case Band::AM1:
      return am ? "AM1" : "MW1";
    case Band::AM2:
      return am ? "AM2" : "MW2";
    case Band::LW:
      return "LW";
  }
  return "?";
}

// Only the input is upper-cased, so table names must be in capitals. AM and MW spellings are both
// accepted whatever the area.
std::optional<Band> parseBand(std::string_view name) {
  static constexpr struct {
    std::string_view name;
    Band band;
  } kNames[] = {{"FM1", Band::FM1}, {"FM2", Band::FM2}, {"FM3", Band::FM3}, {"AM1", Band::AM1}, {"MW1", Band::AM1},
                {"AM2", Band::AM2}, {"MW2", Band::AM2}, {"LW", Band::LW},   {"0", Band::FM1},   {"1", Band::FM2},
                {"2", Band::FM3},   {"3", Band::AM1},   {"4", Band::AM2},   {"5", Band::LW}};
  for (const auto& entry : kNames) {
    if (entry.name.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < name.size(); ++i)
      if (std::toupper(static_cast<unsigned char>(name[i])) != entry.name[i]) same = false;
    if (same) return entry.band;
  }
  return std::nullopt;
}

}  // namespace zel::mcu
