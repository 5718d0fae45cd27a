// The built-in microcontroller model as the link backend, run on the board's event
// loop: one timer always set for the model's next due event.
#pragma once
#include <chrono>
#include <memory>

#include "core/event_loop.h"
#include "devices/link_backend.h"
#include "mcu/model.h"

namespace zel::devices {

class SimLink : public LinkBackend {
 public:
  SimLink(board::EventLoop& loop, mcu::Profile profile, std::string statePath, Hooks hooks);
  ~SimLink() override;

  void start() override;
  void send(std::span<const uint8_t> bytes) override;
  bool connected() const override { return true; }
  std::string describe() const override { return "sim"; }
  void unitStopped() override;
  void unitBooting() override;
  mcu::Model* model() override { return model_.get(); }

  // Runs what fell due and sets the timer again; call after touching the model.
  void poke();

 private:
  std::chrono::milliseconds now() const;

  board::EventLoop& loop_;
  Hooks hooks_;
  std::chrono::steady_clock::time_point epoch_ = std::chrono::steady_clock::now();
  std::unique_ptr<mcu::Model> model_;
  board::EventLoop::TimerId timer_ = 0;
  bool stopped_ = false;
};

}  // namespace zel::devices
