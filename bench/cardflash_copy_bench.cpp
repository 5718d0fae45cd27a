// The card update's copy engine on a tree of a few hundred files (64 MB) from the card
// to the flash store, against `cp -r` of the same tree on the host in the same run;
// prints the engine's throughput as a share of cp's: the plain copy, and the copy that
// hashes every file for the package check as an update does.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "folder_copier.h"
#include "storage/card_slot.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kTreeBytes = 64u << 20;
constexpr int kFolders = 12;
constexpr int kFilesPerFolder = 25;

double gEngineSeconds = 0, gVerifiedSeconds = 0, gCpSeconds = 0;

// A device root whose card holds the tree, built once for the whole run.
struct Root {
  fs::path path;
  Root() {
    std::string templ = (fs::temp_directory_path() / "zel-cardcopy-bench-XXXXXX").string();
    path = ::mkdtemp(templ.data());
    fs::create_directories(path / "ResidentFlash");
    std::mt19937 random(7);
    const size_t files = kFolders * kFilesPerFolder;
    for (int f = 0; f < kFolders; ++f) {
      fs::path folder = path / "cards" / "bench" / "tree" / ("folder" + std::to_string(f));
      fs::create_directories(folder);
      for (int i = 0; i < kFilesPerFolder; ++i) {
        // Sizes spread around the mean, as programs and map tiles are.
        size_t size = kTreeBytes / files / 2 + random() % (kTreeBytes / files);
        std::string bytes(size, '\0');
        for (auto& b : bytes) b = static_cast<char>(random());
        std::ofstream(folder / ("file" + std::to_string(i) + ".bin"), std::ios::binary) << bytes;
      }
    }
    zel::storage::insertCard(path.string(), "bench");
    ::setenv("ZEL_ROOT", path.c_str(), 1);
    // Space is accounted as on the board; trees removed between runs are counted again
    // only after a while, so the store is made large.
    ::setenv("ZEL_FLASH_BYTES", std::to_string(uint64_t{1} << 40).c_str(), 1);
  }
  ~Root() { fs::remove_all(path); }
};

Root& root() {
  static Root r;
  return r;
}

// Times one run of `body` for the benchmark and adds it to `total`.
template <typename Body>
bool timed(benchmark::State& state, double& total, Body&& body) {
  auto started = std::chrono::steady_clock::now();
  bool ok = body();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  state.SetIterationTime(seconds);
  total += seconds;
  return ok;
}

double copyTree(benchmark::State& state, const CFolderCopier::FileCheck& check) {
  Root& r = root();
  CFolderCopier copier([](WPARAM, LPARAM) {});
  copier.Count("\\Storage Card\\tree");
  double total = 0;
  for (auto _ : state) {
    // Into a fresh folder, as the staging copy of an update goes (and as cp -r below).
    fs::remove_all(r.path / "ResidentFlash" / "tree");
    if (!timed(state, total, [&] { return copier.CopyTree("\\ResidentFlash\\tree", "\\Storage Card\\tree", check); })) {
      state.SkipWithError(copier.Error().c_str());
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(copier.Total()));
  fs::remove_all(r.path / "ResidentFlash" / "tree");
  return total / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

void BM_FolderCopierTree(benchmark::State& state) { gEngineSeconds = copyTree(state, {}); }

void BM_FolderCopierHashedTree(benchmark::State& state) {
  gVerifiedSeconds = copyTree(state, [](const std::string&, uint64_t, const package::Digest&) { return true; });
}

void BM_CpRTree(benchmark::State& state) {
  Root& r = root();
  std::string command = "cp -r '" + (r.path / "cards" / "bench" / "tree").string() + "' '" +
                        (r.path / "ResidentFlash" / "cp-tree").string() + "'";
  double total = 0;
  for (auto _ : state) {
    fs::remove_all(r.path / "ResidentFlash" / "cp-tree");
    if (!timed(state, total, [&] { return std::system(command.c_str()) == 0; })) {
      state.SkipWithError("cp -r failed");
      break;
    }
  }
  gCpSeconds = total / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kTreeBytes));
  fs::remove_all(r.path / "ResidentFlash" / "cp-tree");
}

}  // namespace

BENCHMARK(BM_FolderCopierTree)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_FolderCopierHashedTree)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_CpRTree)->Unit(benchmark::kMillisecond)->UseManualTime();

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (gEngineSeconds > 0 && gCpSeconds > 0)
    std::fprintf(stderr, "copy engine throughput / cp -r: %.2fx (goal: at least 0.9x)\n", gCpSeconds / gEngineSeconds);
  if (gVerifiedSeconds > 0 && gCpSeconds > 0)
    std::fprintf(stderr, "copy engine with SHA-256 of every file / cp -r: %.2fx\n", gCpSeconds / gVerifiedSeconds);
  return 0;
}
