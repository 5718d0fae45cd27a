#include "core/log.h"

#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <ctime>
#include <vector>

namespace zel::board {

namespace {
constexpr size_t kKeptLines = 20000;

std::string timeTag() {
  timeval tv;
  ::gettimeofday(&tv, nullptr);
  tm local;
  ::localtime_r(&tv.tv_sec, &local);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(tv.tv_usec / 1000));
  return buf;
}
}  // namespace

bool Log::openFile(const std::string& path) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  return fd_ >= 0;
}

Log::~Log() {
  if (fd_ >= 0) ::close(fd_);
}

void Log::write(std::string_view source, std::string_view text) {
  std::string tag = timeTag();
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    bool last = end == std::string_view::npos;
    // An empty piece after the final newline is not a line of its own.
    if (!line.empty() || (start == 0 && last)) {
      std::string entry;
      entry.reserve(tag.size() + source.size() + line.size() + 3);
      entry.append(tag).append(" ").append(source).append(": ").append(line);
      append(std::move(entry));
    }
    if (last) break;
    start = end + 1;
  }
}

void Log::append(std::string line) {
  if (fd_ >= 0) {
    std::string withNewline = line + "\n";
    (void)!::write(fd_, withNewline.data(), withNewline.size());
  }
  lines_.push_back(line);
  if (lines_.size() > kKeptLines) lines_.pop_front();
  // A follower may unfollow itself or another while being told.
  std::vector<uint64_t> ids;
  for (auto& entry : followers_) ids.push_back(entry.first);
  for (uint64_t id : ids) {
    auto it = followers_.find(id);
    if (it == followers_.end()) continue;
    auto f = it->second;
    f(line);
  }
}

uint64_t Log::follow(Follower f) {
  uint64_t id = nextFollower_++;
  followers_.emplace(id, std::move(f));
  return id;
}

void Log::unfollow(uint64_t id) { followers_.erase(id); }

}  // namespace zel::board
