/*
 * Builds small WAV sounds and BMP pictures in memory and writes them below the device's root
 * directory. The byte helpers append little-endian fields, from which melody and picture assemble
 * whole files; picture asks a colour function for each pixel. layoutSampleMedia hands each
 * finished file to writeNew, which leaves an existing path alone, and stops at the first failure
 * with the reason in its error argument.
 */
#include "core/sample_media.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace zel::board {

namespace fs = std::filesystem;

namespace {

constexpr int kSampleRate = 8000;
constexpr double kPi = 3.14159265358979323846;

// Low byte first, as both file formats want it: 0x1234 is appended as 34 12. Higher bits of the
// argument are dropped.
void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
// Copies exactly four characters, so a tag must have at least that many; "fmt " needs its trailing
// space.
void putTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// 8-bit mono PCM: the notes one after another, each fading out.
std::vector<uint8_t> melody(const std::vector<double>& notesHz, double noteSeconds) {
  std::vector<uint8_t> samples;
  // Half a second gives 8000 * 0.5 = 4000 samples a note.
  const int perNote = static_cast<int>(kSampleRate * noteSeconds);
  for (double hz : notesHz)
    for (int i = 0; i < perNote; ++i) {
      const double t = static_cast<double>(i) / kSampleRate;
      const double fade = 1.0 - static_cast<double>(i) / perNote;
      // Silence is 128 in unsigned 8-bit sound. The swing of at most 90 keeps each sample within
      // 38 to 218, so the cast cannot wrap.
      samples.push_back(static_cast<uint8_t>(128 + 90 * fade * std::sin(2 * kPi * hz * t)));
    }
  std::vector<uint8_t> wave;
  putTag(wave, "RIFF");
  // This size leaves out the first 8 bytes of the file: the header is 44 bytes, hence 36 plus the
  // samples.
  put32(wave, static_cast<uint32_t>(36 + samples.size()));
  putTag(wave, "WAVE");
  putTag(wave, "fmt ");
  put32(wave, 16);
  put16(wave, 1);  // PCM
  put16(wave, 1);  // mono
  put32(wave, kSampleRate);
  put32(wave, kSampleRate);  // bytes per second
  put16(wave, 1);            // block align
  put16(wave, 8);            // bits per sample
  putTag(wave, "data");
  put32(wave, static_cast<uint32_t>(samples.size()));
  wave.insert(wave.end(), samples.begin(), samples.end());
  return wave;
}

// A 24-bit bottom-up BMP; `colour` gives 0xRRGGBB for (x, y) from the top left.
std::vector<uint8_t> picture(int width, int height, const std::function<uint32_t(int, int)>& colour) {
  // Each row is padded to a multiple of 4 bytes: 5 pixels take 15 bytes and become 16, while 240
  // pixels take 720 and need no padding.
  const int row = (width * 3 + 3) / 4 * 4;
  std::vector<uint8_t> bmp;
  bmp.push_back('B');
  bmp.push_back('M');
  // The pixels start after 14 bytes of file header and 40 of picture header. A 240 by 136 picture
  // comes to 54 + 720 * 136 = 97974 bytes.
  put32(bmp, static_cast<uint32_t>(54 + row * height));
  put32(bmp, 0);
  put32(bmp, 54);
  put32(bmp, 40);
  put32(bmp, static_cast<uint32_t>(width));
  put32(bmp, static_cast<uint32_t>(height));
  put16(bmp, 1);
  put16(bmp, 24);
  put32(bmp, 0);
  put32(bmp, static_cast<uint32_t>(row * height));
  for (int i = 0; i < 4; ++i) put32(bmp, 0);
  // The positive height above means the bottom row is stored first, so y runs downwards to 0 while
  // `colour` still counts from the top.
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t c = colour(x, y);
      // Stored as blue, green, red, which is 0xRRGGBB from its low byte up.
      bmp.push_back(static_cast<uint8_t>(c));
      bmp.push_back(static_cast<uint8_t>(c >> 8));
      bmp.push_back(static_cast<uint8_t>(c >> 16));
    }
    bmp.insert(bmp.end(), static_cast<size_t>(row - width * 3), 0);
  }
  return bmp;
}

uint32_t rgb(double r, double g, double b) {
  // Clamping comes first so that a channel cannot spill into its neighbour. The fraction is cut
  // off: 0.5 gives 127.
  auto byte = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 1.0) * 255); };
  return byte(r) << 16 | byte(g) << 8 | byte(b);
}

uint32_t sunset(int x, int y) {
  const double dx = x - 120.0, dy = y - 95.0;
  // The sea is tested before the sun, whose centre lies on the horizon at y = 95, so just the
  // upper half of the disc shows.
  if (y > 95) return rgb(0.1, 0.15 + 0.002 * (y - 95), 0.35);   // the sea
  if (dx * dx + dy * dy < 30 * 30) return rgb(1.0, 0.85, 0.3);  // the sun
  return rgb(0.95, 0.35 + y / 300.0, 0.2 + y / 400.0);
}

// Tiles of 20 by 17 pixels divide 240 by 136 evenly into 12 columns and 8 rows.
uint32_t checks(int x, int y) { return ((x / 20 + y / 17) % 2) ? rgb(0.9, 0.9, 0.9) : rgb(0.1, 0.4, 0.8); }

uint32_t rings(int x, int y) {
  const double d = std::hypot(x - 120.0, y - 68.0);
  // Rings are 10 pixels wide: a distance of 15 falls in band 1 and is green, 25 falls in band 2
  // and is yellow.
  return static_cast<int>(d / 10) % 2 ? rgb(0.2, 0.7, 0.3) : rgb(0.95, 0.95, 0.4);
}

bool writeNew(const fs::path& path, const std::vector<uint8_t>& content, std::string& error) {
  std::error_code ec;
  if (fs::exists(path, ec)) return true;
  // The result is not looked at here: without the directory the stream fails to open, and the
  // check after the write reports that.
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
  if (!out) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace

bool layoutSampleMedia(const std::string& root, bool onExampleCard, std::string& error) {
  constexpr int kWidth = 240, kHeight = 136;
  const fs::path flash = fs::path(root) / "ResidentFlash";
  // The sound or picture is built before writeNew looks at the path, so the work is done even when
  // the file is kept.
  if (!writeNew(flash / "Music" / "Chime.wav", melody({523.3, 659.3, 784.0, 1046.5}, 0.5), error) ||
      !writeNew(flash / "Music" / "Low Hum.wav", melody({110.0, 146.8, 110.0}, 0.8), error) ||
      !writeNew(flash / "Pictures" / "Sunset.bmp", picture(kWidth, kHeight, sunset), error) ||
      !writeNew(flash / "Pictures" / "Checks.bmp", picture(kWidth, kHeight, checks), error))
    return false;
  if (!onExampleCard) return true;
  const fs::path card = fs::path(root) / "cards" / "update";
  return writeNew(card / "Music" / "Card Melody.wav", melody({392.0, 440.0, 493.9, 587.3, 493.9}, 0.4), error) &&
         writeNew(card / "Pictures" / "Rings.bmp", picture(kWidth, kHeight, rings), error);
}

}  // namespace zel::board
