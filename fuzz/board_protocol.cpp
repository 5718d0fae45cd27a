// The board's client protocol: arbitrary bytes from a client, framed or not, must
// never bring the board down. A board runs on a thread of this process in a
// temporary root; each input is one client connection that sends the bytes and
// reads until the board is done with it. An input whose first byte is odd is
// instead read as a series of well-formed requests of the schema's ops (op chosen
// and fields filled from the bytes), which reach the handlers past their decoding.
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include "board_modules.h"
#include "core/board.h"
#include "proto/core_ops.h"
#include "proto/device_ops.h"
#include "proto/frame.h"
#include "proto/overlay_ops.h"
#include "proto/schema_table.h"
#include "proto/window_ops.h"

namespace {

zel::board::Board* g_board = nullptr;
std::thread g_boardThread;

// At exit the board stops before the objects its modules use are destroyed under it.
void stopBoard() {
  g_board->loop().stop();
  g_boardThread.join();
  delete g_board;
}

zel::board::Board* startBoard() {
  char tmpl[] = "/tmp/zelf-XXXXXX";
  zel::board::BoardConfig config;
  config.root = std::string(::mkdtemp(tmpl)) + "/root";
  config.boot = false;
  config.headless = true;
  config.modules = zel::board::boardModules();
  g_board = new zel::board::Board(config);
  std::string error;
  if (!g_board->start(error)) abort();
  g_boardThread = std::thread([] { g_board->run(); });
  std::atexit(stopBoard);
  return g_board;
}

const std::vector<zel::proto::RequestShape>& requests() {
  static const auto list = [] {
    std::vector<zel::proto::RequestShape> r;
    zel::proto::addRequests(r, zel::proto::window::Ops{});
    zel::proto::addRequests(r, zel::proto::overlay::Ops{});
    zel::proto::addRequests(r, zel::proto::device::Ops{});
    zel::proto::addRequests(r, zel::proto::core::Ops{});
    return r;
  }();
  return list;
}

// Well-formed requests built from the input: each takes a byte for its op and as
// many as its fields draw (zeros once the input runs out).
std::vector<uint8_t> schemaRequests(const uint8_t* data, size_t size) {
  size_t at = 1;
  auto next = [&]() -> uint64_t {
    uint64_t v = 0;
    for (int i = 0; i < 2 && at < size; ++i) v = (v << 8) | data[at++];
    return v;
  };
  std::vector<uint8_t> stream;
  uint32_t seq = 1;
  while (at < size) {
    const auto& op = requests()[data[at++] % requests().size()];
    auto payload = op.make(next);
    auto frame = zel::proto::encodeFrame(zel::proto::Kind::Request, op.op, op.notice ? 0 : seq++, 1, payload);
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  return stream;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static zel::board::Board* board = startBoard();
  int fd = zel::proto::connectUnix(board->clientSocket());
  if (fd < 0) abort();
  if (size > 0 && (data[0] & 1)) {
    auto stream = schemaRequests(data, size);
    zel::proto::writeAll(fd, stream.data(), stream.size());
  } else {
    zel::proto::writeAll(fd, data, size);
  }
  ::shutdown(fd, SHUT_WR);
  // The board answers what it understood and drops the connection at the end of
  // the stream or at the first malformed frame; a board that died never does.
  char buf[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 10000) != 1) abort();
    if (::read(fd, buf, sizeof buf) <= 0) break;
  }
  ::close(fd);
  return 0;
}
