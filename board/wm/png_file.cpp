/*
 * Converts between 0x00RRGGBB pixels and PNG through libpng's simplified API, with packed 8-bit
 * RGB as the step in between. writePng encodes wholly in memory before it opens the file, so a
 * failed encode leaves an existing file untouched.
 */
#include "wm/png_file.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace zel::wm {

static std::vector<uint8_t> toRgb(const uint32_t* pixels, int width, int height) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
    rgb[3 * i] = static_cast<uint8_t>(pixels[i] >> 16);
    rgb[3 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
    rgb[3 * i + 2] = static_cast<uint8_t>(pixels[i]);
  }
  return rgb;
}

static png_image describe(int width, int height) {
  png_image image;
  // libpng expects the structure zeroed, with only the version set, before its first use.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  return image;
}

std::vector<uint8_t> encodePng(const uint32_t* pixels, int width, int height, PngSpeed speed) {
  std::vector<uint8_t> rgb = toRgb(pixels, width, height);
  png_image image = describe(width, height);
  if (speed == PngSpeed::Fast) image.flags |= PNG_IMAGE_FLAG_FAST;
  // Room for the largest result, so the picture is compressed once.
  std::vector<uint8_t> out(PNG_IMAGE_PNG_SIZE_MAX(image));
  png_alloc_size_t size = out.size();
  // size goes in as the room in the buffer and comes back as the bytes written, which the resize
  // below trims to. A row stride of 0 means tightly packed rows.
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

bool writePng(const std::string& path, const uint32_t* pixels, int width, int height, std::string* error) {
  std::vector<uint8_t> bytes = encodePng(pixels, width, height);
  if (bytes.empty()) {
    if (error) *error = "cannot encode the picture";
    return false;
  }
  // Closes the file on every return; unique_ptr skips the deleter when fopen gave null.
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) {
    if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  // fwrite may only have filled the stream's buffer. Flushing here lets a late write error be
  // reported, since the deleter drops fclose's result.
  if (std::fflush(f.get()) != 0) {
    if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool readPng(const std::string& path, std::vector<uint32_t>* pixels, int* width, int* height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Set after the header is read, as that step fills in the file's own format. libpng then
  // converts to 8-bit RGB, and PNG_IMAGE_SIZE depends on this choice.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  // The caller's outputs are untouched until this succeeds.
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  pixels->resize(static_cast<size_t>(*width) * *height);
  for (size_t i = 0; i < pixels->size(); ++i)
    (*pixels)[i] = uint32_t{rgb[3 * i]} << 16 | uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
  return true;
}

}  // namespace zel::wm
