/*
 * Drives the model in milliseconds counted from when this object was made. Commands are fed in
 * after the model has caught up with the clock, and poke then sets one timer for its next event.
 * Frames the model puts out go straight to the `received` hook.
 */
#include "devices/sim_link.h"

namespace zel::devices {

namespace {
// The model says when it is next due; this only bounds a far-off answer.
constexpr std::chrono::milliseconds kLongestSleep{1000};
}  // namespace

SimLink::SimLink(board::EventLoop& loop, mcu::Profile profile, std::string statePath, Hooks hooks)
    : loop_(loop), hooks_(std::move(hooks)) {
  mcu::Model::Hooks modelHooks;
  modelHooks.output = [this](std::span<const uint8_t> frame) {
    if (hooks_.received) hooks_.received(frame);
  };
  modelHooks.log = [this](const std::string& line) {
    if (hooks_.log) hooks_.log("mcu: " + line);
  };
  // The board restarts the unit on the restart frame itself; the model only halts.
  modelHooks.restart = [] {};
  model_ = std::make_unique<mcu::Model>(std::move(profile), std::move(statePath), std::move(modelHooks));
}

SimLink::~SimLink() {
  if (timer_) loop_.cancelTimer(timer_);
}

std::chrono::milliseconds SimLink::now() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - epoch_);
}

void SimLink::start() { poke(); }

void SimLink::send(std::span<const uint8_t> bytes) {
  // Events already due run before the command, which then acts at the current time.
  model_->advance(now());
  model_->onCommandBytes(bytes);
  poke();
}

void SimLink::poke() {
  if (timer_) loop_.cancelTimer(timer_);
  timer_ = 0;
  if (stopped_) return;
  auto t = now();
  model_->advance(t);
  // An overdue wakeup gives a delay of 0; one 5 seconds away gives 1000 ms, after which the model
  // is asked again.
  auto delay = std::clamp(model_->nextWakeup() - t, std::chrono::milliseconds(0), kLongestSleep);
  timer_ = loop_.addTimer(delay, [this] {
    timer_ = 0;
    poke();
  });
}

void SimLink::unitStopped() {
  // Makes poke return early, so no timer is set until the unit boots.
  stopped_ = true;
  if (timer_) loop_.cancelTimer(timer_);
  timer_ = 0;
}

void SimLink::unitBooting() {
  stopped_ = false;
  // The clock ran on while stopped, so the model catches up before the reset.
  model_->advance(now());
  model_->reset();
  poke();
}

}  // namespace zel::devices
