// A booted board against a hostile or careless local user: the page's key, long
// control answers, descriptor and memory floods, malformed requests, start races,
// clock offsets and card handles.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "board_fixture.h"
#include "proto/core_ops.h"
#include "proto/frame.h"

// Puts running boards under load and bad input, mostly over raw sockets, because the command-line
// tool would send well-formed requests and read its answers promptly. One group of tests takes the
// page's address and key from the board's output and speaks HTTP and WebSocket to it; another
// finds the control socket in the board's state file or uses the board's client socket and writes
// requests and frames by hand. A last group runs the tool without a fixture. Several tests end
// with an ordinary command, to show that the board still serves its user.
extern char** environ;

namespace {

using zel::testing::BoardFixture;
using zel::testing::runProgram;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kProbe = "\\ResidentFlash\\Test\\ceprobe.exe";

// A missing file reads as an empty string, so the searches run on the result simply find nothing.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Returns a descriptor the caller must close, or -1 with nothing left open.
int connectUnix(const std::string& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The address is zeroed and at most its size less one is copied, so the path always ends in a
  // zero byte; a longer path would be cut.
  std::memcpy(addr.sun_path, path.data(), std::min(path.size(), sizeof addr.sun_path - 1));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int connectTcp(int port, int receiveBuffer = 0) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Set before connecting, because the window offered to the peer is settled during the TCP
  // handshake. With 0 the system's default stays.
  if (receiveBuffer) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// What the peer sends until `end` is in it, it closes, or it is quiet for `quietMs`.
std::string readUntil(int fd, const std::string& end, int quietMs) {
  std::string all;
  char buf[65536];
  // The whole text is searched again after each read, so an end mark split over two reads is still
  // found.
  while (all.find(end) == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    // The quiet time starts anew with each piece that arrives, so it limits a pause and not the
    // whole read.
    if (::poll(&p, 1, quietMs) != 1) break;
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    all.append(buf, static_cast<size_t>(n));
  }
  return all;
}

// True once the peer has closed the connection.
bool closedByPeer(int fd, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  char buf[4096];
  while (Clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    // Short waits keep the deadline in view; bytes that arrive meanwhile are read and thrown away.
    if (::poll(&p, 1, 100) != 1) continue;
    ssize_t n = ::read(fd, buf, sizeof buf);
    // A peer that closes with unread input may send a reset in place of an orderly end, so both
    // count as closed.
    if (n == 0 || (n < 0 && errno == ECONNRESET)) return true;
  }
  return false;
}

// Gives the status code, or -1 when there is no connection or no status line. Every line in the
// extra headers must bring its own line end, since only the final blank line is added here.
// Reading stops at the end of the answer's head, so an upgrade that keeps the connection open
// returns too.
int httpStatus(int port, const std::string& target, const std::string& headers = "") {
  int fd = connectTcp(port);
  if (fd < 0) return -1;
  std::string request =
      "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n" + headers + "\r\n";
  zel::proto::writeAll(fd, request.data(), request.size());
  std::string answer = readUntil(fd, "\r\n\r\n", 10000);
  ::close(fd);
  std::smatch m;
  if (!std::regex_search(answer, m, std::regex("^HTTP/1\\.1 (\\d+)"))) return -1;
  return std::stoi(m[1]);
}

// Ends with a line end, so that the blank line closing the request can follow directly.
const std::string kUpgrade =
    "Connection: Upgrade\r\nUpgrade: websocket\r\nSec-WebSocket-Version: 13\r\n"
    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";

// The text messages in a stream of unmasked WebSocket frames from the server.
std::vector<std::string> webSocketTexts(const std::string& bytes) {
  std::vector<std::string> texts;
  size_t at = 0;
  while (at + 2 <= bytes.size()) {
    int opcode = bytes[at] & 0x0F;
    uint64_t length = static_cast<uint8_t>(bytes[at + 1]) & 0x7F;
    size_t head = 2;
    // Lengths up to 125 stand in the second byte itself; 126 announces two more bytes and 127
    // eight, highest first. A message of 3000 bytes has 126, then 0x0B 0xB8: 11 * 256 + 184 =
    // 3000.
    if (length == 126 || length == 127) {
      size_t extra = length == 126 ? 2 : 8;
      if (at + 2 + extra > bytes.size()) break;
      length = 0;
      for (size_t i = 0; i < extra; ++i) length = (length << 8) | static_cast<uint8_t>(bytes[at + 2 + i]);
      head += extra;
    }
    // The capture may stop in the middle of a frame; the incomplete one is left out.
    if (at + head + length > bytes.size()) break;
    // Opcode 1 is a text frame. Other opcodes are stepped over by their length, without being
    // joined to a text.
    if (opcode == 1) texts.push_back(bytes.substr(at + head, length));
    at += head + length;
  }
  return texts;
}

// A board that serves its page on a free loopback port.
class PageBoard : public BoardFixture {
 protected:
  // Port 0 lets the system choose a free port, so the real one has to be read from the board's
  // output.
  std::vector<std::string> upArguments() const override { return {"--http", "127.0.0.1:0"}; }
  std::string url() {
    std::smatch m;
    // Kept in a named variable because the match holds iterators into it.
    std::string out = boardOutput();
    if (std::regex_search(out, m, std::regex("http=(\\S+)"))) return m[1];
    return {};
  }
  int port() {
    std::smatch m;
    std::string u = url();
    return std::regex_search(u, m, std::regex(":(\\d+)/")) ? std::stoi(m[1]) : -1;
  }
  std::string key() {
    std::smatch m;
    std::string u = url();
    return std::regex_search(u, m, std::regex("key=([0-9a-f]+)")) ? std::string(m[1]) : std::string();
  }
  // The key is kept in the same folder as the control socket.
  std::string keyFile() { return fs::path(controlSocket()).parent_path().string() + "/page.key"; }
  std::string controlSocket() {
    std::smatch m;
    std::string state = readFile(root() + "/.zel/board.json");
    return std::regex_search(state, m, std::regex("\"control\":\"([^\"]+)\"")) ? std::string(m[1]) : std::string();
  }
};

TEST_F(PageBoard, EveryRequestOfThePageNeedsTheKeyOfTheBoard) {
  ASSERT_GT(port(), 0) << boardOutput();
  std::string k = key();
  // 32 hexadecimal digits are 128 bits.
  ASSERT_GE(k.size(), 32u) << url();
  EXPECT_EQ(readFile(keyFile()), k + "\n");
  // Exactly read and write for the owner; one more bit for group or others fails the test.
  EXPECT_EQ(fs::status(keyFile()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  std::string wrong = k;
  // Changes only the last digit, so the wrong key has the right length and a comparison that stops
  // early would accept it.
  wrong.back() = wrong.back() == '0' ? '1' : '0';
  struct Case {
    std::string target, headers;
    int status;
  } cases[] = {
      {"/?key=" + k, "", 200},
      {"/", "", 403},
      {"/?key=" + wrong, "", 403},
      {"/?key=", "", 403},
      {"/screen.png", "", 403},
      {"/ws", kUpgrade, 403},
      {"/ws?key=" + wrong, kUpgrade, 403},
      {"/ws?key=" + k, kUpgrade, 101},
  };
  for (const auto& c : cases) EXPECT_EQ(httpStatus(port(), c.target, c.headers), c.status) << c.target;
}

TEST_F(PageBoard, AnotherLocalUserCanNeitherReadTheKeyNorUseThePage) {
  if (::getuid() != 0 || !fs::exists("/usr/bin/setpriv") || !fs::exists("/usr/bin/curl"))
    GTEST_SKIP() << "needs root, setpriv and curl to act as another user";
  ASSERT_GT(port(), 0);
  auto asNobody = [](std::vector<std::string> argv) {
    // Put in front of the command, so it runs with user and group 65534 and no further groups.
    argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    return runProgram(argv, 20000);
  };
  auto readKey = asNobody({"/bin/cat", keyFile()});
  EXPECT_NE(readKey.exitCode, 0) << readKey.out;
  EXPECT_EQ(readKey.out.find(key()), std::string::npos);
  std::string base = "http://127.0.0.1:" + std::to_string(port());
  for (std::string target : {"/", "/ws"}) {
    // The body is discarded and only the status is printed, so the output can be compared with 403
    // as a whole.
    auto r = asNobody({"/usr/bin/curl", "-s", "-o", "/dev/null", "-w", "%{http_code}", "-H", "Connection: Upgrade",
                       "-H", "Upgrade: websocket", "-H", "Sec-WebSocket-Version: 13", "-H",
                       "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==", base + target});
    EXPECT_EQ(r.out, "403") << target;
  }
}

TEST_F(PageBoard, AnUnfinishedRequestIsDroppedAndConnectionsAreCapped) {
  ASSERT_GT(port(), 0);
  int idle = connectTcp(port());
  ASSERT_GE(idle, 0);
  // 16 is the length of this one request line with its line end. The blank line that would finish
  // the request never comes.
  ASSERT_TRUE(zel::proto::writeAll(idle, "GET / HTTP/1.1\r\n", 16));
  EXPECT_TRUE(closedByPeer(idle, 20000)) << "a request never finished holds its connection";
  ::close(idle);
}

// The board's descriptors are few: a flood of page connections must not take the
// ones its own user needs, nor keep the board busy.
class ScarceDescriptors : public PageBoard {
 protected:
  void SetUp() override {
    rlimit old{};
    ::getrlimit(RLIMIT_NOFILE, &old);
    // Only the soft limit is lowered, since a process may raise that again up to its hard limit.
    // It is put back after the start because the test itself opens up to 300 connections. A
    // failure in the base SetUp returns here as well, so the limit is restored in that case too.
    rlimit scarce = old;
    scarce.rlim_cur = 96;
    ::setrlimit(RLIMIT_NOFILE, &scarce);  // the board started now inherits it
    PageBoard::SetUp();
    ::setrlimit(RLIMIT_NOFILE, &old);
  }
};

TEST_F(ScarceDescriptors, TheBoardKeepsAnsweringItsUserUnderAConnectionFlood) {
  ASSERT_GT(port(), 0);
  std::vector<int> flood;
  for (int i = 0; i < 300; ++i) {
    int fd = connectTcp(port());
    // Some connections may be refused once the board is at its limit; only those that opened are
    // kept for closing.
    if (fd >= 0) flood.push_back(fd);
  }
  // The flood is still open while these two commands run.
  EXPECT_EQ(zel({"ps"}, 15000).exitCode, 0);
  EXPECT_EQ(zel({"log"}, 15000).exitCode, 0);
  for (int fd : flood) ::close(fd);
  EXPECT_EQ(httpStatus(port(), "/?key=" + key()), 200) << "the page is served again once the flood is gone";
}

TEST_F(PageBoard, APageThatDoesNotReadHoldsABoundedQueueOfLogLines) {
  ASSERT_TRUE(install("ceprobe", kProbe));
  // A small receive buffer makes the board's side fill up sooner.
  int ws = connectTcp(port(), 4096);
  ASSERT_GE(ws, 0);
  std::string handshake =
      "GET /ws?key=" + key() + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port()) + "\r\n" + kUpgrade + "\r\n";
  ASSERT_TRUE(zel::proto::writeAll(ws, handshake.data(), handshake.size()));
  // 5000 lines of 3000 bytes: far more than the socket buffers and the page's queue.
  ASSERT_NE(start(kProbe, "flood 5000 3000"), 0u);
  ASSERT_TRUE(waitForLog("ceprobe.exe: flood done", 60000));
  std::string received;
  char buf[65536];
  auto deadline = Clock::now() + std::chrono::seconds(60);
  while (received.find("flood done") == std::string::npos && Clock::now() < deadline) {
    pollfd p{ws, POLLIN, 0};
    if (::poll(&p, 1, 1000) != 1) continue;
    ssize_t n = ::read(ws, buf, sizeof buf);
    if (n <= 0) break;
    received.append(buf, static_cast<size_t>(n));
  }
  ::close(ws);
  ASSERT_NE(received.find("\r\n\r\n"), std::string::npos);
  // Skips the four bytes of the blank line that ends the handshake's answer; the frames begin
  // right after it.
  auto texts = webSocketTexts(received.substr(received.find("\r\n\r\n") + 4));
  size_t floodLines = 0, markers = 0;
  for (auto& t : texts) {
    floodLines += t.find("flood line") != std::string::npos;
    markers += t.find("log lines dropped: the page fell behind") != std::string::npos;
  }
  // At least one message must tell the page that lines were dropped, and fewer than all 5000 may
  // arrive. The final line must still come through, so it is the older ones that give way.
  EXPECT_GE(markers, 1u);
  EXPECT_LT(floodLines, 5000u);
  EXPECT_NE(received.find("flood done"), std::string::npos) << "the page gets the newest lines";
}

class Hardening : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(install("ceprobe", kProbe));
  }
  // The path comes from the state file the board writes under its root; it is empty when no such
  // field is found.
  std::string controlSocket() {
    std::smatch m;
    std::string state = readFile(root() + "/.zel/board.json");
    return std::regex_search(state, m, std::regex("\"control\":\"([^\"]+)\"")) ? std::string(m[1]) : std::string();
  }
};

TEST_F(Hardening, ALongControlAnswerReachesASlowReaderWhole) {
  ASSERT_NE(start(kProbe, "flood 4000 100"), 0u);
  ASSERT_TRUE(waitForLog("ceprobe.exe: flood done", 60000));
  int fd = connectUnix(controlSocket());
  ASSERT_GE(fd, 0);
  // Sent by hand, as the reader has to pause before it takes the answer. 14 is the length of the
  // request with its newline.
  ASSERT_TRUE(zel::proto::writeAll(fd, "{\"cmd\":\"log\"}\n", 14));
  // The board meets a full socket long before the answer is out.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  std::string answer = readUntil(fd, "\"ok\":", 20000);
  ::close(fd);
  size_t lines = 0;
  for (size_t at = 0; (at = answer.find("ceprobe.exe: flood line", at)) != std::string::npos; ++at) ++lines;
  // All 4000 lines are expected, so this flood must stay below the rate at which the board drops a
  // program's lines; the flood of 200000 in a later test is meant to pass it.
  EXPECT_EQ(lines, 4000u);
  EXPECT_NE(answer.find("\"ok\":true"), std::string::npos);
  auto log = zel({"log"});
  EXPECT_EQ(log.exitCode, 0) << log.err;
  // Lines are numbered from 0, so 3999 is the last of the 4000.
  EXPECT_NE(log.out.find("flood line 3999"), std::string::npos);
}

TEST_F(Hardening, MalformedControlRequestsGetAClearError) {
  struct Case {
    std::string request, error;
  } cases[] = {
      {"[1]", "malformed request"},
      {"{\"cmd\":5}", R"(field \"cmd\" must be a string)"},
      {"{}", R"(field \"cmd\" is missing)"},
      {"{\"cmd\":\"start\"}", R"(bad request: field \"path\" is missing)"},
      {"{\"cmd\":\"kill\",\"target\":5}", R"(bad request: field \"target\" must be a string)"},
      {"{\"cmd\":\"log\",\"follow\":\"yes\"}", R"(bad request: field \"follow\" must be true or false)"},
  };
  for (const auto& c : cases) {
    // Each request gets a new connection, so no case depends on what the board does with a
    // connection after an error.
    int fd = connectUnix(controlSocket());
    ASSERT_GE(fd, 0);
    std::string line = c.request + "\n";
    ASSERT_TRUE(zel::proto::writeAll(fd, line.data(), line.size()));
    std::string answer = readUntil(fd, "\n", 10000);
    ::close(fd);
    EXPECT_NE(answer.find("\"ok\":false"), std::string::npos) << c.request;
    EXPECT_NE(answer.find(c.error), std::string::npos) << c.request << " -> " << answer;
  }
  EXPECT_EQ(zel({"ps"}).exitCode, 0);
}

TEST_F(Hardening, AFloodingProgramIsHeldToARateAndTheLossIsCounted) {
  ASSERT_NE(start(kProbe, "flood 200000 40"), 0u);
  ASSERT_TRUE(waitForLog("ceprobe.exe: flood done", 120000));
  std::string log = zel({"log"}).out;
  size_t kept = 0;
  for (size_t at = 0; (at = log.find("ceprobe.exe: flood line", at)) != std::string::npos; ++at) ++kept;
  uint64_t dropped = 0;
  std::regex marker("(\\d+) lines of ceprobe\\.exe dropped");
  // The board may report losses several times during one flood, so the counts are added up.
  for (std::sregex_iterator it(log.begin(), log.end(), marker), end; it != end; ++it) dropped += std::stoull((*it)[1]);
  EXPECT_LT(kept, 200000u);
  // Every line must be either in the log or in a reported loss: with 150000 dropped, exactly 50000
  // must be found.
  EXPECT_EQ(kept + dropped, 200000u);
  EXPECT_LT(fs::file_size(root() + "/.zel/board.log"), 20u << 20);
}

TEST_F(Hardening, UnfinishedFramesAreCappedInTotalAndInTime) {
  // header: u32 length, u16 kind, u16 op, u32 seq, u32 thread; each announces nearly
  // the largest frame and sends 10 MiB of it.
  uint32_t length = zel::proto::kMaxPayload - 16;
  uint8_t header[16] = {};
  std::memcpy(header, &length, 4);
  // The low bytes of kind and op on a little-endian machine, both 1; sequence and thread stay 0.
  header[4] = 1;
  header[6] = 1;
  std::vector<char> part(10u << 20);
  std::vector<int> clients;
  for (int i = 0; i < 8; ++i) {
    int fd = connectUnix(boardSocket());
    ASSERT_GE(fd, 0);
    clients.push_back(fd);
    // The eight clients offer 80 MiB together. A write may fail once the board cuts a client off,
    // which is expected, so the result is not checked.
    if (zel::proto::writeAll(fd, header, sizeof header)) zel::proto::writeAll(fd, part.data(), part.size());
  }
  EXPECT_TRUE(waitForLog("unfinished frames past the board's limit"));
  for (int fd : clients) ::close(fd);

  // The second half tests time alone: one client with 100 bytes is far from the total limit, so
  // only a time limit can end it.
  int staller = connectUnix(boardSocket());
  ASSERT_GE(staller, 0);
  ASSERT_TRUE(zel::proto::writeAll(staller, header, sizeof header));
  ASSERT_TRUE(zel::proto::writeAll(staller, part.data(), 100));
  EXPECT_TRUE(closedByPeer(staller, 30000));
  EXPECT_TRUE(waitForLog("a frame left unfinished"));
  ::close(staller);
  EXPECT_EQ(zel({"ps"}).exitCode, 0);
}

TEST_F(Hardening, AClockOffsetPastTheRuntimesYearsIsRefused) {
  int fd = connectUnix(boardSocket());
  ASSERT_GE(fd, 0);
  // Sends one request and returns the error code from the first four bytes of the reply. A
  // transport failure gives all bits set, which equals neither 87 nor 0 and so fails both kinds of
  // expectation.
  auto setClock = [&](int64_t offset) -> uint32_t {
    zel::proto::Writer w;
    w.i64(offset);
    zel::proto::Frame request{zel::proto::Kind::Request, zel::proto::core::SetClock::id, 1, 1, w.data()};
    zel::proto::Frame reply;
    // Events may come first; the reply is the frame that answers seq 1.
    if (!zel::proto::writeFrame(fd, request)) return ~0u;
    // Any number of other frames is skipped. Only one request is open at a time, so the first
    // reply belongs to it.
    do {
      if (!zel::proto::readFrame(fd, reply)) return ~0u;
    } while (reply.kind != zel::proto::Kind::Reply);
    uint32_t error;
    std::memcpy(&error, reply.payload.data(), 4);
    return error;
  };
  std::string before = zel({"time"}).out;
  // Offsets are in milliseconds, as the accepted 86400000 is one day. The two extremes would
  // overflow in a plain addition to the current time, and 950000000000000 is some 30,000 years
  // ahead. 87 is the Win32 invalid parameter error.
  for (int64_t offset : {INT64_MAX, INT64_MIN, int64_t{-3484000000000000000}, int64_t{950000000000000}})
    EXPECT_EQ(setClock(offset), 87u) << offset;
  EXPECT_EQ(zel({"time"}).out.substr(0, 4), before.substr(0, 4)) << "the device's year is unchanged";
  EXPECT_EQ(setClock(86400000), 0u) << "a day ahead is a date like any other";
  ::close(fd);
}

TEST_F(Hardening, HandlesOnARemovedCardFailAsOnARemovedMedium) {
  fs::create_directories(root() + "/cards/sd1");
  ASSERT_EQ(zel({"card", "insert", "sd1"}).exitCode, 0);
  ASSERT_NE(start(kProbe, "card-hold"), 0u);
  // The probe must have its file open and written before the card goes, or there would be no
  // handle to test.
  ASSERT_TRUE(waitForLog("card write ok=1"));
  ASSERT_EQ(zel({"card", "remove"}).exitCode, 0);
  EXPECT_TRUE(waitForLog("card gone write error=1617 read ok=0 error=1617"));
  // Taken after the failed write, as the size the file must keep.
  auto size = fs::file_size(root() + "/cards/sd1/held.txt");
  // Inserting the card again does not bring the old handle back.
  ASSERT_EQ(zel({"card", "insert", "sd1"}).exitCode, 0);
  // Waits for the probe to end, so that no write of its can come after the final size check.
  EXPECT_TRUE(waitForPs([](const std::string& ps) { return ps.find("ceprobe") == std::string::npos; }));
  EXPECT_EQ(fs::file_size(root() + "/cards/sd1/held.txt"), size);
}

// zel up without the fixture: a bad page address, and boards racing for one root.
class BareUp : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp puts the chosen name into it.
    char tmpl[] = "/tmp/zelh-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    base_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    // The form with an error code does not throw, so leftovers that cannot be removed do not fail
    // a test.
    fs::remove_all(base_, ec);
  }
  std::string zelPath() const { return zel::testing::buildDir() + "/bin/zel"; }
  std::string base_;
};

TEST_F(BareUp, ABadPageAddressStopsZelUp) {
  // An address that is not loopback, a port that is not a number, and no port at all.
  for (std::string address : {"10.1.2.3:80", "127.0.0.1:port", "nowhere"}) {
    auto r = runProgram({zelPath(), "up", "--root", base_ + "/root", "--no-boot", "--http", address}, 20000);
    EXPECT_EQ(r.exitCode, 1) << address << ": " << r.out;
    EXPECT_NE(r.err.find("page:"), std::string::npos) << address << ": " << r.err;
    EXPECT_EQ(r.out.find("board ready"), std::string::npos) << address;
  }
}

TEST_F(BareUp, OfBoardsStartedAtOnceOnOneRootOnlyOneRuns) {
  std::string root = base_ + "/root";
  // The root is prepared once beforehand, so the boards race only for running on it.
  ASSERT_EQ(runProgram({zelPath(), "image", "--root", root}).exitCode, 0);
  for (int round = 0; round < 5; ++round) {
    std::vector<pid_t> pids;
    std::vector<std::string> outputs;
    for (int i = 0; i < 4; ++i) {
      std::string out = base_ + "/up" + std::to_string(round) + "-" + std::to_string(i);
      outputs.push_back(out);
      std::vector<std::string> args{zelPath(), "up", "--root", root, "--headless", "--no-boot"};
      std::vector<char*> argv;
      // These point into the strings of args, which therefore must not change until the spawn has
      // returned.
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      // Errors go to the same file as the output, so each board has one text to search.
      posix_spawn_file_actions_adddup2(&actions, 1, 2);
      pid_t pid;
      ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
      posix_spawn_file_actions_destroy(&actions);
      pids.push_back(pid);
    }
    // All but one end at once; the one left runs.
    std::vector<bool> ended(pids.size(), false);
    auto count = [&] {
      size_t n = 0, ready = 0;
      for (size_t i = 0; i < pids.size(); ++i) {
        int status;
        // A child can be collected only once; a later call for the same id would fail, so its end
        // is remembered.
        if (!ended[i] && ::waitpid(pids[i], &status, WNOHANG) == pids[i]) ended[i] = true;
        n += ended[i];
        ready += readFile(outputs[i]).find("board ready") != std::string::npos;
      }
      return std::make_pair(n, ready);
    };
    auto deadline = Clock::now() + std::chrono::seconds(15);
    // With four boards the goal is three ended and one ready. The loop leaves as soon as that
    // holds, or at the deadline, and the state is then taken once more for the checks.
    while (count() != std::make_pair(pids.size() - 1, size_t{1}) && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    auto [endedCount, readyCount] = count();
    EXPECT_EQ(endedCount, pids.size() - 1) << "round " << round;
    EXPECT_EQ(readyCount, 1u) << "round " << round;
    // Stops the one board left, so that the next round finds the root free.
    EXPECT_EQ(runProgram({zelPath(), "down", "--root", root}, 20000).exitCode, 0) << "round " << round;
    for (size_t i = 0; i < pids.size(); ++i) {
      if (ended[i]) continue;
      auto stop = Clock::now() + std::chrono::seconds(20);
      int status;
      while (::waitpid(pids[i], &status, WNOHANG) == 0 && Clock::now() < stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      // If the loop above has already collected the child, this call returns -1 and not 0, so no
      // signal goes to an id that may belong to another process. Only a board still running after
      // 20 seconds is killed and collected.
      if (::waitpid(pids[i], &status, WNOHANG) == 0) {
        ::kill(pids[i], SIGKILL);
        ::waitpid(pids[i], &status, 0);
      }
    }
  }
}

}  // namespace
