/*
 * Splits incoming text into lines, holds each source to a token budget, and passes what is
 * admitted to the file, the memory buffer and the followers. write first reports earlier losses
 * through reportDropped, then asks admit for each line and hands it to append, which does the
 * three deliveries. Nothing here takes a lock, so the calls have to come from one thread.
 */
#include "core/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace zel::board {

namespace {
// What `zel log` can show: the newest lines, as many as fit both bounds.
constexpr size_t kKeptLines = 20000;
constexpr size_t kKeptBytes = 8u << 20;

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

// Budgets run on this clock, not on the wall clock of timeTag, so setting the system time neither
// refills nor starves a source.
int64_t steadyNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

bool Log::openFile(const std::string& path) {
  if (fd_ >= 0) ::close(fd_);
  path_ = path;
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  struct stat st;
  // Counting starts from the size found, so what an earlier run left in the file counts towards
  // the rotation limit.
  fileBytes_ = fd_ >= 0 && ::fstat(fd_, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
  return fd_ >= 0;
}

Log::~Log() {
  if (fd_ >= 0) ::close(fd_);
}

bool Log::admit(std::string_view source, int64_t now) {
  auto it = budgets_.find(source);
  if (it == budgets_.end()) it = budgets_.emplace(std::string(source), Budget{}).first;
  Budget& b = it->second;
  // A new source starts with the full burst. Later the balance grows with time up to that cap: at
  // the default 1000 lines a second, an empty budget holds 250 tokens after 250 ms. It never turns
  // negative again, as a token is taken only when there is at least one.
  if (b.tokens < 0)
    b.tokens = limits_.burstLines;
  else
    b.tokens = std::min(limits_.burstLines,
                        b.tokens + static_cast<double>(now - b.refilledMs) * limits_.linesPerSecond / 1000.0);
  b.refilledMs = now;
  if (b.tokens >= 1) {
    b.tokens -= 1;
    return true;
  }
  ++b.dropped;
  anyDropped_ = true;
  return false;
}

// Once a source may write again, one line tells how much of it was lost.
void Log::reportDropped(int64_t now) {
  if (!anyDropped_) return;
  anyDropped_ = false;
  for (auto& [source, b] : budgets_) {
    if (b.dropped == 0) continue;
    // The balance is only worked out here, not stored; admit does the refill at the source's next
    // line. A source still below one token sets anyDropped_ again, so a later write tries once
    // more.
    double tokens = std::min(limits_.burstLines,
                             b.tokens + static_cast<double>(now - b.refilledMs) * limits_.linesPerSecond / 1000.0);
    if (tokens < 1) {
      anyDropped_ = true;
      continue;
    }
    std::string line = timeTag() + " board: " + std::to_string(b.dropped) + " lines of " + source +
                       " dropped (more than " + std::to_string(static_cast<long long>(limits_.linesPerSecond)) +
                       " a second)";
    b.dropped = 0;
    // The notice goes straight to append, so it costs its source no token and cannot itself be
    // dropped.
    append(std::move(line));
  }
}

void Log::write(std::string_view source, std::string_view text) {
  int64_t now = steadyMs_ ? steadyMs_() : steadyNowMs();
  reportDropped(now);
  std::string tag = timeTag();
  size_t start = 0;
  // The <= lets empty text give one empty entry, while "a\n\nb\n" gives just "a" and "b". admit is
  // asked last in the condition, so skipped blank pieces use up no budget.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    bool last = end == std::string_view::npos;
    // An empty piece after the final newline is not a line of its own.
    if ((!line.empty() || (start == 0 && last)) && admit(source, now)) {
      // With the default limit of 4096, a line of 5000 bytes keeps 4096 and ends in "(904 more
      // bytes)".
      size_t cut = line.size() > limits_.maxLineBytes ? line.size() - limits_.maxLineBytes : 0;
      if (cut) line = line.substr(0, limits_.maxLineBytes);
      std::string entry;
      entry.reserve(tag.size() + source.size() + line.size() + 32);
      entry.append(tag).append(" ").append(source).append(": ").append(line);
      if (cut) entry.append(" ... (" + std::to_string(cut) + " more bytes)");
      append(std::move(entry));
    }
    if (last) break;
    start = end + 1;
  }
}

void Log::rotate() {
  ::close(fd_);
  // Marks the descriptor as closed, or openFile below would close the same number again.
  fd_ = -1;
  // Goes from the oldest down so that no file is overwritten before it has moved. With three kept:
  // .2 becomes .3, .1 becomes .2, the current file becomes .1. Renaming a file that does not exist
  // yet fails harmlessly.
  for (int i = limits_.keptFiles; i >= 1; --i) {
    std::string from = i == 1 ? path_ : path_ + "." + std::to_string(i - 1);
    std::string to = path_ + "." + std::to_string(i);
    std::rename(from.c_str(), to.c_str());
  }
  if (limits_.keptFiles < 1) ::unlink(path_.c_str());
  openFile(path_);
}

void Log::appendToFile(const std::string& line) {
  if (fd_ < 0) return;
  std::string withNewline = line + "\n";
  // An empty file is never rotated, so a line larger than the limit is still written. If the file
  // cannot be reopened, the check below ends file output while memory and followers go on.
  if (fileBytes_ > 0 && fileBytes_ + withNewline.size() > limits_.maxFileBytes) rotate();
  if (fd_ < 0) return;
  if (::write(fd_, withNewline.data(), withNewline.size()) > 0) fileBytes_ += withNewline.size();
}

void Log::append(std::string line) {
  appendToFile(line);
  keptBytes_ += line.size();
  lines_.push_back(line);
  // keptBytes_ must stay the sum of the sizes in lines_: it is 0 once the deque is empty, which
  // ends the loop before front() could be called on nothing.
  while (lines_.size() > kKeptLines || keptBytes_ > kKeptBytes) {
    keptBytes_ -= lines_.front().size();
    lines_.pop_front();
  }
  // A follower may unfollow itself or another while being told.
  std::vector<uint64_t> ids;
  for (auto& entry : followers_) ids.push_back(entry.first);
  for (uint64_t id : ids) {
    auto it = followers_.find(id);
    if (it == followers_.end()) continue;
    // The copy keeps the function alive if the follower removes its own entry during the call.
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
