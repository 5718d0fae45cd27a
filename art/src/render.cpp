/*
 * Draws a picture with cairo and converts the result to an indexed image. The canvas starts black,
 * then takes the colour key's base or the background under a placed picture, then the picture's
 * own drawing. On reading the pixels back, near-black overlay pixels and colour-key pixels are
 * replaced by exact values, which renderIndexed() reserves in the palette so that quantising
 * cannot shift them.
 */
#include "art/render.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>

#include "art/painter.h"
#include "art/quantiser.h"

namespace art {
namespace {

constexpr int kOverlayFloor = 6;  // brightest channel at or below this is transparent black

// A black pixel walled in by artwork on four sides is a pinhole in a stroke (a letter's
// counter closed up by the outline): filled, so the video does not show through it.
void closePinholes(RgbImage& image) {
  // Filling in place is independent of scan order: a pinhole's four neighbours are not black, so
  // none of them is a candidate itself.
  auto isBlack = [&](int x, int y) { return image.at(x, y) == kBlack; };
  for (int y = 1; y + 1 < image.height; ++y)
    for (int x = 1; x + 1 < image.width; ++x) {
      if (!isBlack(x, y) || isBlack(x - 1, y) || isBlack(x + 1, y) || isBlack(x, y - 1) || isBlack(x, y + 1)) continue;
      Rgb n[4] = {image.at(x - 1, y), image.at(x + 1, y), image.at(x, y - 1), image.at(x, y + 1)};
      // The minimum of 7 keeps a fill above the transparent range: neighbours of 200, 200, 0, 0
      // average to 100, but four zeros give 7.
      auto avg = [&](auto channel) {
        int sum = 0;
        for (Rgb c : n) sum += channel(c);
        return std::uint8_t(std::max(kOverlayFloor + 1, sum / 4));
      };
      image.pixels[std::size_t(y) * image.width + x] = {avg([](Rgb c) { return c.r; }), avg([](Rgb c) { return c.g; }),
                                                        avg([](Rgb c) { return c.b; })};
    }
}

}  // namespace

RgbImage render(const Picture& picture, const Program& program) {
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.width, picture.height), cairo_surface_destroy);
  std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
  cairo_set_source_rgb(cr.get(), 0, 0, 0);
  cairo_paint(cr.get());
  cairo_font_options_t* options = cairo_font_options_create();
  // Grey antialiasing avoids the coloured fringes of subpixel text.
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_set_font_options(cr.get(), options);
  cairo_font_options_destroy(options);

  if (picture.colourKey) {
    Rgb under = picture.colourKey->drawnOn;
    cairo_set_source_rgb(cr.get(), under.r / 255.0, under.g / 255.0, under.b / 255.0);
    cairo_paint(cr.get());
  }
  if (picture.placedOn) {
    const Picture* background = program.find(picture.placedOn->background);
    if (background && background->draw && !background->placedOn) {
      cairo_save(cr.get());
      // The negative shift brings the covered part of the background to the origin: placed at
      // (100, 40), its pixel (100, 40) lands on (0, 0).
      cairo_translate(cr.get(), -picture.placedOn->x, -picture.placedOn->y);
      Painter under(cr.get(), background->width, background->height, &program);
      background->draw(under);
      cairo_restore(cr.get());
    }
  }
  Painter painter(cr.get(), picture.width, picture.height, &program);
  if (picture.draw) picture.draw(painter);
  // Cairo requires a flush before the pixel memory is read directly.
  cairo_surface_flush(surface.get());

  RgbImage image;
  image.width = picture.width;
  image.height = picture.height;
  image.pixels.reserve(std::size_t(picture.width) * picture.height);
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < picture.height; ++y) {
    // The stride is in bytes and may include padding, so rows are found through it and not through
    // the width.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
    for (int x = 0; x < picture.width; ++x) {
      std::uint32_t v = row[x];
      Rgb c{std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
      if (picture.overlay && std::max({c.r, c.g, c.b}) <= kOverlayFloor) c = kBlack;
      if (picture.colourKey && c == picture.colourKey->drawnOn) c = picture.colourKey->key;
      image.pixels.push_back(c);
    }
  }
  // Has to follow the snapping above, as it tests for exact black.
  if (picture.overlay) closePinholes(image);
  return image;
}

IndexedImage renderIndexed(const Picture& picture, const Program& program) {
  std::vector<Rgb> exact = picture.exact;
  // Both inserts go to the front, so the key gets index 0 and an overlay's black index 1, or 0
  // without a key.
  if (picture.overlay) exact.insert(exact.begin(), kBlack);
  if (picture.colourKey) exact.insert(exact.begin(), picture.colourKey->key);
  return quantise(render(picture, program), exact);
}

void releaseDrawingCaches() {
  // Cairo goes first because its font caches hold fontconfig objects.
  cairo_debug_reset_static_data();
  FcFini();
}

}  // namespace art
