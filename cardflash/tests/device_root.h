// A device root for the copy engine and the jobs, run in this process through the
// runtime: ROOT/ResidentFlash, a card "update" inserted, the update key set, and a
// signer for the card.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "package/host_package.h"
#include "storage/card_slot.h"

namespace cardflash::testing {

namespace fs = std::filesystem;

// Public, so that the tables of cases can arrange a root.
class DeviceRoot : public ::testing::Test {
 public:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "zel-cardflash-XXXXXX").string();
    root_ = ::mkdtemp(templ.data());
    ::setenv("ZEL_ROOT", root_.c_str(), 1);
    ::unsetenv("ZEL_FLASH_BYTES");
    fs::create_directories(root_ / "ResidentFlash");
    fs::create_directories(root_ / "Windows");
    fs::create_directories(card());
    package::PublicKey pub;
    package::makeKeyPair(pub, secret_);
    std::ofstream(root_ / "Windows" / "update_key.pub") << package::toHex(pub) << "\n";
    ASSERT_TRUE(zel::storage::insertCard(root_.string(), "update").ok);
  }
  void TearDown() override {
    ::unsetenv("ZEL_FLASH_BYTES");
    fs::remove_all(root_);
  }

  fs::path card() const { return root_ / "cards" / "update"; }
  fs::path flash() const { return root_ / "ResidentFlash"; }
  static void write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void signCard() { ASSERT_TRUE(package::signFolder(card().string(), secret_)); }
  // Every file under a folder with its bytes, relative paths.
  static std::map<std::string, std::string> tree(const fs::path& top) {
    std::map<std::string, std::string> out;
    if (!fs::exists(top)) return out;
    for (auto& e : fs::recursive_directory_iterator(top))
      if (e.is_regular_file()) out[fs::relative(e.path(), top).string()] = read(e.path());
    return out;
  }

  fs::path root_;
  package::SecretKey secret_;
};

}  // namespace cardflash::testing
