/*
 * Builds an animated PNG by rearranging the chunks of whole PNG files, without decoding a pixel.
 * parse splits each picture into its header and its compressed data, and assembleApng writes these
 * back under one shared header, with a control chunk before each frame. Any picture that fails to
 * parse or differs in its header makes the whole result empty.
 */
#include "web/apng.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace zel::web {

namespace {
constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);

uint32_t be32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}
void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// The checksum covers the type and the data but not the length, so start is taken after the length
// is written. An empty IEND comes to 12 bytes: 4 each for length, type and checksum.
void chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  put32(out, static_cast<uint32_t>(data.size()));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put32(out, static_cast<uint32_t>(::crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

struct Picture {
  std::vector<uint8_t> header;              // IHDR's data
  std::vector<std::vector<uint8_t>> idats;  // each IDAT's data, in order
};

bool parse(const std::string& png, Picture& out) {
  if (png.size() < kSignature.size() || std::string_view(png).substr(0, 8) != kSignature) return false;
  auto* p = reinterpret_cast<const uint8_t*>(png.data());
  size_t at = 8;
  while (at + 12 <= png.size()) {
    uint32_t length = be32(p + at);
    // The loop condition keeps png.size() - at - 12 from wrapping below zero, and comparing this
    // way avoids an overflow that at + 12 + length could have.
    if (length > png.size() - at - 12) return false;
    std::string_view type(png.data() + at + 4, 4);
    std::vector<uint8_t> data(p + at + 8, p + at + 8 + length);
    if (type == "IHDR")
      out.header = std::move(data);
    else if (type == "IDAT")
      out.idats.push_back(std::move(data));
    else if (type == "IEND")
      break;
    at += 12 + length;
  }
  // The 13 bytes are also what lets assembleApng read width and height from the header without a
  // further check.
  return out.header.size() == 13 && !out.idats.empty();
}
}  // namespace

std::vector<uint8_t> assembleApng(const std::vector<ApngFrame>& frames) {
  std::vector<Picture> pictures(frames.size());
  // The whole header is compared, so bit depth and colour type must match as well as the size: the
  // file has one IHDR for all frames.
  for (size_t i = 0; i < frames.size(); ++i)
    if (!parse(frames[i].png, pictures[i]) || pictures[i].header != pictures[0].header) return {};
  if (pictures.empty()) return {};
  std::vector<uint8_t> out(kSignature.begin(), kSignature.end());
  chunk(out, "IHDR", pictures[0].header);
  std::vector<uint8_t> control;
  put32(control, static_cast<uint32_t>(frames.size()));
  put32(control, 0);  // plays for ever
  chunk(out, "acTL", control);
  uint32_t width = be32(pictures[0].header.data()), height = be32(pictures[0].header.data() + 4);
  // fcTL and fdAT share this counter, and IDAT takes no number. With one IDAT per picture, three
  // frames use 0, then 1 and 2, then 3 and 4.
  uint32_t sequence = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    std::vector<uint8_t> frame;
    put32(frame, sequence++);
    put32(frame, width);
    put32(frame, height);
    put32(frame, 0);
    put32(frame, 0);
    // The delay is a 16-bit count over the 1000 written next, so milliseconds: 0 becomes 1 and
    // 70000 becomes 65535.
    put16(frame, static_cast<uint16_t>(std::clamp(frames[i].delayMs, 1, 65535)));
    put16(frame, 1000);
    frame.push_back(0);  // dispose: none
    frame.push_back(0);  // blend: source
    chunk(out, "fcTL", frame);
    for (auto& data : pictures[i].idats) {
      if (i == 0) {
        chunk(out, "IDAT", data);
        continue;
      }
      std::vector<uint8_t> piece;
      put32(piece, sequence++);
      piece.insert(piece.end(), data.begin(), data.end());
      chunk(out, "fdAT", piece);
    }
  }
  chunk(out, "IEND", {});
  return out;
}

}  // namespace zel::web
