// A large CopyFile inside the flash store (share modes, space accounting, 1 MiB
// chunks) against a plain host copy of the same file in the same run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ce/file.h"

namespace {

namespace fs = std::filesystem;

// Builds the directory tree that one benchmark call works in and removes it when the call ends.
// The byte limit is four times the source size: for 64 MiB it is 256 MiB, which leaves room for
// source.bin and target.bin together.
struct Root {
  fs::path path;
  Root(size_t bytes) {
    // mkdtemp writes its chosen letters over the X's in place, so the template has to be a mutable
    // string.
    std::string templ = (fs::temp_directory_path() / "zel-copy-bench-XXXXXX").string();
    path = ::mkdtemp(templ.data());
    fs::create_directories(path / "ResidentFlash");
    std::ofstream(path / "ResidentFlash" / "source.bin", std::ios::binary) << std::string(bytes, 'x');
    ::setenv("ZEL_ROOT", path.c_str(), 1);
    ::setenv("ZEL_FLASH_BYTES", std::to_string(bytes * 4).c_str(), 1);
  }
  ~Root() { fs::remove_all(path); }
};

void BM_CeCopyFile(benchmark::State& state) {
  Root root(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    // FALSE lets the copy replace an existing target.bin, which is there from the second pass on.
    if (!CopyFile("\\ResidentFlash\\source.bin", "\\ResidentFlash\\target.bin", FALSE)) {
      state.SkipWithError("CopyFile failed");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_HostCopyFile(benchmark::State& state) {
  Root root(static_cast<size_t>(state.range(0)));
  for (auto _ : state)
    fs::copy_file(root.path / "ResidentFlash" / "source.bin", root.path / "ResidentFlash" / "target.bin",
                  fs::copy_options::overwrite_existing);
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_CeCopyFile)->Arg(64 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostCopyFile)->Arg(64 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
