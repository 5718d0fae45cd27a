#include "devices/faceplate.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>

#include "devices/device_hub.h"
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

const char* const kScript = R"JS(
(() => {
  const leftKeys = ['HOME', 'NAVI', 'BACK', 'AUDIO', 'DISP'];
  const rightKeys = ['SRC', 'MUTE'];
  const labels = {medium: 'media', announcement: 'TA announcement', telmute: 'telephone', ta: 'TA',
                  ps: 'PS name', dual: 'second zone'};
  function key(name) { window.zelSend({cmd: 'faceplate-key', key: name}); }
  function button(name, label) {
    const b = document.createElement('button');
    b.textContent = label || name;
    b.dataset.key = name;
    b.className = 'zel-key';
    b.addEventListener('click', () => key(name));
    return b;
  }
  function knob() {
    const k = document.createElement('div');
    k.id = 'volume-knob';
    k.title = 'volume: turn with the wheel or drag up and down';
    k.innerHTML = '<span id="volume-value">--</span>';
    let dragY = null;
    const turn = (steps) => { if (steps) window.zelSend({cmd: 'faceplate-volume', steps}); };
    k.addEventListener('wheel', (e) => { e.preventDefault(); turn(e.deltaY < 0 ? 1 : -1); });
    k.addEventListener('pointerdown', (e) => { dragY = e.clientY; k.setPointerCapture(e.pointerId); });
    k.addEventListener('pointermove', (e) => {
      if (dragY === null) return;
      const steps = Math.trunc((dragY - e.clientY) / 8);
      if (steps) { turn(steps); dragY -= steps * 8; }
    });
    k.addEventListener('pointerup', () => { dragY = null; });
    return k;
  }
  function arrows() {
    const pad = document.createElement('div');
    pad.id = 'arrow-pad';
    for (const [name, label] of [['', ''], ['UP', '\u25B2'], ['', ''], ['LEFT', '\u25C0'], ['ENTER', 'OK'],
                                 ['RIGHT', '\u25B6'], ['', ''], ['DOWN', '\u25BC'], ['', '']])
      pad.append(name ? button(name, label) : document.createElement('span'));
    return pad;
  }
  function build() {
    const style = document.createElement('style');
    style.textContent = `
      .zel-key { background: #2a2d35; color: #d8dbe2; border: 1px solid #444a55; border-radius: 6px;
                 padding: 8px 6px; font: 12px sans-serif; cursor: pointer; }
      .zel-key:active { background: #3d6fd6; }
      #volume-knob { width: 56px; height: 56px; border-radius: 50%; background: radial-gradient(#555, #222);
                     border: 2px solid #666; display: flex; align-items: center; justify-content: center;
                     cursor: ns-resize; user-select: none; touch-action: none; }
      #arrow-pad { display: grid; grid-template-columns: repeat(3, 22px); gap: 2px; }
      #arrow-pad .zel-key { padding: 2px 0; font-size: 10px; }
      #model-panel table { border-collapse: collapse; margin-bottom: 8px; font: 12px monospace; }
      #model-panel td { padding: 1px 8px 1px 0; }
      #model-events { font: 12px monospace; white-space: pre; max-height: 120px; overflow-y: auto;
                      margin-bottom: 8px; color: #f0c674; }`;
    document.head.append(style);
    const left = document.getElementById('faceplate-left');
    const right = document.getElementById('faceplate-right');
    const panel = document.getElementById('model-panel');
    if (!left || !right || !panel) return;
    for (const k of leftKeys) left.append(button(k));
    for (const k of rightKeys) right.append(button(k));
    right.append(knob(), arrows());
    panel.innerHTML = '<table id="model-state"></table><div id="model-events"></div>';
    window.zelOnMessage((m) => {
      if (!m.model) return;
      const table = document.getElementById('model-state');
      table.replaceChildren();
      for (const [name, value] of m.model.fields) {
        const row = table.insertRow();
        row.insertCell().textContent = labels[name] || name;
        row.insertCell().textContent = value;
        row.dataset.field = name;
        if (name === 'volume') document.getElementById('volume-value').textContent = value;
      }
      document.getElementById('model-events').textContent = m.model.events.join('\n');
    });
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', build);
  else build();
})();
)JS";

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
  web::registerPageScript("faceplate", kScript);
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
  if (model && model->pressKey(key, &error)) {
    hub_.modelTouched();
    look();
    return;
  }
  hub_.board().log().write("board", "faceplate: " + key + ": " + error);
}

void Faceplate::turnVolume(int steps) {
  steps = std::clamp(steps, -kMaxVolumeSteps, kMaxVolumeSteps);
  for (int i = 0; i < std::abs(steps); ++i) press(steps > 0 ? "VOLUP" : "VOLDOWN");
}

void Faceplate::look() {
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
    if (it != last_.end() && it->second != value) {
      changed = true;
      if (eventLabel) {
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
  if (!changed && ++quietLooks_ < kLooksPerRefresh) return;
  quietLooks_ = 0;
  web::broadcastToPages({{"model", {{"fields", fields}, {"events", events_}}}});
}

}  // namespace zel::devices
