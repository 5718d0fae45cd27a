/*
 * Turns frames into bytes and back: a 16-byte header of length, kind, op, seq and thread, then the
 * payload. FrameCutter cuts frames from a stream fed in pieces of any size, while readFrame reads
 * exactly one from a descriptor; both check the header before using its length. The Unix socket
 * helpers return a descriptor, or -1 with errno set.
 */
#include "proto/frame.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zel::proto {

namespace {
struct Header {
  uint32_t length;
  Kind kind;
  Op op;
  uint32_t seq;
  uint32_t thread;
};

// Copies field by field because p may sit at any offset in a buffer, unaligned for the integers.
Header parseHeader(const uint8_t* p) {
  Header h;
  std::memcpy(&h.length, p, 4);
  uint16_t kind;
  std::memcpy(&kind, p + 4, 2);
  h.kind = static_cast<Kind>(kind);
  std::memcpy(&h.op, p + 6, 2);
  std::memcpy(&h.seq, p + 8, 4);
  std::memcpy(&h.thread, p + 12, 4);
  return h;
}

// The length limit also caps what readFrame allocates for a corrupt header.
bool validHeader(const Header& h) {
  return h.length <= kMaxPayload && (h.kind == Kind::Request || h.kind == Kind::Reply || h.kind == Kind::Event);
}

bool readAll(int fd, void* data, size_t n) {
  auto* p = static_cast<uint8_t*>(data);
  while (n > 0) {
    ssize_t r = ::read(fd, p, n);
    if (r < 0 && errno == EINTR) continue;
    // End of stream counts as failure too, even in the middle of a frame.
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

bool fillAddress(const std::string& path, sockaddr_un& addr) {
  if (path.size() > kMaxSocketPath) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.data(), path.size());
  return true;
}
}  // namespace

std::vector<uint8_t> encodeFrame(Kind kind, Op op, uint32_t seq, uint32_t thread, std::span<const uint8_t> payload) {
  Writer w;
  w.u32(static_cast<uint32_t>(payload.size())).u16(static_cast<uint16_t>(kind)).u16(op).u32(seq).u32(thread);
  w.raw(payload.data(), payload.size());
  return w.take();
}

std::optional<Frame> FrameCutter::next() {
  if (malformed_ || buffered() < kHeaderSize) return std::nullopt;
  Header h = parseHeader(buf_.data() + start_);
  if (!validHeader(h)) {
    // Without a valid length the next frame's start is unknown, so this state is final.
    malformed_ = true;
    return std::nullopt;
  }
  // Nothing is consumed yet; the same header is parsed again after more bytes arrive.
  if (buffered() < kHeaderSize + h.length) return std::nullopt;
  Frame f{h.kind, h.op, h.seq, h.thread, {}};
  auto* body = buf_.data() + start_ + kHeaderSize;
  f.payload.assign(body, body + h.length);
  start_ += kHeaderSize + h.length;
  // Compact once the consumed prefix dominates, so the buffer stays small.
  if (start_ == buf_.size()) {
    buf_.clear();
    start_ = 0;
  } else if (start_ > 65536 && start_ * 2 > buf_.size()) {
    // With 70000 of 100000 bytes consumed, the last 30000 move to the front; a move is always
    // smaller than what was consumed.
    buf_.erase(buf_.begin(), buf_.begin() + static_cast<long>(start_));
    start_ = 0;
  }
  return f;
}

bool writeAll(int fd, const void* data, size_t n) {
  auto* p = static_cast<const uint8_t*>(data);
  while (n > 0) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE.
    ssize_t r = ::send(fd, p, n, MSG_NOSIGNAL);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

bool writeFrame(int fd, const Frame& f) {
  auto bytes = encodeFrame(f);
  return writeAll(fd, bytes.data(), bytes.size());
}

// On failure f may already hold the new header and part of the payload.
bool readFrame(int fd, Frame& f) {
  uint8_t head[kHeaderSize];
  if (!readAll(fd, head, sizeof head)) return false;
  Header h = parseHeader(head);
  if (!validHeader(h)) return false;
  f.kind = h.kind;
  f.op = h.op;
  f.seq = h.seq;
  f.thread = h.thread;
  f.payload.resize(h.length);
  return readAll(fd, f.payload.data(), h.length);
}

int connectUnix(const std::string& path) {
  sockaddr_un addr;
  if (!fillAddress(path, addr)) return -1;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    // close() may change errno, so the caller's reason is saved around it.
    int e = errno;
    ::close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

// A socket file left at the path would make bind fail with EADDRINUSE, so it is unlinked first.
int listenUnix(const std::string& path) {
  sockaddr_un addr;
  if (!fillAddress(path, addr)) return -1;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  ::unlink(path.c_str());
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 128) != 0) {
    int e = errno;
    ::close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

}  // namespace zel::proto
