#pragma once
// Bands of the tuner and the channel raster of each area, as the radio program converts them:
// FM 87.5 + 0.1 c MHz (FM3 may be the 65 MHz band: 65.0 + 0.05 c + fine x 0.01), MW/AM by area
// (Europe 522 + 9c, USA 530 + 10c, Asia 531 + 9c, Latin America 520 + 10c kHz), LW 144 + c kHz.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zel::mcu {

enum class Band : uint8_t { FM1 = 0, FM2 = 1, FM3 = 2, AM1 = 3, AM2 = 4, LW = 5 };
inline constexpr int kBandCount = 6;

enum class Area : uint8_t { Europe = 0, Usa = 1, Asia = 2, LatinAmerica = 3 };

struct BandFlags {
  bool mw = true;     // the two AM bands exist
  bool lw = true;     // the LW band exists
  bool oirt = false;  // FM3 is the 65 MHz band
};

struct ChannelRange {
  int first = 0;
  int last = 0;
  int step = 1;
};

struct Tuning {
  int channel = 0;
  int fine = 0;  // 0.01 MHz above the raster, 65 MHz band only
};

class BandPlan {
 public:
  BandPlan(uint8_t area, BandFlags flags) : area_(area), flags_(flags) {}

  uint8_t area() const { return area_; }
  const BandFlags& flags() const { return flags_; }
  // d0 of the tuner configuration frame.
  uint8_t configByte() const;

  bool available(Band band) const;
  Band next(Band band) const;  // the next available band after `band`, cyclic
  ChannelRange range(Band band) const;
  bool isFm(Band band) const { return band <= Band::FM3; }
  bool isOirt(Band band) const { return band == Band::FM3 && flags_.oirt; }

  // Frequency in MHz for FM bands, kHz otherwise.
  double frequency(Band band, Tuning tuning) const;
  // The raster position nearest to `frequency`; nothing when it lies outside the band.
  std::optional<Tuning> tuningFor(Band band, double frequency) const;
  bool holds(Band band, double frequency) const { return tuningFor(band, frequency).has_value(); }

 private:
  uint8_t area_;
  BandFlags flags_;
};

std::string_view bandName(Band band, const BandPlan& plan);  // "FM1" .. "AM2", "MW1", "LW"
std::optional<Band> parseBand(std::string_view name);        // FM1..FM3, AM1/MW1, AM2/MW2, LW, or 0..5

}  // namespace zel::mcu
