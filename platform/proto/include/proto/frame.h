// Framing of the board<->client stream (a Unix stream socket, one per process).
//
// Every message is a 16-byte header followed by its payload (see codec.h):
//   u32 payload length | u16 kind | u16 op | u32 seq | u32 thread
// - Request (client -> board): `seq` chosen by the client, `thread` the requesting
//   thread's id. The board answers with exactly one Reply carrying the same seq and
//   thread, unless the op is a notice (see ops.h), which gets none.
// - Reply (board -> client): payload starts with a u32 error code (0 = success,
//   otherwise the Win32 error the caller sets), then the op's own fields.
// - Event (board -> client): pushed by the board, addressed to one thread of the
//   process (`thread`), or to the process as a whole (`thread` 0). seq is 0.
// A frame with an unknown kind or a payload over kMaxPayload is malformed: the
// receiver drops the connection.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "proto/codec.h"

namespace zel::proto {

using Op = uint16_t;

enum class Kind : uint16_t { Request = 1, Reply = 2, Event = 3 };

constexpr size_t kHeaderSize = 16;
constexpr uint32_t kMaxPayload = 16u << 20;

struct Frame {
  Kind kind = Kind::Request;
  Op op = 0;
  uint32_t seq = 0;
  uint32_t thread = 0;
  std::vector<uint8_t> payload;

  Reader reader() const { return Reader(payload); }
};

// Header plus payload, ready to write to the socket.
std::vector<uint8_t> encodeFrame(Kind kind, Op op, uint32_t seq, uint32_t thread, std::span<const uint8_t> payload);
inline std::vector<uint8_t> encodeFrame(const Frame& f) {
  return encodeFrame(f.kind, f.op, f.seq, f.thread, f.payload);
}

// A reply payload: the error code first, then the op's fields.
inline Writer replyPayload(uint32_t error) {
  Writer w;
  w.u32(error);
  return w;
}

// Cuts a byte stream into frames.
class FrameCutter {
 public:
  void feed(const uint8_t* data, size_t n) { buf_.insert(buf_.end(), data, data + n); }
  // The next complete frame, if any. Sets malformed() and returns nothing forever
  // after a bad header.
  std::optional<Frame> next();
  bool malformed() const { return malformed_; }
  size_t buffered() const { return buf_.size() - start_; }

 private:
  std::vector<uint8_t> buf_;
  size_t start_ = 0;
  bool malformed_ = false;
};

// Blocking socket helpers shared by both ends. All return false on a closed or
// failed socket (errno kept).
bool writeAll(int fd, const void* data, size_t n);
bool writeFrame(int fd, const Frame& f);
// Reads one whole frame; false on end of stream, error or a malformed frame.
bool readFrame(int fd, Frame& f);
// A connected Unix stream socket, or -1.
int connectUnix(const std::string& path);
// A listening Unix stream socket (an old socket file at the path is replaced), or -1.
int listenUnix(const std::string& path);
// The longest path a Unix socket address holds.
constexpr size_t kMaxSocketPath = 107;

}  // namespace zel::proto
