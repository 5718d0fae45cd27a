/*
 * Runs the host-side package calls against real files in a temporary folder. A key pair is written
 * and read back, a small card folder is signed and checked, and then the folder is altered so that
 * the check must refuse it. The steps build on one another and share the one signed folder, so
 * their order matters.
 */
#include "package/host_package.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace package {
namespace {

namespace fs = std::filesystem;

struct TempFolder {
  fs::path path;
  TempFolder() {
    std::string templ = (fs::temp_directory_path() / "zel-host-package-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer.
    path = ::mkdtemp(templ.data());
  }
  ~TempFolder() { fs::remove_all(path); }
};

TEST(HostPackage, KeysSignAndCheckAFolder) {
  TempFolder t;
  std::string keyFile = (t.path / "dev.key").string();
  PublicKey pub;
  ASSERT_TRUE(writeKeyPair(keyFile, pub));
  struct stat st {};
  ASSERT_EQ(::stat(keyFile.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(writeKeyPair(keyFile, pub)) << "never over an existing key";
  auto secret = readSecretKey(keyFile);
  ASSERT_TRUE(secret);
  EXPECT_EQ(publicKeyOf(*secret), pub);
  EXPECT_EQ(readPublicKey(keyFile + ".pub"), pub);

  fs::path card = t.path / "card";
  fs::create_directories(card / "igo" / "maps");
  std::ofstream(card / "igo" / "maps" / "eu.fbl") << "map";
  std::ofstream(card / "top.bin") << "top";
  std::string why;
  EXPECT_EQ(signFolder(card.string(), *secret, &why), 2u) << why;
  EXPECT_TRUE(checkFolder(card.string(), pub, &why)) << why;
  std::ofstream(card / "igo" / "extra") << "x";
  EXPECT_FALSE(checkFolder(card.string(), pub, &why));
  // Without this removal the extra file alone would fail the next check, and the link would go
  // untested.
  fs::remove(card / "igo" / "extra");
  fs::create_symlink("/etc/passwd", card / "igo" / "link");
  EXPECT_FALSE(checkFolder(card.string(), pub));
  EXPECT_FALSE(signFolder(card.string(), *secret)) << "a link is never signed";
}

}  // namespace
}  // namespace package
