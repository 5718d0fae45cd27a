// zel image: lays out or refreshes the device image from this build.
#include <cstdio>
#include <filesystem>

#include "arguments.h"
#include "core/device_image.h"
#include "verb.h"

namespace zel::cli {

namespace {
int runImage(VerbContext& ctx) {
  if (!ctx.args.empty()) return kExitUsage;
  // The folder this executable is in, so the image is laid out from the same build.
  std::string bin = std::filesystem::path(ctx.programPath).parent_path().string();
  std::vector<std::string> copied;
  std::string error;
  if (!board::layoutDeviceImage(ctx.root, bin, copied, error, true)) {
    std::fprintf(stderr, "zel image: %s\n", error.c_str());
    return kExitFailed;
  }
  // One path on each line, then a summary; a script that reads the paths has to drop the last
  // line.
  for (auto& path : copied) std::printf("%s\n", path.c_str());
  std::printf("device image at %s (%zu programs, signed update card cards/update)\n", ctx.root.c_str(), copied.size());
  return kExitOk;
}
}  // namespace

ZEL_VERB(image, "zel image [--root DIR]", runImage);

}  // namespace zel::cli
