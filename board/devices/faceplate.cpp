/*
 * Lets the simulator page press the built-in model's keys and shows the page what the model holds.
 * Key and volume commands end in press(), while a timer runs look() to catch changes that came
 * from elsewhere. look() compares the fields with the values in last_, turns differences in the
 * main ones into event lines and broadcasts the result to the pages. With an external link there
 * is no model: presses are logged as failed and looks send nothing.
 */
#include "devices/faceplate.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>

#include "devices/device_hub.h"
#include "devices/page_scripts.h"
#include "mcu/model.h"
#include "web/page_extensions.h"

namespace zel::devices {

namespace {
constexpr std::chrono::milliseconds kLookInterval{250};
// A page that opens later gets the whole state within this many quiet looks.
constexpr int kLooksPerRefresh = 4;
constexpr size_t kEventsKept = 30;
// One turn of the knob is never more than the whole volume range.
constexpr int kMaxVolumeSteps = 50;

// The fields the panel shows, in its order; the first six are its main events, named
// in the event list as on the panel.
struct EventField {
  const char* field;
  const char* label;
};
constexpr std::array<EventField, 6> kEventFields{{{"source", "source"},
                                                  {"medium", "media"},
                                                  {"announcement", "TA announcement"},
                                                  {"brake", "brake"},
                                                  {"panel", "panel"},
                                                  {"telmute", "telephone"}}};
constexpr std::array<const char*, 9> kOtherFields{"volume", "mute",   "band", "frequency", "ps",
                                                  "ta",     "moving", "dual", "player"};

// Time of day in UTC; 3723000 ms is 3723 s and gives 01:02:03.
std::string clockText(int64_t ms) {
  std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  return text;
}
}  // namespace

Faceplate::Faceplate(DeviceHub& hub) : hub_(hub) {
  web::registerPageScript("faceplate", std::string(page::faceplateJs()));
  hub_.board().registerPageCommand("faceplate-key",
                                   [this](const nlohmann::json& r) { press(r.value("key", std::string())); });
  hub_.board().registerPageCommand("faceplate-volume",
                                   [this](const nlohmann::json& r) { turnVolume(r.value("steps", 0)); });
  timer_ = hub_.board().loop().addTimer(kLookInterval, [this] { look(); });
}

Faceplate::~Faceplate() {
  if (timer_) hub_.board().loop().cancelTimer(timer_);
}

void Faceplate::press(const std::string& key) {
  std::string error;
  mcu::Model* model = hub_.model(error);
  // The error text is filled by whichever step fails, finding the model or pressing the key, and
  // the log line below serves both.
  if (model && model->pressKey(key, &error)) {
    hub_.modelTouched();
    // Looks at once, so the page sees the effect of the key without waiting for the timer.
    look();
    return;
  }
  hub_.board().log().write("board", "faceplate: " + key + ": " + error);
}

void Faceplate::turnVolume(int steps) {
  // The count comes from a page, so it is bounded before the loop: 200 becomes 50, and -200
  // becomes 50 presses of VOLDOWN.
  steps = std::clamp(steps, -kMaxVolumeSteps, kMaxVolumeSteps);
  for (int i = 0; i < std::abs(steps); ++i) press(steps > 0 ? "VOLUP" : "VOLDOWN");
}

void Faceplate::look() {
  // Key presses call this as well as the timer, so the pending timer is replaced; otherwise each
  // press would start another chain of looks.
  if (timer_) hub_.board().loop().cancelTimer(timer_);
  timer_ = hub_.board().loop().addTimer(kLookInterval, [this] { look(); });
  std::string error;
  mcu::Model* model = hub_.model(error);
  if (!model) return;

  nlohmann::json fields = nlohmann::json::array();
  bool changed = false;
  std::string now = clockText(hub_.board().clock().nowMs());
  auto add = [&](const char* name, const char* eventLabel) {
    std::string value = model->get(name).value_or("");
    auto it = last_.find(name);
    // A field seen for the first time counts as changed but makes no event, as there is no old
    // value to show. A field the model does not have reads as empty.
    if (it != last_.end() && it->second != value) {
      changed = true;
      if (eventLabel) {
        // Newest first, so the oldest line is the one dropped at the back.
        events_.push_front(now + " " + eventLabel + " " + it->second + " -> " + value);
        if (events_.size() > kEventsKept) events_.pop_back();
      }
    }
    if (it == last_.end()) changed = true;
    last_[name] = value;
    fields.push_back({name, value});
  };
  for (const EventField& f : kEventFields) add(f.field, f.label);
  for (const char* f : kOtherFields) add(f, nullptr);
  // The counter moves only on looks without a change. Three of those in a row send nothing and the
  // fourth sends the full state, about once a second at 250 ms each.
  if (!changed && ++quietLooks_ < kLooksPerRefresh) return;
  quietLooks_ = 0;
  web::broadcastToPages({{"model", {{"fields", fields}, {"events", events_}}}});
}

}  // namespace zel::devices
