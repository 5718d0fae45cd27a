/*
 * Takes window pixel memory from client programs over a Unix socket and keeps one read-only
 * mapping per window id. The event loop drives it: the listening socket yields clients, and a
 * readable client leads to receive, which checks the offer, maps the descriptor, stores the
 * mapping and sends back one answer byte. Stored surfaces outlast the connection that brought
 * them; they go when replaced, dropped or when the store is destroyed.
 */
#include "wm/surface_store.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/event_loop.h"
#include "core/peer_accept.h"
#include "proto/codec.h"
#include "proto/frame.h"
#include "proto/surface_socket.h"

namespace zel::wm {

namespace {
constexpr int kMaxSide = 4096;
}  // namespace

MappedSurface::~MappedSurface() { ::munmap(const_cast<uint32_t*>(pixels_), bytes_); }

std::unique_ptr<MappedSurface> mapSealedSurface(int fd, int width, int height) {
  // Bounding both sides first keeps the product below small: 4096 x 4096 x 4 is 64 MiB at most.
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
  // F_GET_SEALS fails on a descriptor that does not support sealing, so an ordinary disk file is
  // refused here too.
  int seals = ::fcntl(fd, F_GET_SEALS);
  if (seals < 0 || !(seals & F_SEAL_SHRINK)) return nullptr;
  size_t bytes = static_cast<size_t>(width) * height * 4;
  struct stat st;
  if (::fstat(fd, &st) != 0 || static_cast<size_t>(st.st_size) < bytes) return nullptr;
  // MAP_SHARED lets what the client draws later show through, and the mapping stays valid after
  // the caller closes fd.
  void* map = ::mmap(nullptr, bytes, PROT_READ, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) return nullptr;
  return std::make_unique<MappedSurface>(static_cast<const uint32_t*>(map), width, height, bytes);
}

SurfaceStore::SurfaceStore(board::EventLoop& loop, Owns owns, Attached attached)
    : loop_(loop), owns_(std::move(owns)), attached_(std::move(attached)) {}

SurfaceStore::~SurfaceStore() {
  while (!clients_.empty()) closeClient(clients_.begin()->first);
  if (listenFd_ >= 0) {
    loop_.unwatch(listenFd_);
    ::close(listenFd_);
    ::unlink(path_.c_str());
  }
}

bool SurfaceStore::listen(const std::string& path) {
  listenFd_ = proto::listenUnix(path);
  if (listenFd_ < 0) return false;
  path_ = path;
  return loop_.watch(listenFd_, EPOLLIN, [this](uint32_t) { accept(); });
}

// The pointer is good only until the same id is attached again or dropped.
const MappedSurface* SurfaceStore::find(uint32_t id) const {
  auto it = surfaces_.find(id);
  return it == surfaces_.end() ? nullptr : it->second.get();
}

void SurfaceStore::accept() {
  while (auto peer = board::acceptOwnUser(listenFd_)) {
    int fd = peer->fd;
    clients_[fd] = peer->pid;
    loop_.watch(fd, EPOLLIN | EPOLLRDHUP, [this, fd](uint32_t) {
      // The client is looked up again on each event, so one that was already closed is left alone.
      auto it = clients_.find(fd);
      if (it != clients_.end()) receive(fd, it->second);
    });
  }
}

void SurfaceStore::closeClient(int fd) {
  loop_.unwatch(fd);
  ::close(fd);
  clients_.erase(fd);
}

void SurfaceStore::receive(int fd, uint32_t pid) {
  for (;;) {
    uint8_t buf[proto::kSurfaceOfferBytes];
    iovec iov{buf, sizeof buf};
    // Room for four descriptors; if more are sent the kernel sets MSG_CTRUNC, which ends the
    // connection below.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)];
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    ssize_t n = ::recvmsg(fd, &msg, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    // Every descriptor that came along is ours to close, whatever the message was.
    int passed = -1;
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
      if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
      size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
      for (size_t i = 0; i < count; ++i) {
        int f;
        std::memcpy(&f, CMSG_DATA(c) + i * sizeof(int), sizeof f);
        if (passed < 0)
          passed = f;
        else
          ::close(f);
      }
    }
    // End of stream also lands here, as a read of 0 bytes.
    if (n != static_cast<ssize_t>(proto::kSurfaceOfferBytes) || (msg.msg_flags & (MSG_TRUNC | MSG_CTRUNC))) {
      if (passed >= 0) ::close(passed);
      closeClient(fd);
      return;
    }
    proto::SurfaceOffer offer;
    proto::decode(std::span<const uint8_t>(buf, sizeof buf), offer);
    uint32_t id = offer.hwnd;
    std::unique_ptr<MappedSurface> surface;
    if (passed >= 0 && owns_(pid, id)) surface = mapSealedSurface(passed, offer.width, offer.height);
    if (passed >= 0) ::close(passed);
    // 0 means accepted, 1 refused; a refusal keeps the connection open for the next offer.
    uint8_t answer = surface ? 0 : 1;
    if (surface) {
      // Stored before the callback runs, so find already gives the new surface; an older one for
      // this id is unmapped.
      surfaces_[id] = std::move(surface);
      attached_(id);
    }
    if (!proto::writeAll(fd, &answer, 1)) {
      closeClient(fd);
      return;
    }
  }
}

}  // namespace zel::wm
