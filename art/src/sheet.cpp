/*
 * Arranges a program's indexed pictures on one grey sheet and saves it as a PNG. A first pass only
 * works out positions, because the height must be known before the cairo surface can be created. A
 * second pass converts each picture, paints it at its stored place and writes two caption lines
 * below it. Both passes walk the items in the same order, so places[i] belongs to items[i].
 */
#include "art/sheet.h"

#include <cairo.h>

#include <algorithm>
#include <memory>

namespace art {
namespace {

constexpr int kSheetWidth = 1000;
constexpr int kMargin = 12;
// Height reserved under a picture. The two caption baselines, 12 and 24 below the picture, have to
// stay inside it.
constexpr int kCaption = 30;

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

Surface toSurface(const IndexedImage& image) {
  Surface s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height), cairo_surface_destroy);
  cairo_surface_flush(s.get());
  unsigned char* data = cairo_image_surface_get_data(s.get());
  int stride = cairo_image_surface_get_stride(s.get());
  for (int y = 0; y < image.height; ++y) {
    // The stride counts bytes, so the row offset is added to the byte pointer before the cast to
    // 32-bit pixels.
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
    for (int x = 0; x < image.width; ++x) {
      Rgb c = image.at(x, y);
      // RGB24 keeps red in bits 16 to 23 of a native-endian word: {255, 0, 240} becomes
      // 0x00FF00F0.
      row[x] = (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b;
    }
  }
  // Pixels were written behind cairo's back; this makes it drop anything it cached about the
  // surface.
  cairo_surface_mark_dirty(s.get());
  return s;
}

struct Placement {
  int x, y;
};

}  // namespace

bool writeContactSheet(const std::filesystem::path& file, const std::string& program,
                       const std::vector<SheetItem>& items) {
  // Shelf packing, in the order the program lists its pictures.
  std::vector<Placement> places;
  int x = kMargin, y = 44, shelf = 0;
  for (const auto& item : items) {
    // Narrow pictures still occupy 120 pixels, which leaves room for their captions.
    int w = std::max(item.image.width, 120), h = item.image.height + kCaption;
    // Two pictures 480 wide share a shelf: the second ends at 504 + 480 = 984, within 988. A third
    // wraps; if the shelf's pictures are 272 high, y becomes 44 + 302 + 12 = 358. The x > kMargin
    // test stops an overwide picture from wrapping away from a shelf that is still empty.
    if (x + w > kSheetWidth - kMargin && x > kMargin) x = kMargin, y += shelf + kMargin, shelf = 0;
    places.push_back({x, y});
    x += w + kMargin;
    shelf = std::max(shelf, h);
  }
  // Without items this is 44 + 0 + 12 = 56, still tall enough for the title line.
  int height = y + shelf + kMargin;
  Surface sheet(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSheetWidth, height), cairo_surface_destroy);
  std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(sheet.get()), cairo_destroy);
  cairo_set_source_rgb(cr.get(), 0.55, 0.55, 0.58);  // mid grey shows both black keys and dark art
  cairo_paint(cr.get());
  cairo_select_font_face(cr.get(), "Arial", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr.get(), 18);
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  cairo_move_to(cr.get(), kMargin, 28);
  cairo_show_text(cr.get(), (program + " - " + std::to_string(items.size()) + " bitmaps").c_str());

  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto& item = items[i];
    Surface picture = toSurface(item.image);
    cairo_set_source_surface(cr.get(), picture.get(), places[i].x, places[i].y);
    cairo_paint(cr.get());
    cairo_set_source_rgb(cr.get(), 0.05, 0.05, 0.08);
    cairo_set_font_size(cr.get(), 11);
    cairo_move_to(cr.get(), places[i].x, places[i].y + item.image.height + 12);
    std::string head =
        std::to_string(item.id) + "  " + std::to_string(item.image.width) + "x" + std::to_string(item.image.height);
    cairo_show_text(cr.get(), head.c_str());
    cairo_set_font_size(cr.get(), 9);
    cairo_move_to(cr.get(), places[i].x, places[i].y + item.image.height + 24);
    // Allows one character per five pixels of column width, so a 120-pixel column shows at most
    // 24.
    std::string note = item.note.substr(0, std::size_t(std::max(item.image.width, 120) / 5));
    cairo_show_text(cr.get(), note.c_str());
  }
  cairo_surface_flush(sheet.get());
  return cairo_surface_write_to_png(sheet.get(), file.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace art
