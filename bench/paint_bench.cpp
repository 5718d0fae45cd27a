// A full-screen paint as the skinned screens do it, into a 480 x 272 window surface,
// against a plain copy of the same frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "ce/ce.h"
#include "gdi_bmp_builder.h"
#include "screen_surface.h"

namespace {

constexpr int kWidth = 480, kHeight = 272;

std::vector<uint8_t> picture(int w, int h) {
  gdi_test::BmpSpec spec{w, h, 8, 0, {}, {}, {}};
  // The XOR clears the top byte and leaves the lower two equal: entry 0x20 is 0x202020 ^ 0x200000
  // = 0x002020.
  for (int i = 0; i < 256; ++i) spec.palette.push_back(uint32_t(i * 0x010101u) ^ uint32_t(i << 16));
  // The mask keeps each sample within the 256 palette entries. At width 480, the second row starts
  // at i = 480: 3360 + 1 = 3361, which masks to 33.
  for (int i = 0; i < w * h; ++i) spec.samples.push_back(uint32_t((i * 7 + i / w) & 0xFF));
  return gdi_test::buildBmp(spec);
}

// Both pictures must be defined before kEntries, which stores their addresses and sizes; being
// const, they never reallocate.
const std::vector<uint8_t> kBackground = picture(kWidth, kHeight);
const std::vector<uint8_t> kPressed = picture(120, 68);
const CeResourceEntry kEntries[] = {
    {CE_RES_BITMAP, 1, nullptr, nullptr, kBackground.data(), DWORD(kBackground.size())},
    {CE_RES_BITMAP, 2, nullptr, nullptr, kPressed.data(), DWORD(kPressed.size())},
};

}  // namespace

// Defined outside the unnamed namespace, where the name would be local to this file. The ids 1 and
// 2 in its entries are the ones LoadBitmap asks for below.
const CeResourceTable ce_program_resources{kEntries, DWORD(std::size(kEntries))};

namespace {

using Window = zel::bench::WindowSurface;

void drawPicture(HDC target, HDC loader, HBITMAP bm, int x, int y) {
  BITMAP info;
  GetObject(bm, sizeof info, &info);
  // The previous bitmap is kept and put back at the end, so bm is free for its owner to delete and
  // the loader can serve the next picture.
  HGDIOBJ old = SelectObject(loader, bm);
  BitBlt(target, x, y, info.bmWidth, info.bmHeight, loader, 0, 0, SRCCOPY);
  SelectObject(loader, old);
}

// Back buffer, background, three texts, a pressed picture, one transfer to the window.
void paint(HDC window, HBITMAP background, HBITMAP pressed, HFONT font) {
  HDC back = CreateCompatibleDC(window);
  HBITMAP buffer = CreateCompatibleBitmap(window, kWidth, kHeight);
  HGDIOBJ oldBuffer = SelectObject(back, buffer);
  HDC loader = CreateCompatibleDC(window);
  drawPicture(back, loader, background, 0, 0);
  HGDIOBJ oldFont = SelectObject(back, font);
  SetBkMode(back, TRANSPARENT);
  SetTextColor(back, RGB(255, 255, 255));
  RECT frequency{151, 40, 419, 90}, station{20, 120, 460, 150}, volume{158, 183, 426, 211};
  DrawText(back, "98.40 MHz", -1, &frequency, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // DrawText takes "&&" as one literal ampersand, so this text also exercises prefix handling.
  DrawText(back, "RADIO 1 && MORE", -1, &station, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  DrawText(back, "25", -1, &volume, DT_CENTER | DT_SINGLELINE);
  drawPicture(back, loader, pressed, 240, 180);
  BitBlt(window, 0, 0, kWidth, kHeight, back, 0, 0, SRCCOPY);
  // Font and buffer are deselected before anything is deleted, since GDI objects should not be
  // deleted while a DC holds them. The font belongs to the caller and serves the next pass.
  SelectObject(back, oldFont);
  SelectObject(back, oldBuffer);
  DeleteObject(buffer);
  DeleteDC(loader);
  DeleteDC(back);
}

void BM_FullScreenPaint(benchmark::State& state) {
  Window w;
  HBITMAP background = LoadBitmap(nullptr, MAKEINTRESOURCE(1));
  HBITMAP pressed = LoadBitmap(nullptr, MAKEINTRESOURCE(2));
  HFONT font = CreateFont(25, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial Black");
  // After SkipWithError the loop below runs no passes, and control goes straight on to the
  // clean-up.
  if (!background || !pressed || !font) state.SkipWithError("setup failed");
  for (auto _ : state) {
    paint(w.dc, background, pressed, font);
    benchmark::DoNotOptimize(w.pixels.data());
  }
  DeleteObject(font);
  DeleteObject(pressed);
  DeleteObject(background);
}
BENCHMARK(BM_FullScreenPaint)->Unit(benchmark::kMicrosecond);

// The screens load their pictures afresh in every paint.
void BM_FullScreenPaintLoadingPictures(benchmark::State& state) {
  Window w;
  HFONT font = CreateFont(25, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial Black");
  for (auto _ : state) {
    // Loading and deleting are inside the timed loop, so the difference from BM_FullScreenPaint is
    // the cost of the pictures. Deleting them in each pass keeps handles from piling up.
    HBITMAP background = LoadBitmap(nullptr, MAKEINTRESOURCE(1));
    HBITMAP pressed = LoadBitmap(nullptr, MAKEINTRESOURCE(2));
    paint(w.dc, background, pressed, font);
    DeleteObject(pressed);
    DeleteObject(background);
    benchmark::DoNotOptimize(w.pixels.data());
  }
  DeleteObject(font);
}
BENCHMARK(BM_FullScreenPaintLoadingPictures)->Unit(benchmark::kMicrosecond);

using zel::bench::BM_FrameCopy;
// The baseline, reported in the same unit so that it can be read directly against both paints.
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
