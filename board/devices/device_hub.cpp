/*
 * Joins the board's drivers to the link that stands for the microcontroller. Bytes from the link
 * pass through received() into the frame log and then to the SPI device; bytes a program writes
 * take the way back through transmit(). A restart request stops the link and the processes, waits
 * on a timer and reboots the board, and the reboot hook set in start() then resets what belonged
 * to the old run. Settings that outlast a restart live in state_ and are saved at each change.
 * Until start() has succeeded there is no link, so nothing may send before it.
 */
#include "devices/device_hub.h"

#include <signal.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "devices/external_link.h"
#include "devices/sim_link.h"
#include "mcu/profile.h"

namespace zel::devices {

namespace {
constexpr const char* kSpiEventName = "MY_SPI_EVENT";
// The microcontroller holds the ARM side in reset about this long.
constexpr std::chrono::milliseconds kRestartPause{1000};

// The unsigned char parameter matters: std::toupper is undefined for a negative char other than
// EOF.
std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}
}  // namespace

DeviceHub::DeviceHub(board::Board& board)
    : board_(board),
      state_(loadDeviceState(board.stateDir() + "/devices.json")),
      frameLog_([&board] { return board.clock().nowMs(); }),
      spi_({[this] { signalSpi(); }, [this](std::span<const uint8_t> b) { transmit(b); }, [this] { restartUnit(); },
            [this](size_t n) {
              board_.log().write("board", "SPI0: nobody reads, " + std::to_string(n) + " received bytes dropped");
            }}) {
  // The callback stores the new version and saves it; the reboot hook in start() hands it to the
  // driver. The two bytes print as decimal numbers, so 0x0105 gives 01.05.
  spiDriver_ = std::make_shared<SpiDriver>(spi_, state_.osImageVersion, [this](uint16_t version) {
    state_.osImageVersion = version;
    saveState();
    char text[64];
    std::snprintf(text, sizeof text, "SPI0: OS image %02d.%02d installed, active after the restart", version >> 8,
                  version & 0xFF);
    board_.log().write("board", text);
  });
  backlight_ = std::make_shared<BacklightDevice>(state_.backlightLevel, [this](int level, bool kept) {
    state_.backlightLevel = level;
    saveState();
    // Tested because the hook is set only later, through onScreenChange().
    if (screenChanged_) screenChanged_();
    if (kept) board_.log().write("board", "PWM1: backlight level " + std::to_string(level) + " kept");
  });
  calibration_ = std::make_shared<CalibrationDevice>([this](int count) {
    board_.log().write("board", "PIC0: touch calibration recorded (" + std::to_string(count) + ")");
  });
  video_ = std::make_shared<VideoInputDevice>(state_.picture, [this](const VideoState& s) {
    state_.picture = s.applied;
    saveState();
    if (screenChanged_) screenChanged_();
  });
  video_->observeControls([this](uint32_t code, std::span<const uint8_t> in) {
    // One small buffer serves the code and then each byte in turn, while text collects the whole
    // line, so input of any length fits. Input 01 AB adds " in 01 AB".
    char line[64];
    std::snprintf(line, sizeof(line), "CIS1: control 0x%08X", code);
    std::string text = line;
    if (!in.empty()) text += " in";
    for (uint8_t b : in) {
      std::snprintf(line, sizeof(line), " %02X", b);
      text += line;
    }
    board_.log().write("board", text);
  });
}

DeviceHub::~DeviceHub() {
  // The timer's callback captures this, so it must not fire after the hub is gone.
  if (restartTimer_) board_.loop().cancelTimer(restartTimer_);
}

bool DeviceHub::start(std::string& error) {
  auto spec = parseLinkSpec(board_.config().link, error);
  if (!spec) return false;
  LinkBackend::Hooks hooks{[this](std::span<const uint8_t> b) { received(b); },
                           [this](const std::string& line) { board_.log().write("board", line); }};
  if (spec->kind == LinkSpec::Kind::Sim) {
    mcu::Profile profile = mcu::defaultProfile();
    if (!board_.config().profile.empty()) {
      std::string why;
      auto loaded = mcu::loadProfile(board_.config().profile, why);
      if (!loaded) {
        error = why;
        return false;
      }
      profile = std::move(*loaded);
    }
    auto sim = std::make_unique<SimLink>(board_.loop(), std::move(profile), board_.stateDir() + "/mcu.json", hooks);
    // A plain pointer to the object link_ owns. It stays null for an external link, which is how
    // model() and modelTouched() tell the two kinds apart.
    sim_ = sim.get();
    link_ = std::move(sim);
  } else {
    link_ = std::make_unique<ExternalLink>(board_.loop(), *spec, hooks);
  }
  // Runs at each reboot. Undelivered bytes, a set data-ready event and the notification requests
  // come from the run before, and the new one must not meet them. The link is told last, when this
  // side is ready for it.
  board_.onReboot([this] {
    spiDriver_->setImageVersion(state_.osImageVersion);
    spi_.discardPending();
    if (spiEvent_) spiEvent_->signaled = false;
    notifications_.clear();
    link_->unitBooting();
  });
  board_.log().write("board", "SPI0: link " + link_->describe());
  // Comes after link_ and the reboot hook are set, since a link may act at once: ExternalLink
  // tries to connect and may log from within start().
  link_->start();
  return true;
}

std::shared_ptr<BoardDevice> DeviceHub::device(const std::string& name) const {
  std::string n = upper(name);
  if (n == "SPI0:") return spiDriver_;
  if (n == "PWM1:") return backlight_;
  if (n == "PIC0:") return calibration_;
  if (n == "CIS1:") return video_;
  return nullptr;
}

void DeviceHub::received(std::span<const uint8_t> bytes) {
  // Nothing reaches the ARM side while the unit is held in reset.
  if (restartTimer_) return;
  frameLog_.received(bytes);
  spi_.deliver(bytes);
}

void DeviceHub::inject(std::span<const uint8_t> bytes) { received(bytes); }

void DeviceHub::transmit(std::span<const uint8_t> bytes) {
  frameLog_.sent(bytes);
  link_->send(bytes);
}

// The event is looked up by name on the first signal: one a program has already created is reused,
// otherwise the hub creates and registers it. Both sides then share one object.
void DeviceHub::signalSpi() {
  if (!spiEvent_) {
    auto existing = board_.names().find(kSpiEventName);
    if (existing) {
      spiEvent_ = std::dynamic_pointer_cast<board::Event>(existing);
      if (!spiEvent_) return;  // the name belongs to a mutex: nobody can wait for data
    } else {
      spiEvent_ = std::make_shared<board::Event>(false, false);
      board_.names().add(kSpiEventName, spiEvent_);
    }
  }
  // The flag is set before the waits are told, so that a waiter checked now finds the event
  // signaled.
  spiEvent_->signaled = true;
  board_.waits().changed(*spiEvent_);
}

void DeviceHub::setNamedEvent(const std::string& name) {
  auto event = std::dynamic_pointer_cast<board::Event>(board_.names().find(name));
  if (!event) return;
  event->signaled = true;
  board_.waits().changed(*event);
}

void DeviceHub::deviceChanged() {
  for (auto& name : notifications_.deviceChangeEvents()) setNamedEvent(name);
}

mcu::Model* DeviceHub::model(std::string& error) {
  if (!sim_) {
    error = "the link is " + link_->describe() + ", not the built-in microcontroller";
    return nullptr;
  }
  return sim_->model();
}

void DeviceHub::modelTouched() {
  if (sim_) sim_->poke();
}

void DeviceHub::restartUnit() {
  // A nonzero timer id doubles as the mark that the unit is in reset, so a further request during
  // the pause is ignored and received() drops bytes.
  if (restartTimer_) return;
  board_.log().write("board", "restart frame: the unit restarts");
  link_->unitStopped();
  spi_.discardPending();
  for (auto& p : board_.processes().list(false)) {
    if (!p->spawned || p->ended) continue;
    // An exit code announced earlier is kept; a process without one is given 0 before it is
    // killed.
    p->announcedExitCode = p->announcedExitCode.value_or(0);
    ::kill(static_cast<pid_t>(p->pid), SIGKILL);
  }
  restartTimer_ = board_.loop().addTimer(kRestartPause, [this] {
    // Cleared before the reboot, or received() would go on dropping bytes and later restart
    // requests would be ignored.
    restartTimer_ = 0;
    board_.reboot();
  });
}

void DeviceHub::saveState() {
  if (!saveDeviceState(board_.stateDir() + "/devices.json", state_))
    board_.log().write("board", "devices: cannot save " + board_.stateDir() + "/devices.json");
}

}  // namespace zel::devices
