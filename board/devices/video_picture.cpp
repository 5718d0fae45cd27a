/*
 * Draws one frame of the video input with cairo and then alters its pixels by the five picture
 * values. render is the way in: drawScene paints bars, a dark band and either a caption or the
 * player's state into pixels_, and applyValues reworks those same pixels in place. The motion
 * comes from the player's elapsed time alone, so no animation state is kept between frames.
 */
#include "devices/video_picture.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace zel::devices {

namespace {
constexpr double kPi = 3.14159265358979323846;
// One sweep of the moving scene, in play time.
constexpr double kSweepMs = 4000.0;

// The colour bars a test disc starts with: every hue and saturation change shows on them.
constexpr uint32_t kBars[] = {0xC0C0C0, 0xC0C000, 0x00C0C0, 0x00C000, 0xC000C0, 0xC00000, 0x0000C0};

// Clamping comes before the cast, because converting a double outside the target's range is
// undefined. The cast drops the fraction: 254.9 gives 254, and -3 gives 0.
uint8_t clampByte(double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0)); }

// Whole seconds as HH:MM:SS, the rest dropped: 3725900 ms is 3725 s and reads 01:02:05. The hours
// do not wrap at 24.
std::string clockText(std::chrono::milliseconds elapsed) {
  long s = static_cast<long>(elapsed.count() / 1000);
  char text[16];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  return text;
}

void setColour(cairo_t* cr, uint32_t rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

// x and y place the left end of the baseline, not the top of the letters. The font face is the one
// last selected on cr.
void text(cairo_t* cr, double x, double y, double size, const std::string& s) {
  cairo_set_font_size(cr, size);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, s.c_str());
}
// The disc's menu over the bars: a grid of entries with the cursor's one lit.
void drawMenu(cairo_t* cr, const mcu::DiscStatus& p) {
  constexpr int kRows = mcu::kDiscMenuRows, kColumns = mcu::kDiscMenuColumns;
  constexpr double kLeft = 60, kTop = 8, kCellW = 120, kCellH = 34;
  setColour(cr, 0x182040);
  // The panel reaches past the cells on all sides. Cells step by 120x34 but are drawn 112x28,
  // which leaves the gaps between them.
  cairo_rectangle(cr, kLeft - 8, kTop - 4, kColumns * kCellW + 16, kRows * kCellH + 8);
  cairo_fill(cr);
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column) {
      const bool lit = row == p.cursorRow && column == p.cursorColumn;
      setColour(cr, lit ? 0xFFC020 : 0x405080);
      cairo_rectangle(cr, kLeft + column * kCellW, kTop + row * kCellH, kCellW - 8, kCellH - 6);
      cairo_fill(cr);
      // As the player chooses: the disc menu's entries go round the titles.
      const int entry = row * kColumns + column;
      // The remainder picks the title or chapter and the +1 makes the count start at 1. Any menu
      // other than the disc menu is labelled with chapters.
      const std::string label = p.menu == mcu::DiscMenu::Disc
                                    ? "TITLE " + std::to_string(entry % mcu::kDiscTitles + 1)
                                    : "CHAPTER " + std::to_string(entry % mcu::kDiscChaptersPerTitle + 1);
      setColour(cr, lit ? 0x101010 : 0xFFFFFF);
      text(cr, kLeft + column * kCellW + 10, kTop + row * kCellH + 20, 14, label);
    }
}
}  // namespace

// The scene has to be painted again before each applyValues: that step works in place, so on an
// old frame the brightness or hue shift would add up from call to call.
void VideoPicture::render(const std::optional<mcu::DiscStatus>& player, const std::string& caption,
                          const PictureValues& values) {
  drawScene(player, caption);
  applyValues(values);
}

void VideoPicture::drawScene(const std::optional<mcu::DiscStatus>& player, const std::string& caption) {
  // The surface draws straight into pixels_ without a copy, so the vector must not be resized
  // while it exists. RGB24 keeps each pixel in a 32-bit word with the top byte unused, which
  // matches 0x00RRGGBB.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels_.data()),
                                                                 CAIRO_FORMAT_RGB24, kWidth, kHeight, kWidth * 4);
  cairo_t* cr = cairo_create(surface);
  const double barWidth = static_cast<double>(kWidth) / std::size(kBars);
  for (size_t i = 0; i < std::size(kBars); ++i) {
    setColour(cr, kBars[i]);
    // The extra pixel overlaps the next bar, which paints over it. Without it, a seam could show
    // where a bar ends at a fraction of a pixel.
    cairo_rectangle(cr, i * barWidth, 0, barWidth + 1, kHeight * 0.55);
    cairo_fill(cr);
  }
  setColour(cr, 0x101828);
  cairo_rectangle(cr, 0, kHeight * 0.55, kWidth, kHeight * 0.45);
  cairo_fill(cr);

  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  setColour(cr, 0xFFFFFF);
  // Without a player another source feeds the input and the caption names it; a player whose
  // medium is 0 has no disc.
  if (!player || player->medium == 0) {
    text(cr, 24, kHeight * 0.75, 26, player ? "NO DISC" : caption);
  } else {
    const mcu::DiscStatus& p = *player;
    // The scene runs on play time: it stands still while paused or stopped.
    double phase = std::fmod(static_cast<double>(p.elapsed.count()), kSweepMs) / kSweepMs;
    // The cosine takes x from 40 at phase 0 to kWidth - 40 at phase 0.5 and back, while y swings
    // twice by 40 pixels. Both end where they began, so the ball does not jump when the phase
    // wraps.
    double x = 40 + (kWidth - 80) * (0.5 - 0.5 * std::cos(2 * kPi * phase));
    double y = kHeight * 0.3 + 40 * std::sin(4 * kPi * phase);
    setColour(cr, 0xFFFFFF);
    cairo_arc(cr, x, y, 22, 0, 2 * kPi);
    cairo_fill(cr);
    setColour(cr, 0xFF6010);
    cairo_arc(cr, x, y, 14, 0, 2 * kPi);
    cairo_fill(cr);

    // Drawn after the ball, so the menu covers it where they meet.
    if (p.menu != mcu::DiscMenu::None) drawMenu(cr, p);

    std::string where = p.medium == 1 ? "TITLE " + std::to_string(p.title) + "  CHAPTER " + std::to_string(p.chapter)
                                      : "TRACK " + std::to_string(p.chapter);
    setColour(cr, 0xFFFFFF);
    text(cr, 24, kHeight * 0.67, 24, where);
    text(cr, 24, kHeight * 0.83, 30, clockText(p.elapsed));
    // Paused is tested first, so a disc that is both playing and paused reads PAUSE.
    text(cr, 300, kHeight * 0.83, 20, p.paused ? "PAUSE" : p.playing ? "PLAY" : "STOP");
    std::string modes = p.repeat == mcu::DiscRepeat::Chapter ? "REPEAT CHAPTER"
                        : p.repeat == mcu::DiscRepeat::Title ? "REPEAT TITLE"
                                                             : "";
    if (p.random) modes += modes.empty() ? "RANDOM" : "  RANDOM";
    text(cr, 300, kHeight * 0.93, 13, modes);
    // Progress through the sweep, as a bar along the bottom.
    setColour(cr, 0x40A0FF);
    cairo_rectangle(cr, 0, kHeight - 10, kWidth * phase, 10);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  // applyValues reads pixels_ directly, so pending drawing must reach the memory first. The vector
  // still owns that memory after the surface is destroyed.
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
}

// Sharpness comes first, as it needs the neighbouring pixels; the other four values then work on
// each pixel alone. With all five at 7 the picture stays as drawn.
void VideoPicture::applyValues(const PictureValues& values) {
  const int brightness = values[0], contrast = values[1], sharpness = values[2], hue = values[3],
            saturation = values[4];
  // The ends of the 0..14 range give an offset of -84 or +84, a gain of 0.3 or 1.7, a colour
  // factor of 0 (grey) or 2, and a hue angle of -140 or +140 degrees.
  const double offset = (brightness - kNeutralPictureValue) * 12.0;
  const double gain = 1.0 + (contrast - kNeutralPictureValue) * 0.1;
  const double colour = static_cast<double>(saturation) / kNeutralPictureValue;
  const double angle = (hue - kNeutralPictureValue) * 20.0 * kPi / 180.0;
  const double cosA = std::cos(angle), sinA = std::sin(angle);

  if (sharpness != kNeutralPictureValue) {
    // Soft below the middle (towards a 3x3 blur), crisp above (an unsharp mask).
    scratch_ = pixels_;
    const double amount = (sharpness - kNeutralPictureValue) / static_cast<double>(kNeutralPictureValue);
    // Reads come from the scratch copy, so pixels already sharpened do not feed into their
    // neighbours. The outermost pixels lack a full 3x3 block and stay as drawn.
    for (int y = 1; y < kHeight - 1; ++y)
      for (int x = 1; x < kWidth - 1; ++x) {
        uint32_t out = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
          int sum = 0;
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) sum += (scratch_[(y + dy) * kWidth + x + dx] >> shift) & 0xFF;
          double blur = sum / 9.0, here = (scratch_[y * kWidth + x] >> shift) & 0xFF;
          // At sharpness 0 the amount is -1 and v is the blur itself. At 14 it is 1: a value of
          // 100 over a blur of 90 becomes 120.
          double v = amount < 0 ? here + (blur - here) * -amount : here + (here - blur) * amount * 2;
          out |= static_cast<uint32_t>(clampByte(v)) << shift;
        }
        pixels_[y * kWidth + x] = out;
      }
  }

  bool neutral = brightness == kNeutralPictureValue && contrast == kNeutralPictureValue &&
                 hue == kNeutralPictureValue && saturation == kNeutralPictureValue;
  // Skips a pass that would change nothing but rounding, since the way through YIQ and back can
  // shift a channel slightly.
  if (neutral) return;
  for (uint32_t& p : pixels_) {
    double r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    // YIQ: the luma takes brightness and contrast, the chroma saturation and hue.
    double yl = 0.299 * r + 0.587 * g + 0.114 * b;
    double i = 0.596 * r - 0.274 * g - 0.322 * b;
    double q = 0.211 * r - 0.523 * g + 0.312 * b;
    // The gain works around mid-grey: luma 128 stays put, while 200 at contrast 14 becomes 128 +
    // 72 * 1.7 = 250.4 before the offset.
    yl = (yl - 128.0) * gain + 128.0 + offset;
    // Hue turns the (i, q) pair by the angle and saturation scales its length, so the luma is
    // untouched by both.
    double i2 = (i * cosA - q * sinA) * colour, q2 = (i * sinA + q * cosA) * colour;
    p = static_cast<uint32_t>(clampByte(yl + 0.956 * i2 + 0.621 * q2)) << 16 |
        static_cast<uint32_t>(clampByte(yl - 0.272 * i2 - 0.647 * q2)) << 8 | clampByte(yl - 1.106 * i2 + 1.703 * q2);
  }
}

}  // namespace zel::devices
