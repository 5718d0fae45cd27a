// The AV input's picture, unlike any disc's: a camera looking down a road at dusk,
// its lane marks running towards the viewer, with the input's name and running time.
#include <cairo.h>

#include <cmath>
#include <cstdio>

#include "devices/video_picture.h"

namespace zel::devices {

namespace {
// One lane mark passes in this time.
constexpr double kMarkPeriodMs = 800.0;
constexpr double kHorizon = VideoPicture::kHeight * 0.42;
}  // namespace

void VideoPicture::renderAvInput(std::chrono::milliseconds running, const PictureValues& values) {
  drawAvInputScene(running);
  applyValues(values);
}

void VideoPicture::drawAvInputScene(std::chrono::milliseconds running) {
  cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels_.data()),
                                                                 CAIRO_FORMAT_RGB24, kWidth, kHeight, kWidth * 4);
  cairo_t* cr = cairo_create(surface);
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, kHorizon);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.10, 0.12, 0.35);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.95, 0.55, 0.25);
  cairo_set_source(cr, sky);
  cairo_rectangle(cr, 0, 0, kWidth, kHorizon);
  cairo_fill(cr);
  cairo_pattern_destroy(sky);

  cairo_set_source_rgb(cr, 0.18, 0.30, 0.16);
  cairo_rectangle(cr, 0, kHorizon, kWidth, kHeight - kHorizon);
  cairo_fill(cr);
  // The road narrows to a point on the horizon.
  const double centre = kWidth / 2.0;
  cairo_set_source_rgb(cr, 0.22, 0.22, 0.24);
  cairo_move_to(cr, centre - 6, kHorizon);
  cairo_line_to(cr, centre + 6, kHorizon);
  cairo_line_to(cr, kWidth * 0.95, kHeight);
  cairo_line_to(cr, kWidth * 0.05, kHeight);
  cairo_close_path(cr);
  cairo_fill(cr);

  // Lane marks: equal steps in depth, drawn in perspective, moving with time.
  const double shift = std::fmod(static_cast<double>(running.count()), kMarkPeriodMs) / kMarkPeriodMs;
  cairo_set_source_rgb(cr, 0.95, 0.92, 0.80);
  for (int mark = 0; mark < 6; ++mark) {
    const double near = (mark + shift) / 6.0, far = (mark + shift + 0.45) / 6.0;
    // Depth d in 0..1 lands at horizon + (height - horizon) * d^2.
    const double yNear = kHorizon + (kHeight - kHorizon) * near * near;
    const double yFar = kHorizon + (kHeight - kHorizon) * far * far;
    const double halfNear = 1 + 7 * near, halfFar = 1 + 7 * far;
    cairo_move_to(cr, centre - halfNear, yNear);
    cairo_line_to(cr, centre + halfNear, yNear);
    cairo_line_to(cr, centre + halfFar, yFar);
    cairo_line_to(cr, centre - halfFar, yFar);
    cairo_close_path(cr);
    cairo_fill(cr);
  }

  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_font_size(cr, 22);
  cairo_move_to(cr, 16, 32);
  cairo_show_text(cr, "AV IN");
  const long seconds = static_cast<long>(running.count() / 1000);
  char clock[16];
  std::snprintf(clock, sizeof clock, "%02ld:%02ld", seconds / 60 % 60, seconds % 60);
  cairo_set_font_size(cr, 18);
  cairo_move_to(cr, kWidth - 80, 32);
  cairo_show_text(cr, clock);
  // The recording lamp blinks once a second.
  if (seconds % 2 == 0) {
    cairo_set_source_rgb(cr, 0.9, 0.1, 0.1);
    cairo_arc(cr, kWidth - 96, 25, 6, 0, 2 * 3.14159265358979323846);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
}

}  // namespace zel::devices
