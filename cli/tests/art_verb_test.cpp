// zel art sheet: a program's contact sheet from this build, copied where asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "board_fixture.h"

namespace {

namespace fs = std::filesystem;
using zel::testing::buildDir;
using zel::testing::runProgram;

std::string zelPath() { return buildDir() + "/bin/zel"; }

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class ArtVerb : public ::testing::Test {
 protected:
  // The process id keeps test processes that run at the same time out of each other's folder.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zel-art-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// One test, so that no two builds of the same tree run at once under a parallel ctest.
TEST_F(ArtVerb, CopiesAProgramsSheetFromTheBuildAndRefusesAnUnknownProgram) {
  const fs::path out = dir_ / "home.png";
  auto r = runProgram({zelPath(), "art", "sheet", "ZelHome", out.string()}, 240000);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The build's output goes to stderr, so stdout must hold the copied file's name and nothing
  // else.
  EXPECT_EQ(r.out, out.string() + "\n");
  const std::string sheet = contents(out);
  // Guards the substr below and shows that more than the eight-byte PNG signature was written.
  ASSERT_GT(sheet.size(), 8u);
  EXPECT_EQ(sheet.substr(0, 8), "\x89PNG\r\n\x1a\n");
  // The copy must match the build's own sheet byte for byte.
  EXPECT_EQ(sheet, contents(fs::path(buildDir()) / "art" / "ZelHome" / "sheet.png"));

  const fs::path none = dir_ / "none.png";
  // The name is well formed, so it passes the argument check and fails only when cmake has no such
  // target; nothing may be copied then.
  auto unknown = runProgram({zelPath(), "art", "sheet", "NoSuchProgram", none.string()}, 240000);
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_NE(unknown.err.find("could not draw the pictures of NoSuchProgram"), std::string::npos) << unknown.err;
  EXPECT_FALSE(fs::exists(none));
}

// Each case fails the verb's argument check before a build starts, so x.png is never written.
// "../ZelHome" is refused because a program name may hold only letters, digits and underscores.
TEST_F(ArtVerb, BadArgumentsPrintTheUsage) {
  const std::vector<std::vector<std::string>> cases = {
      {"art"},
      {"art", "sheet", "ZelHome"},
      {"art", "list", "ZelHome", "x.png"},
      {"art", "sheet", "../ZelHome", "x.png"},
      {"art", "sheet", "", "x.png"},
  };
  // Taken by copy, because the program's path is inserted in front.
  for (auto args : cases) {
    args.insert(args.begin(), zelPath());
    auto r = runProgram(args);
    EXPECT_EQ(r.exitCode, 2) << testing::PrintToString(args);
    EXPECT_NE(r.err.find("usage: zel art"), std::string::npos) << testing::PrintToString(args);
  }
}

}  // namespace
