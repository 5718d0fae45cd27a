/*
 * Builds small ResidentFlash trees in a fresh temporary directory, runs finishInterruptedUpdates
 * on its root and checks what is left. The first test walks a table of folder combinations; each
 * ZelHome.exe holds the name of the folder it was written in, so the text found under App tells
 * which tree ended up there. The second covers names that differ in case and a marked file inside
 * an installed folder.
 */
#include "core/update_recovery.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace zel::board {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a lost installation shows up as a
// failed comparison.
std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each case is the flash store as a swap or a job left it at one point.
TEST(UpdateRecovery, TheUnitAlwaysStartsFromOneWholeInstallation) {
  struct Case {
    const char* when;
    std::vector<const char*> folders;  // under ResidentFlash, each with a file "ZelHome.exe" saying its name
    const char* expected;              // what App/ZelHome.exe says afterwards
    bool reported;
  } cases[] = {
      {"nothing interrupted", {"App"}, "App", false},
      {"cut during the staging copy", {"App", "App.new~"}, "App", true},
      {"cut between the two renames", {"App.old~", "App.new~"}, "App.new~", true},
      {"cut after the first rename, staging lost", {"App.old~"}, "App.old~", true},
      {"cut while the old tree went", {"App", "App.old~"}, "App", true},
  };
  for (const auto& c : cases) {
    // mkdtemp overwrites the X's in place, so the template has to be a writable string.
    std::string templ = (fs::temp_directory_path() / "zel-recovery-XXXXXX").string();
    fs::path root = ::mkdtemp(templ.data());
    for (const char* folder : c.folders) {
      fs::create_directories(root / "ResidentFlash" / folder);
      std::ofstream(root / "ResidentFlash" / folder / "ZelHome.exe") << folder;
    }
    auto report = finishInterruptedUpdates(root.string());
    EXPECT_EQ(!report.empty(), c.reported) << c.when;
    EXPECT_EQ(slurp(root / "ResidentFlash" / "App" / "ZelHome.exe"), c.expected) << c.when;
    std::vector<std::string> left;
    for (auto& e : fs::directory_iterator(root / "ResidentFlash")) left.push_back(e.path().filename().string());
    // Comparing the whole listing also catches a staged or retired folder that was left behind.
    EXPECT_EQ(left, std::vector<std::string>{"App"}) << c.when;
    fs::remove_all(root);
  }
}

TEST(UpdateRecovery, FoldersAreMatchedIgnoringCaseAndTemporaryFilesGo) {
  std::string templ = (fs::temp_directory_path() / "zel-recovery-XXXXXX").string();
  fs::path root = ::mkdtemp(templ.data());
  fs::create_directories(root / "ResidentFlash" / "IGO");
  std::ofstream(root / "ResidentFlash" / "IGO" / "igopna.exe") << "installed";
  // Without its suffix this is "igo", which matches IGO, so the installed folder stays and this
  // one goes.
  fs::create_directories(root / "ResidentFlash" / "igo.new~");  // staging never swapped in
  // A marked file goes the same way as a marked folder.
  std::ofstream(root / "ResidentFlash" / "IGO" / "maps.bin.new~") << "half";
  finishInterruptedUpdates(root.string());
  EXPECT_EQ(slurp(root / "ResidentFlash" / "IGO" / "igopna.exe"), "installed");
  EXPECT_FALSE(fs::exists(root / "ResidentFlash" / "igo.new~"));
  EXPECT_FALSE(fs::exists(root / "ResidentFlash" / "IGO" / "maps.bin.new~"));
  fs::remove_all(root);
}

}  // namespace
}  // namespace zel::board
