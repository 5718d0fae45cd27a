// The device's files through the board: zel files, zel file get and put.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "board_fixture.h"

namespace {

using zel::testing::BoardFixture;
namespace fs = std::filesystem;

class FileVerbs : public BoardFixture {};

TEST_F(FileVerbs, AFilePutInPiecesComesBackWhole) {
  std::string data(300000, '\0');
  std::mt19937 random(7);
  for (auto& c : data) c = static_cast<char>(random());
  std::string local = root() + "/../up.bin", back = root() + "/../down.bin";
  std::ofstream(local, std::ios::binary) << data;
  ASSERT_EQ(zel({"file", "put", local, "\\ResidentFlash\\Data\\up.bin"}).exitCode, 1) << "no such folder yet";
  fs::create_directories(hostPath("\\ResidentFlash\\Data"));
  ASSERT_EQ(zel({"file", "put", local, "\\residentflash\\data\\up.bin"}).exitCode, 0);
  ASSERT_EQ(zel({"file", "get", "\\ResidentFlash\\Data\\UP.BIN", back}).exitCode, 0);
  std::ifstream in(back, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), data);
  auto listing = zel({"files", "\\ResidentFlash\\Data"});
  EXPECT_EQ(listing.out, "up.bin 300000\n");
}

TEST_F(FileVerbs, TheListingShowsTheDevicesStoresOnly) {
  fs::create_directories(root() + "/ResidentFlash");
  fs::create_directories(root() + "/cards/sd1/Maps");
  auto top = zel({"files"}).out;
  EXPECT_NE(top.find("ResidentFlash\\"), std::string::npos);
  EXPECT_EQ(top.find(".zel"), std::string::npos);
  EXPECT_EQ(top.find("cards"), std::string::npos);
  EXPECT_EQ(top.find("Storage Card"), std::string::npos);
  ASSERT_EQ(zel({"card", "insert", "sd1"}).exitCode, 0);
  EXPECT_NE(zel({"files"}).out.find("Storage Card\\"), std::string::npos);
  EXPECT_EQ(zel({"files", "\\Storage Card"}).out, "Maps\\\n");
}

TEST_F(FileVerbs, NothingOutsideTheStoresIsReachable) {
  fs::create_directories(root() + "/ResidentFlash");
  std::ofstream(root() + "/../secret") << "host file";
  fs::create_symlink(root() + "/../secret", root() + "/ResidentFlash/link");
  std::string out = root() + "/../got";
  for (std::string path :
       {"\\.zel\\board.json", "\\..\\secret", "\\ResidentFlash\\..\\..\\secret", "\\ResidentFlash\\link", "\\cards"}) {
    auto r = zel({"file", "get", path, out});
    EXPECT_EQ(r.exitCode, 1) << path;
    EXPECT_FALSE(fs::exists(out)) << path;
  }
  std::ofstream(root() + "/../payload") << "x";
  EXPECT_EQ(zel({"file", "put", root() + "/../payload", "\\ResidentFlash\\link"}).exitCode, 1);
  std::ifstream secret(root() + "/../secret");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(secret)), {}), "host file");
}

TEST_F(FileVerbs, APipeInTheStoreIsRefusedAndHoldsNothingUp) {
  fs::create_directories(root() + "/ResidentFlash");
  ASSERT_EQ(::mkfifo(hostPath("\\ResidentFlash\\pipe").c_str(), 0600), 0);
  std::ofstream(root() + "/../payload") << "x";
  EXPECT_EQ(zel({"file", "get", "\\ResidentFlash\\pipe", root() + "/../got"}).exitCode, 1);
  EXPECT_EQ(zel({"file", "put", root() + "/../payload", "\\ResidentFlash\\pipe"}).exitCode, 1);
  EXPECT_EQ(zel({"ps"}).exitCode, 0) << "the board still answers";
}

}  // namespace
