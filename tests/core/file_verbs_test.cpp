// The device's files through the board: zel files, zel file get and put.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <regex>
#include <thread>

#include "board_fixture.h"
#include "proto/frame.h"

namespace {

using zel::testing::BoardFixture;
using zel::testing::runProgram;
namespace fs = std::filesystem;

// Moves files in and out of a running board with the command-line tool and compares both sides
// byte for byte, on the host's file system as well as through the tool. Host files sit beside the
// board's root, reached by "/../", so they lie outside what the device can see. Where a copy must
// be disturbed halfway, a proxy takes the place of the board's control socket and runs a hook
// before it passes each request on. Several tests also list the target folder, to catch partial
// copies left behind.
class FileVerbs : public BoardFixture {};

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The generator is seeded with a fixed number, so a failing run can be repeated with the very same
// bytes.
std::string randomBytes(size_t n, unsigned seed) {
  std::string data(n, '\0');
  std::mt19937 random(seed);
  for (auto& c : data) c = static_cast<char>(random());
  return data;
}

// Directory order is unspecified; a caller that expects more than one name has to sort the result.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  return names;
}

// Stands between `zel` and a board's control socket, under a root of its own, and
// lets a test act on each request before the board sees it.
class ControlProxy {
 public:
  // The proxy's own state file names its socket under the same "control" field as the board's, so
  // the tool run with this root connects here without knowing it. The listener is open before the
  // constructor returns, so a client started right afterwards finds it.
  ControlProxy(const std::string& base, const std::string& boardRoot,
               std::function<void(const std::string& request)> beforeRequest)
      : root_(base + "/proxy-root"), socket_(base + "/proxy.sock"), beforeRequest_(std::move(beforeRequest)) {
    std::smatch m;
    std::string state = readFile(boardRoot + "/.zel/board.json");
    if (std::regex_search(state, m, std::regex("\"control\":\"([^\"]+)\""))) board_ = m[1];
    fs::create_directories(root_ + "/.zel");
    std::ofstream(root_ + "/.zel/board.json") << "{\"control\":\"" << socket_ << "\"}";
    listener_ = zel::proto::listenUnix(socket_);
    // Blocking, so that the thread waits in accept until the listener is shut down.
    ::fcntl(listener_, F_SETFL, ::fcntl(listener_, F_GETFL) & ~O_NONBLOCK);
    // Started last, since serve uses the listener, the board's path and the hook from its first
    // moment.
    thread_ = std::thread([this] { serve(); });
  }
  // Shutting the listener down makes the blocked accept fail, which ends the loop in serve.
  ~ControlProxy() {
    ::shutdown(listener_, SHUT_RDWR);
    // Joined before the close, so that the thread never calls accept on a descriptor number that
    // has been given to something else.
    thread_.join();
    ::close(listener_);
  }
  const std::string& root() const { return root_; }

 private:
  // One request line each way, as zel sends them.
  static std::string lineFrom(int fd) {
    std::string line;
    char c;
    // The byte is appended before it is tested, so the newline stays in the line and can be passed
    // on unchanged. Reading one byte at a time takes nothing beyond it. If the peer closes early,
    // the part read so far is returned.
    while (::read(fd, &c, 1) == 1 && (line += c, c != '\n')) {
    }
    return line;
  }
  void serve() {
    // Clients are served one at a time, each with a board connection of its own. The close stands
    // in the loop's step so that it also runs after the continue below.
    for (int client; (client = ::accept(listener_, nullptr, nullptr)) >= 0; ::close(client)) {
      std::string request = lineFrom(client);
      // Runs on the proxy's thread and finishes before the board receives the request, so a change
      // made here is in place when the board acts on it.
      beforeRequest_(request);
      int board = zel::proto::connectUnix(board_);
      // Without a board the client is closed with no answer.
      if (board < 0) continue;
      if (zel::proto::writeAll(board, request.data(), request.size())) {
        std::string answer = lineFrom(board);
        zel::proto::writeAll(client, answer.data(), answer.size());
      }
      ::close(board);
    }
  }

  std::string root_, socket_, board_;
  std::function<void(const std::string&)> beforeRequest_;
  int listener_ = -1;
  std::thread thread_;
};

TEST_F(FileVerbs, AFilePutInPiecesComesBackWhole) {
  std::string data(300000, '\0');
  std::mt19937 random(7);
  for (auto& c : data) c = static_cast<char>(random());
  std::string local = root() + "/../up.bin", back = root() + "/../down.bin";
  // The temporary stream is destroyed at the end of the statement, so the data is on disk before
  // the tool opens the file.
  std::ofstream(local, std::ios::binary) << data;
  // A put does not create the folder it names.
  ASSERT_EQ(zel({"file", "put", local, "\\ResidentFlash\\Data\\up.bin"}).exitCode, 1) << "no such folder yet";
  fs::create_directories(hostPath("\\ResidentFlash\\Data"));
  // Put and get spell the path in different case and must reach the same file; the listing shows
  // the name as it was put, up.bin.
  ASSERT_EQ(zel({"file", "put", local, "\\residentflash\\data\\up.bin"}).exitCode, 0);
  ASSERT_EQ(zel({"file", "get", "\\ResidentFlash\\Data\\UP.BIN", back}).exitCode, 0);
  std::ifstream in(back, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), data);
  auto listing = zel({"files", "\\ResidentFlash\\Data"});
  EXPECT_EQ(listing.out, "up.bin 300000\n");
}

TEST_F(FileVerbs, AFileComesBackByteForByteWhateverItsSizeReplacingTheOldCopy) {
  fs::create_directories(hostPath("\\ResidentFlash\\Maps"));
  fs::create_directories(root() + "/../down");
  std::string back = root() + "/../down/map.bin";
  // Empty, exactly one piece, and many pieces ending in a short one, above the size
  // one answer once carried.
  for (size_t size : {size_t{0}, size_t{1} << 20, (size_t{9} << 20) + 12345}) {
    std::string data = randomBytes(size, static_cast<unsigned>(size));
    std::ofstream(hostPath("\\ResidentFlash\\Maps\\map.bin"), std::ios::binary) << data;
    // Old content makes the empty case count: a copy that did nothing would leave these words
    // behind.
    std::ofstream(back) << "an older copy";
    auto r = zel({"file", "get", "\\ResidentFlash\\Maps\\map.bin", back});
    ASSERT_EQ(r.exitCode, 0) << size << ": " << r.err;
    // Compared inside EXPECT_TRUE to keep megabytes of binary out of a failure message.
    EXPECT_TRUE(readFile(back) == data) << size;
    EXPECT_EQ(namesIn(root() + "/../down"), std::vector<std::string>{"map.bin"}) << size;
  }
}

// A link as target gets the copy into the file it names and stays a link; a pipe (or
// a terminal) takes the bytes as they come.
TEST_F(FileVerbs, AFileGoesThroughALinkAndIntoAPipe) {
  fs::create_directories(hostPath("\\ResidentFlash\\Maps"));
  const std::string data = randomBytes((size_t{2} << 20) + 7, 11);
  std::ofstream(hostPath("\\ResidentFlash\\Maps\\map.bin"), std::ios::binary) << data;
  const std::string out = root() + "/../out";
  fs::create_directories(out);
  std::ofstream(out + "/real.bin") << "an older copy";
  // The link's target is relative, so it resolves from the link's own folder and not from the
  // directory the tool runs in.
  fs::create_symlink("real.bin", out + "/link.bin");
  auto linked = zel({"file", "get", "\\ResidentFlash\\Maps\\map.bin", out + "/link.bin"});
  ASSERT_EQ(linked.exitCode, 0) << linked.err;
  EXPECT_TRUE(fs::is_symlink(out + "/link.bin"));
  EXPECT_TRUE(readFile(out + "/real.bin") == data);

  ASSERT_EQ(::mkfifo((out + "/pipe").c_str(), 0600), 0);
  // Open before the copy starts, so that the copy's own open does not wait; read until
  // the copy is over and no writer is left.
  int pipe = ::open((out + "/pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(pipe, 0);
  // A non-blocking read returns 0 whenever no writer has the pipe open, before the copy begins as
  // well as after it ends. Only this flag tells the two apart.
  std::atomic<bool> over{false};
  std::string piped;
  std::thread reader([&] {
    char buffer[65536];
    for (;;) {
      ssize_t n = ::read(pipe, buffer, sizeof buffer);
      if (n > 0) {
        piped.append(buffer, static_cast<size_t>(n));
      } else if (n == 0 && over) {
        return;
      } else {
        // Reached when no writer has come yet or when the pipe is empty for the moment.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
  });
  auto r = zel({"file", "get", "\\ResidentFlash\\Maps\\map.bin", out + "/pipe"});
  // Set only after the tool has ended. Bytes still in the pipe are not lost, because read returns
  // 0 only once it is drained.
  over = true;
  reader.join();
  ::close(pipe);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(piped == data);
  auto names = namesIn(out);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"link.bin", "pipe", "real.bin"})) << "no copy left beside them";
}

TEST_F(FileVerbs, AFileThatChangesSizeBetweenPiecesFailsAndLeavesTheOldCopy) {
  std::string source = hostPath("\\ResidentFlash\\growing.bin");
  fs::create_directories(fs::path(source).parent_path());
  fs::create_directories(root() + "/../down");
  std::string back = root() + "/../down/growing.bin";
  struct Case {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"grows", [&] { std::ofstream(source, std::ios::binary | std::ios::app) << "more"; }},
      {"shrinks", [&] { fs::resize_file(source, (size_t{3} << 20) / 2); }},
  };
  for (auto& c : cases) {
    // Written afresh for each case, because the case before left it longer or shorter.
    std::ofstream(source, std::ios::binary) << randomBytes(size_t{3} << 20, 5);
    std::ofstream(back) << "an older copy";
    int requests = 0;
    // Lives for one round only, so its socket and thread are gone before the next round opens the
    // same path.
    ControlProxy proxy(root() + "/..", root(), [&](const std::string&) {
      // The first request passes untouched; the change comes between the first answer and the
      // second request, and only once. Growing adds 4 bytes, shrinking cuts 3 MiB to 1.5 MiB.
      if (++requests == 2) c.change();
    });
    auto r = runProgram({zelPath(), "file", "get", "\\ResidentFlash\\growing.bin", back, "--root", proxy.root()});
    // With fewer than two requests the change never happened and the checks below would mean
    // nothing.
    EXPECT_GE(requests, 2) << c.name << ": no piece after the change";
    EXPECT_EQ(r.exitCode, 1) << c.name;
    EXPECT_NE(r.err.find("changed while it was read"), std::string::npos) << c.name << ": " << r.err;
    EXPECT_TRUE(readFile(back) == "an older copy") << c.name;
    EXPECT_EQ(namesIn(root() + "/../down"), std::vector<std::string>{"growing.bin"}) << c.name;
  }
}

TEST_F(FileVerbs, TheListingShowsTheDevicesStoresOnly) {
  fs::create_directories(root() + "/ResidentFlash");
  // A card's folder on the host. It must stay out of the listing until the card is inserted, and
  // then appear under the device's name for it.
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
  // The link lies inside a store but names a file outside it, so a check of the path's text alone
  // would let it through.
  fs::create_symlink(root() + "/../secret", root() + "/ResidentFlash/link");
  std::string out = root() + "/../got";
  for (std::string path :
       {"\\.zel\\board.json", "\\..\\secret", "\\ResidentFlash\\..\\..\\secret", "\\ResidentFlash\\link", "\\cards"}) {
    auto r = zel({"file", "get", path, out});
    EXPECT_EQ(r.exitCode, 1) << path;
    // A refused get must not even create an empty target.
    EXPECT_FALSE(fs::exists(out)) << path;
  }
  std::ofstream(root() + "/../payload") << "x";
  // Followed, the link would lead the write to the host file, whose content is checked next.
  EXPECT_EQ(zel({"file", "put", root() + "/../payload", "\\ResidentFlash\\link"}).exitCode, 1);
  std::ifstream secret(root() + "/../secret");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(secret)), {}), "host file");
}

TEST_F(FileVerbs, APipeInTheStoreIsRefusedAndHoldsNothingUp) {
  fs::create_directories(root() + "/ResidentFlash");
  // Opening a pipe normally waits for the other end. Nobody opens it here, so a board that tried
  // would hang and the last command would get no answer.
  ASSERT_EQ(::mkfifo(hostPath("\\ResidentFlash\\pipe").c_str(), 0600), 0);
  std::ofstream(root() + "/../payload") << "x";
  EXPECT_EQ(zel({"file", "get", "\\ResidentFlash\\pipe", root() + "/../got"}).exitCode, 1);
  EXPECT_EQ(zel({"file", "put", root() + "/../payload", "\\ResidentFlash\\pipe"}).exitCode, 1);
  EXPECT_EQ(zel({"ps"}).exitCode, 0) << "the board still answers";
}

}  // namespace
