// The board's client protocol: whatever a client sends must never bring the board
// down. One board (every module) is built once and driven from this thread, without
// sockets; each input is one client process that sends its requests and goes, and
// what it held is released as at a disconnect.
//
// An input whose first byte is even is a byte stream as a socket would carry it,
// cut into frames by the board's cutter. Otherwise it is a series of requests of the
// schema's ops: an op byte, then a length byte L and the payload. L below 0x80 takes
// the next L bytes as the payload, which the op's decoder refuses or decodes; from
// 0x80 the payload is the op's well-formed request with its values drawn from the
// next L - 0x80 bytes, so that the handler runs past its decoding. A client the
// board drops (a malformed request) is followed by a new process.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/connection.h"
#include "fuzz_board.h"
#include "proto/core_ops.h"
#include "proto/device_ops.h"
#include "proto/frame.h"
#include "proto/overlay_ops.h"
#include "proto/schema_table.h"
#include "proto/window_ops.h"

namespace {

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

// The client's process id: above the largest pid_max, so no host process has it and a
// request to end the client's own process (as TerminateProcess may) ends nothing here.
constexpr uint32_t kClientPid = 0x7E000000u;

// One client process after another, each connected until the board drops it or the
// input ends.
class Client {
 public:
  explicit Client(zel::board::Board& board) : board_(board) {}
  ~Client() {
    if (conn_ && !conn_->closed()) board_.dropClient(conn_, "");
    board_.loop().runReady();
  }

  // Requests as one read of the client's socket brings them, handled as the board's
  // loop handles them; how many were taken before the board dropped the client.
  size_t send(std::span<const zel::proto::Frame> frames) {
    if (!conn_ || conn_->closed()) conn_ = board_.connectInProcess(board_.processes().adopt(kClientPid));
    size_t taken = board_.handleFrames(conn_, {frames.begin(), frames.end()});
    board_.loop().runReady();
    return taken;
  }

 private:
  zel::board::Board& board_;
  std::shared_ptr<zel::board::Connection> conn_;
};

// The board reads no further on a dropped client.
void sendStream(Client& client, const uint8_t* data, size_t size) {
  zel::proto::FrameCutter cutter;
  cutter.feed(data, size);
  std::vector<zel::proto::Frame> frames;
  while (auto frame = cutter.next()) frames.push_back(std::move(*frame));
  if (!frames.empty()) client.send(frames);
}

// A client the board drops is followed by a new one for the requests left.
void sendRequests(Client& client, const uint8_t* data, size_t size) {
  std::vector<zel::proto::Frame> frames;
  uint32_t seq = 1;
  for (size_t at = 1; at + 1 < size;) {
    const auto& op = requests()[data[at] % requests().size()];
    const size_t length = data[at + 1];
    at += 2;
    const size_t end = std::min(size, at + (length & 0x7F));
    zel::proto::Frame frame{zel::proto::Kind::Request, op.op, op.notice ? 0 : seq++, 1, {}};
    if (length & 0x80) {
      auto next = [&]() -> uint64_t {
        uint64_t v = 0;
        for (int i = 0; i < 2 && at < end; ++i) v = (v << 8) | data[at++];
        return v;
      };
      frame.payload = op.make(next);
    } else {
      frame.payload.assign(data + at, data + end);
    }
    at = end;
    frames.push_back(std::move(frame));
  }
  for (size_t sent = 0; sent < frames.size();) sent += client.send(std::span(frames).subspan(sent));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Client client(zel::fuzz::fuzzBoard());
  if (size > 0 && (data[0] & 1))
    sendRequests(client, data, size);
  else
    sendStream(client, data, size);
  return 0;
}
