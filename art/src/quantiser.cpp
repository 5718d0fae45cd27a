/*
 * Reduces an RGB image to a 256-entry palette and one index per pixel. Colours the caller wants
 * exact take the first indices; the other colours are counted in a histogram and fill the
 * remaining slots, unchanged if they fit and otherwise merged by median cut. Pixels are then
 * mapped through a lookup seeded with the reserved colours, so anything else goes to its nearest
 * free entry.
 */
#include "art/quantiser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <unordered_map>

namespace art {
namespace {

constexpr int kPaletteSize = 256;

struct Entry {
  Rgb colour;
  std::uint64_t count;
};

struct Box {
  std::size_t begin, end;  // into the entry list
  std::uint64_t pixels = 0;
  int longestAxis = 0;
  int range = 0;
};

int channel(Rgb c, int axis) { return axis == 0 ? c.r : axis == 1 ? c.g : c.b; }

void measure(Box& box, const std::vector<Entry>& entries) {
  std::array<int, 3> lo{255, 255, 255}, hi{0, 0, 0};
  box.pixels = 0;
  for (std::size_t i = box.begin; i < box.end; ++i) {
    box.pixels += entries[i].count;
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], channel(entries[i].colour, a));
      hi[a] = std::max(hi[a], channel(entries[i].colour, a));
    }
  }
  // Starting at -1 lets a box of a single colour, with range 0, still get an axis; ties keep the
  // earlier channel.
  box.range = -1;
  for (int a = 0; a < 3; ++a) {
    // Green weighs most to the eye, blue least.
    static constexpr int kWeight[3] = {3, 4, 2};
    // A red spread of 100 gives 300 and a green spread of 80 gives 320, so green is the axis to
    // cut.
    int weighted = (hi[a] - lo[a]) * kWeight[a];
    if (weighted > box.range) box.range = weighted, box.longestAxis = a;
  }
}

// A score of -1 marks a box with one colour, which cannot be split. The population factor stops
// growing at 4096 pixels: a range of 40 scores 80 with 64 pixels and 2600 with 4096 or more.
double priority(const Box& b) {
  if (b.end - b.begin < 2) return -1;
  // Large spans split first; population breaks ties so that smooth gradients get entries
  // without starving small text edges.
  return double(b.range) * (1.0 + std::min<std::uint64_t>(b.pixels, 4096) / 64.0);
}

Rgb mean(const Box& box, const std::vector<Entry>& entries) {
  std::uint64_t sum[3] = {0, 0, 0};
  for (std::size_t i = box.begin; i < box.end; ++i)
    for (int a = 0; a < 3; ++a) sum[a] += std::uint64_t(channel(entries[i].colour, a)) * entries[i].count;
  // Adding half the divisor rounds to nearest: one pixel of 10 and one of 11 give (21 + 1) / 2 =
  // 11. The box must hold pixels, or this divides by zero.
  auto avg = [&](int a) { return std::uint8_t((sum[a] + box.pixels / 2) / box.pixels); };
  return {avg(0), avg(1), avg(2)};
}

// The boxes always partition the entry list, which is reordered in place. Each pass replaces one
// box by two, so the result has at most one colour per slot, fewer if every box is down to one
// entry.
std::vector<Rgb> medianCut(std::vector<Entry>& entries, int slots) {
  std::vector<Box> boxes;
  if (entries.empty() || slots <= 0) return {};
  boxes.push_back({0, entries.size()});
  measure(boxes.back(), entries);
  while (int(boxes.size()) < slots) {
    auto it = std::max_element(boxes.begin(), boxes.end(),
                               [](const Box& a, const Box& b) { return priority(a) < priority(b); });
    if (priority(*it) < 0) break;
    Box box = *it;
    int axis = box.longestAxis;
    // Sorting only this box's range leaves the entries of the other boxes where they are.
    std::stable_sort(entries.begin() + box.begin, entries.begin() + box.end, [axis](const Entry& a, const Entry& b) {
      return channel(a.colour, axis) < channel(b.colour, axis);
    });
    // Counts 5, 1, 1, 3 give half = 5, so the cut falls after the first entry with 5 pixels on
    // each side.
    std::uint64_t half = box.pixels / 2, acc = 0;
    std::size_t cut = box.begin;
    while (cut < box.end - 1 && acc + entries[cut].count <= half) acc += entries[cut++].count;
    // With counts 9 and 1 the loop stops at once; the clamp still moves one entry into the lower
    // box, so neither half is empty.
    cut = std::clamp(cut, box.begin + 1, box.end - 1);
    Box lower{box.begin, cut}, upper{cut, box.end};
    measure(lower, entries);
    measure(upper, entries);
    *it = lower;
    // Appending may reallocate and invalidate the iterator, so the lower half has to be stored
    // first.
    boxes.push_back(upper);
  }
  std::vector<Rgb> colours;
  for (const Box& b : boxes) colours.push_back(mean(b, entries));
  return colours;
}

int distance(Rgb a, Rgb b) {
  int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// Moves a free entry off a reserved colour by the smallest step, so that only pixels of
// exactly the reserved colour ever use it.
Rgb avoid(Rgb c, const std::vector<Rgb>& reserved) {
  while (std::find(reserved.begin(), reserved.end(), c) != reserved.end()) {
    if (c.b < 255)
      ++c.b;
    else if (c.g < 255)
      ++c.g;
    else if (c.r < 255)
      ++c.r;
    else
      --c.r;
  }
  return c;
}

}  // namespace

IndexedImage quantise(const RgbImage& image, std::span<const Rgb> exact) {
  std::vector<Rgb> reserved;
  for (Rgb c : exact)
    if (std::find(reserved.begin(), reserved.end(), c) == reserved.end()) reserved.push_back(c);
  // One entry at least stays free, so that no other colour ever falls onto a reserved one.
  reserved.resize(std::min<std::size_t>(reserved.size(), kPaletteSize - 1));

  std::unordered_map<std::uint32_t, std::uint64_t> histogram;
  for (Rgb c : image.pixels) ++histogram[c.key()];
  std::vector<Entry> entries;
  for (auto [key, count] : histogram) {
    Rgb c = Rgb::fromKey(key);
    if (std::find(reserved.begin(), reserved.end(), c) == reserved.end()) entries.push_back({c, count});
  }
  // Hash order is not stable across libraries; sort for byte-identical output.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.colour < b.colour; });

  int freeSlots = kPaletteSize - int(reserved.size());
  std::vector<Rgb> free;
  // Entries kept unchanged already exclude the reserved colours, so only averaged ones need moving
  // off them.
  if (int(entries.size()) <= freeSlots) {
    for (const Entry& e : entries) free.push_back(e.colour);
  } else {
    free = medianCut(entries, freeSlots);
    for (Rgb& c : free) c = avoid(c, reserved);
  }

  IndexedImage out;
  out.width = image.width;
  out.height = image.height;
  out.palette = reserved;
  out.palette.insert(out.palette.end(), free.begin(), free.end());
  out.palette.resize(kPaletteSize, reserved.empty() && free.empty() ? kBlack : out.palette.front());

  // Also serves as a cache: the palette search runs once per distinct colour, not once per pixel.
  std::unordered_map<std::uint32_t, std::uint8_t> lookup;
  for (std::size_t i = 0; i < reserved.size(); ++i) lookup[reserved[i].key()] = std::uint8_t(i);
  auto nearestFree = [&](Rgb c) {
    int best = std::numeric_limits<int>::max();
    std::size_t index = reserved.size();
    for (std::size_t i = 0; i < free.size(); ++i) {
      int d = distance(c, free[i]);
      if (d < best) best = d, index = reserved.size() + i;
    }
    return std::uint8_t(index);
  };
  out.indices.reserve(image.pixels.size());
  for (Rgb c : image.pixels) {
    auto [it, inserted] = lookup.try_emplace(c.key(), 0);
    if (inserted) it->second = nearestFree(c);
    out.indices.push_back(it->second);
  }
  return out;
}

}  // namespace art
