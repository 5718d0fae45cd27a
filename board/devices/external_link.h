// A link to an external microcontroller (socket or serial line). When the far end is
// missing or goes away the unit runs on without a link, and the board tries again
// every second until it is back; each change is logged once.
#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/event_loop.h"
#include "devices/link_backend.h"

namespace zel::devices {

class ExternalLink : public LinkBackend {
 public:
  ExternalLink(board::EventLoop& loop, LinkSpec spec, Hooks hooks,
               std::chrono::milliseconds retry = std::chrono::milliseconds(1000));
  ~ExternalLink() override;

  void start() override { attempt(); }
  void send(std::span<const uint8_t> bytes) override;
  bool connected() const override { return state_ == State::Connected; }
  std::string describe() const override { return spec_.text(); }

 private:
  enum class State { Down, Connecting, Connected };

  void attempt();
  void onEvents(uint32_t events);
  void becomeConnected();
  void lose(const std::string& why);
  void readAvailable();
  void flush();
  void scheduleRetry();
  void log(const std::string& line);

  board::EventLoop& loop_;
  LinkSpec spec_;
  Hooks hooks_;
  std::chrono::milliseconds retry_;
  State state_ = State::Down;
  int fd_ = -1;
  board::EventLoop::TimerId retryTimer_ = 0;
  std::vector<uint8_t> out_;
  std::string lastFailure_;
  size_t droppedWhileDown_ = 0;
};

}  // namespace zel::devices
