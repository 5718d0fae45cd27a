// The board's devices together: the link (backend, frame log, "SPI0:" and its
// data-ready event), the other drivers, notifications, and the unit restart that the
// restart frame asks for. One per board, living as long as it.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "core/board.h"
#include "core/sync_objects.h"
#include "devices/backlight_device.h"
#include "devices/calibration_device.h"
#include "devices/device_availability.h"
#include "devices/device_state.h"
#include "devices/frame_log.h"
#include "devices/link_backend.h"
#include "devices/notifications.h"
#include "devices/spi_driver.h"
#include "devices/video_input_device.h"

namespace zel::devices {

class SimLink;

class DeviceHub {
 public:
  explicit DeviceHub(board::Board& board);
  ~DeviceHub();

  // Sets up the link from the board's configuration; false (and `error`) when the
  // link or the profile is wrong.
  bool start(std::string& error);

  // The device with this name ("SPI0:"; case does not matter), or null.
  std::shared_ptr<BoardDevice> device(const std::string& name) const;

  // Bytes as if the microcontroller had sent them.
  void inject(std::span<const uint8_t> bytes);
  // The built-in model, or null (with `error`) for an external link.
  mcu::Model* model(std::string& error);
  // Call after touching the model so that its timers are set again.
  void modelTouched();

  void deviceChanged();
  void setNamedEvent(const std::string& name);
  // Called when the backlight level or the video input's state changed.
  void onScreenChange(std::function<void()> hook) { screenChanged_ = std::move(hook); }

  board::Board& board() { return board_; }
  FrameLog& frameLog() { return frameLog_; }
  DeviceAvailability& availability() { return availability_; }
  Notifications& notifications() { return notifications_; }
  const VideoInputDevice& video() const { return *video_; }
  const BacklightDevice& backlight() const { return *backlight_; }

 private:
  void received(std::span<const uint8_t> bytes);
  void transmit(std::span<const uint8_t> bytes);
  void signalSpi();
  void restartUnit();
  void saveState();

  board::Board& board_;
  DeviceState state_;
  FrameLog frameLog_;
  SpiDevice spi_;
  std::shared_ptr<SpiDriver> spiDriver_;
  std::shared_ptr<BacklightDevice> backlight_;
  std::shared_ptr<CalibrationDevice> calibration_;
  std::shared_ptr<VideoInputDevice> video_;
  std::unique_ptr<LinkBackend> link_;
  SimLink* sim_ = nullptr;
  // Kept so that the link manager's CreateEvent finds the same object at any time.
  std::shared_ptr<board::Event> spiEvent_;
  Notifications notifications_;
  DeviceAvailability availability_;
  board::EventLoop::TimerId restartTimer_ = 0;
  std::function<void()> screenChanged_;
};

}  // namespace zel::devices
