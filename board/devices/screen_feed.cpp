/*
 * Carries backlight and video state to the composed screen. changed() is both the entry point for
 * outside changes and the timer's callback: each pass sets the brightness, redraws a visible
 * picture, reports damage and sets the next timer.
 */
#include "devices/screen_feed.h"

#include "devices/device_hub.h"
#include "mcu/model.h"
#include "wm/window_service.h"

namespace zel::devices {

namespace {
// Often enough that the elapsed time and the moving scene run smoothly to a person.
constexpr std::chrono::milliseconds kPictureInterval{100};
}  // namespace

ScreenFeed::ScreenFeed(DeviceHub& hub) : hub_(hub) {}

ScreenFeed::~ScreenFeed() {
  if (timer_) hub_.board().loop().cancelTimer(timer_);
}

void ScreenFeed::changed() {
  wm::WindowService* screen = wm::windowService();
  // Nothing is attached or scheduled without a screen, so a later call has to do it.
  if (!screen) return;
  if (!attached_) {
    screen->setVideoSource([this]() -> std::optional<wm::Layer> {
      if (!hub_.video().state().showing()) return std::nullopt;
      wm::PixelView view{picture_.pixels().data(), VideoPicture::kWidth, VideoPicture::kHeight, VideoPicture::kWidth};
      return wm::Layer{wm::Rect{0, 0, VideoPicture::kWidth, VideoPicture::kHeight}, view, {}};
    });
    attached_ = true;
  }
  screen->setBrightness(backlightPercent(hub_.backlight().level()));

  bool showing = hub_.video().state().showing();
  if (showing) renderPicture();
  // The extra damage on the pass after hiding gets the old picture off the screen.
  if (showing || wasShowing_) screen->damage();
  wasShowing_ = showing;
  // An outside call between ticks redraws but starts no second timer. Once the video is hidden,
  // the next tick sets none.
  if (showing && !timer_)
    timer_ = hub_.board().loop().addTimer(kPictureInterval, [this] {
      timer_ = 0;
      changed();
    });
}

void ScreenFeed::renderPicture() {
  std::optional<mcu::DiscStatus> player;
  std::string caption = "EXTERNAL LINK";
  std::string notBuiltIn;
  hub_.modelTouched();  // brings the player's elapsed time up to now
  if (mcu::Model* model = hub_.model(notBuiltIn)) {
    std::string source = model->get("source").value_or("");
    if (source == "av") {
      // Kept from frame to frame, so the scene moves on; any other source resets it.
      if (!avSince_) avSince_ = std::chrono::steady_clock::now();
      picture_.renderAvInput(
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - *avSince_),
          hub_.video().state().applied);
      return;
    }
    if (source == "disc") player = model->disc();
    caption = "NO VIDEO SOURCE";
  }
  avSince_.reset();
  picture_.render(player, caption, hub_.video().state().applied);
}

}  // namespace zel::devices
