// The device-side checks on a device root with an inserted card, through the runtime.
#include "package/card_package.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "memory_tree.h"
#include "storage/card_slot.h"

namespace package {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, not an error.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives each test its own device root in a fresh temporary folder, a new key pair and an inserted
// card signed with it, so a test can damage files or remove the key without touching another test.
class CardPackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the X's, so it needs a string it may change.
    std::string templ = (fs::temp_directory_path() / "zel-package-XXXXXX").string();
    root_ = ::mkdtemp(templ.data());
    ::setenv("ZEL_ROOT", root_.c_str(), 1);
    fs::create_directories(root_ / "Windows");
    fs::create_directories(root_ / "ResidentFlash");
    PublicKey pub;
    makeKeyPair(pub, secret_);
    // The device gets only the public half; the secret one stays in the fixture to sign the card.
    std::ofstream(root_ / "Windows" / "update_key.pub") << toHex(pub) << "\n";
    // More than two chunks of 1,048,576 bytes, so hashing and copying have to carry their state
    // across several reads.
    card_.files["__swup__/cardflash.exe"] = std::string(2'500'000, 'c');
    card_.files["__swup__/App/ZelHome.exe"] = "home";
    // Comes after both files are set, so that the manifest lists them, and before writeCard(),
    // which writes out only what card_.files holds.
    card_.signWith(secret_);
    writeCard();
    ASSERT_TRUE(zel::storage::insertCard(root_.string(), "update").ok);
  }
  void TearDown() override { fs::remove_all(root_); }
  void writeCard() {
    for (auto& [path, bytes] : card_.files) {
      fs::path p = root_ / "cards" / "update" / path;
      fs::create_directories(p.parent_path());
      std::ofstream(p, std::ios::binary) << bytes;
    }
  }
  fs::path cardFile(const std::string& path) { return root_ / "cards" / "update" / path; }

  fs::path root_;
  SecretKey secret_;
  testing::MemoryTree card_;
};

TEST_F(CardPackageTest, ASignedFileIsCopiedAndChecked) {
  std::string why;
  EXPECT_TRUE(VerifyCardFile("\\Storage Card\\__swup__\\cardflash.exe", &why)) << why;
  // The folder is given in another case than on the card and in the manifest, and still has to
  // match.
  EXPECT_TRUE(VerifyCardFolder("\\Storage Card\\__SWUP__", &why)) << why;
  ASSERT_TRUE(CopyVerifiedCardFile("\\Storage Card\\__swup__\\cardflash.exe", "\\ResidentFlash\\cardflash.exe", &why))
      << why;
  EXPECT_EQ(slurp(root_ / "ResidentFlash" / "cardflash.exe"), card_.files["__swup__/cardflash.exe"]);
  // A successful copy renames its temporary file, so nothing may be left under that name.
  EXPECT_FALSE(fs::exists(root_ / "ResidentFlash" / "cardflash.exe.new~"));
}

TEST_F(CardPackageTest, ATamperedFileLeavesTheDestinationAlone) {
  // An older file at the destination makes it visible whether a refused copy touched it.
  std::ofstream(root_ / "ResidentFlash" / "cardflash.exe") << "old";
  {
    std::fstream f(cardFile("__swup__/cardflash.exe"), std::ios::in | std::ios::out | std::ios::binary);
    // Offset 1,999,999 lies in the second chunk, and one byte replaces another, so the size stays
    // right and only the hash can reveal the change.
    f.seekp(1'999'999);
    f.put('X');
  }
  std::string why;
  EXPECT_FALSE(VerifyCardFile("\\Storage Card\\__swup__\\cardflash.exe", &why));
  EXPECT_FALSE(VerifyCardFolder("\\Storage Card\\__swup__"));
  EXPECT_FALSE(CopyVerifiedCardFile("\\Storage Card\\__swup__\\cardflash.exe", "\\ResidentFlash\\cardflash.exe", &why));
  // The reason has to be the hash; a failure to open or write would give another text.
  EXPECT_NE(why.find("hash"), std::string::npos) << why;
  EXPECT_EQ(slurp(root_ / "ResidentFlash" / "cardflash.exe"), "old");
  EXPECT_FALSE(fs::exists(root_ / "ResidentFlash" / "cardflash.exe.new~"));
}

TEST_F(CardPackageTest, RefusesUnlistedFilesAndPathsOffTheCard) {
  // Written after signing, so the manifest does not know it. The single-file check and the folder
  // check both have to refuse it.
  std::ofstream(cardFile("__swup__/extra.exe")) << "x";
  EXPECT_FALSE(VerifyCardFile("\\Storage Card\\__swup__\\extra.exe"));
  EXPECT_FALSE(VerifyCardFolder("\\Storage Card\\__swup__"));
  // Refused by its prefix, before the key or the manifest is read. These calls pass no `why`, so
  // they also cover the null case.
  EXPECT_FALSE(VerifyCardFile("\\ResidentFlash\\cardflash.exe"));
  // Would lead to a listed file if ".." were resolved, but CardRelativePath resolves nothing and
  // refuses the component.
  EXPECT_FALSE(VerifyCardFile("\\Storage Card\\__swup__\\..\\__swup__\\cardflash.exe"));
  EXPECT_EQ(CardRelativePath("\\Storage Card\\igo\\maps"), "igo/maps");
  // Begins with the card's name, but the next character is "x" and not a backslash.
  EXPECT_EQ(CardRelativePath("\\Storage Cardx\\igo"), std::nullopt);
}

TEST_F(CardPackageTest, WithoutTheKeySettingNothingVerifies) {
  // The card stays intact, so the refusal can come only from the key, and the message has to name
  // its file.
  fs::remove(root_ / "Windows" / "update_key.pub");
  std::string why;
  EXPECT_FALSE(VerifyCardFile("\\Storage Card\\__swup__\\cardflash.exe", &why));
  EXPECT_NE(why.find("update_key.pub"), std::string::npos) << why;
}

}  // namespace
}  // namespace package
