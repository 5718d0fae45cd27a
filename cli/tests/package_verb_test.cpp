// zel package: key pairs, signed cards, their check and OS images, on a root without a board.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "board_fixture.h"

namespace {

namespace fs = std::filesystem;
using zel::testing::buildDir;
using zel::testing::CommandResult;
using zel::testing::runProgram;

// Gives each test a temporary folder with a small card layout of two files and a root beside it
// that does not exist at first.
class PackageVerb : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "zel-package-verb-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs a buffer it can change.
    base_ = ::mkdtemp(templ.data());
    fs::create_directories(base_ / "layout" / "__swup__" / "App");
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // verb reads it.
    std::ofstream(base_ / "layout" / "__swup__" / "App" / "Probe.exe") << "probe";
    fs::create_directories(base_ / "layout" / "igo" / "maps");
    std::ofstream(base_ / "layout" / "igo" / "maps" / "eu.fbl") << "map";
  }
  // remove_all deletes a symbolic link itself and not its target, so the link to /etc/hostname
  // made below does no harm.
  void TearDown() override { fs::remove_all(base_); }
  CommandResult zel(std::vector<std::string> args) {
    args.insert(args.begin(), {buildDir() + "/bin/zel"});
    // --root goes after the program and the verb, since main takes the first argument as the verb:
    // `zel package --root DIR make ...`. `args` must therefore hold at least the verb.
    args.insert(args.begin() + 2, {"--root", (base_ / "root").string()});
    return runProgram(args);
  }
  std::string layout() const { return (base_ / "layout").string(); }
  fs::path base_;
};

TEST_F(PackageVerb, ACardSignedForTheRootVerifiesAndATamperedOneIsRefused) {
  auto made = zel({"package", "make", "update", "--from", layout()});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  EXPECT_NE(made.out.find("2 files signed"), std::string::npos) << made.out;
  EXPECT_TRUE(fs::exists(base_ / "root" / "Windows" / "update_key.pub")) << "the root's key is made on first use";
  auto checked = zel({"package", "check", "update"});
  EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;

  // "mXp" is as long as "map", so a check of file sizes alone would miss the change.
  std::ofstream(base_ / "root" / "cards" / "update" / "igo" / "maps" / "eu.fbl") << "mXp";
  auto tampered = zel({"package", "check", "update"});
  EXPECT_EQ(tampered.exitCode, 1);
  // The report names the changed file, on stdout.
  EXPECT_NE(tampered.out.find("igo/maps/eu.fbl"), std::string::npos) << tampered.out;
}

TEST_F(PackageVerb, AnotherKeySignsForAnotherUnitOnly) {
  std::string key = (base_ / "vendor.key").string();
  ASSERT_EQ(zel({"package", "keygen", key}).exitCode, 0);
  EXPECT_EQ(zel({"package", "keygen", key}).exitCode, 1) << "a key is never overwritten";
  // Only the owner may read or write the private key, mode 0600; the mask leaves just the
  // permission bits to compare.
  EXPECT_EQ(fs::status(key).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(zel({"package", "make", "vendor", "--from", layout(), "--key", key}).exitCode, 0);
  // The card passes against the public half that keygen wrote beside the key.
  EXPECT_EQ(zel({"package", "check", "vendor", "--pub", key + ".pub"}).exitCode, 0);
  // Making a card of its own gives the root a key, so the check that follows fails over the
  // signature and not for want of a key.
  ASSERT_EQ(zel({"package", "make", "update", "--from", layout()}).exitCode, 0);  // the root's own key
  auto device = zel({"package", "check", "vendor"});
  EXPECT_EQ(device.exitCode, 1);
  EXPECT_NE(device.out.find("signature"), std::string::npos) << device.out;
}

TEST_F(PackageVerb, RefusesLinksAndBadArguments) {
  fs::create_symlink("/etc/hostname", base_ / "layout" / "igo" / "link");
  EXPECT_EQ(zel({"package", "make", "update", "--from", layout()}).exitCode, 1) << "a link is never signed";
  EXPECT_EQ(zel({"package", "make", "../up", "--from", layout()}).exitCode, 1);
  // A malformed version is a usage error, 2, while "02.01" below is accepted.
  EXPECT_EQ(zel({"package", "os-image", (base_ / "nk.img").string(), "--version", "1.300"}).exitCode, 2);
  EXPECT_EQ(zel({"package", "frobnicate"}).exitCode, 2);
  auto image = zel({"package", "os-image", (base_ / "nk.img").string(), "--version", "02.01"});
  EXPECT_EQ(image.exitCode, 0) << image.err;
  EXPECT_GT(fs::file_size(base_ / "nk.img"), 88u);
}

}  // namespace
