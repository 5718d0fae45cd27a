// Control verbs of the link: the frame log (spi, wait-frame), frames and raw bytes as
// if from the microcontroller (frame, spi-inject), and the built-in model (key, mcu-*,
// its radio environment: mcu-stations, mcu-station; mcu-run and its progress, mcu-script).
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/control.h"
#include "core/fields.h"
#include "devices/device_handlers.h"
#include "mcu/frame.h"
#include "mcu/model.h"

namespace zel::devices {

namespace {
using Request = std::shared_ptr<board::ControlRequest>;
using nlohmann::json;

// A missing argument and one that is not a string both read as empty, so verbs need only one
// check.
std::string text(const json& args, const char* name) {
  auto it = args.find(name);
  return it != args.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// On false the request has already been failed, and the caller must return without answering it
// again.
bool hexArg(const Request& r, const char* name, mcu::Bytes& out) {
  if (!mcu::parseHex(text(r->args, name), out)) {
    r->fail(std::string("'") + name + "' is not hex bytes");
    return false;
  }
  return true;
}

// The model for a verb, or the request failed.
mcu::Model* modelFor(DeviceHub& hub, const Request& r) {
  std::string error;
  mcu::Model* model = hub.model(error);
  if (!model) r->fail(error);
  return model;
}

// The follower holds the request by shared pointer, which keeps it alive for streaming.
// Unfollowing on close ends both the stream and that hold on the request.
void followUntilClosed(DeviceHub& hub, const Request& r, bool raw) {
  uint64_t id = hub.frameLog().follow([r, raw](const FrameLogEntry& e) { r->stream({{"line", formatEntry(e, raw)}}); });
  r->onClose([&hub, id] { hub.frameLog().unfollow(id); });
}

// Looks through the entries already logged first, and sets up a follower and a timer only when
// none of them matches. The request is answered once, by a match or by the time-out.
void waitForFrame(DeviceHub& hub, const Request& r) {
  std::string direction = text(r->args, "direction");
  if (direction != "rx" && direction != "tx") return r->fail("direction must be rx or tx");
  mcu::Bytes prefix;
  if (!hexArg(r, "prefix", prefix)) return;
  LinkDirection dir = direction == "rx" ? LinkDirection::Rx : LinkDirection::Tx;
  // Frames logged before the wait count, as log lines do for `zel wait --log`.
  uint64_t since = r->args.value("since", uint64_t{0});
  // Sequence numbers start at 1, so the default `since` of 0 accepts every entry still kept. With
  // `since` 41, entry 42 is the first that can match.
  for (auto& e : hub.frameLog().entries())
    if (e.seq > since && entryMatches(e, dir, prefix))
      return r->reply({{"line", formatEntry(e, false)}, {"seq", e.seq}});

  // The first of a match, the time-out or the client going ends the wait.
  struct Pending {
    // An id of 0 stands for no timer, so finish has nothing to cancel then.
    uint64_t follower = 0;
    board::EventLoop::TimerId timer = 0;
    bool done = false;
  };
  // Shared because the follower, the timer and the close handler all use it after this function
  // has returned.
  auto pending = std::make_shared<Pending>();
  // Ends the wait for all three parties: `done` is set first, so a callback that still runs
  // afterwards sees that there is nothing left to answer.
  auto finish = [&hub, pending] {
    pending->done = true;
    hub.frameLog().unfollow(pending->follower);
    if (pending->timer) hub.board().loop().cancelTimer(pending->timer);
  };
  pending->follower = hub.frameLog().follow([r, dir, prefix, pending, finish](const FrameLogEntry& e) {
    if (pending->done || !entryMatches(e, dir, prefix)) return;
    finish();
    r->reply({{"line", formatEntry(e, false)}, {"seq", e.seq}});
  });
  // The wait lasts ten seconds by default. A negative value is raised to 0, which times out as
  // soon as the loop runs the timer.
  int64_t timeoutMs = r->args.value("timeoutMs", int64_t{10000});
  pending->timer =
      hub.board().loop().addTimer(std::chrono::milliseconds(std::max<int64_t>(timeoutMs, 0)), [r, pending, finish] {
        // This timer has already fired, so its id is cleared to keep finish from cancelling it.
        pending->timer = 0;
        if (pending->done) return;
        finish();
        r->fail("timed out");
      });
  // The client can also close after an answer, when `done` is set and there is nothing left to
  // undo.
  r->onClose([pending, finish] {
    if (!pending->done) finish();
  });
}
}  // namespace

// The handlers keep a reference to the hub, so it must outlive their registration. Those that
// change the model directly call hub.modelTouched() before they reply; a new verb that alters the
// model needs the same. Verbs that only read it do not.
void installLinkVerbs(DeviceHub& hub) {
  board::Board& board = hub.board();

  board.registerControl("spi", [&hub](Request r) {
    bool raw = r->args.value("raw", false);
    if (r->args.value("follow", false)) {
      // The kept entries are replayed before the follower is added, so the client sees old lines
      // first and then new ones in sequence.
      for (auto& e : hub.frameLog().entries()) r->stream({{"line", formatEntry(e, raw)}});
      return followUntilClosed(hub, r, raw);
    }
    json lines = json::array();
    for (auto& e : hub.frameLog().entries()) lines.push_back(formatEntry(e, raw));
    // `last` can be handed to wait-frame as `since`, to wait only for what is logged after this
    // reply.
    r->reply({{"lines", lines}, {"last", hub.frameLog().lastSeq()}});
  });

  board.registerControl("wait-frame", [&hub](Request r) { waitForFrame(hub, r); });

  board.registerControl("frame", [&hub](Request r) {
    mcu::Bytes frame;
    // Two forms are accepted: group, sub and data, from which the frame is built, or a complete
    // frame in `hex`, which has to be well formed already.
    if (r->args.contains("group")) {
      int group = r->args.value("group", -1), sub = r->args.value("sub", -1);
      mcu::Bytes data;
      // Checked before the casts to one byte, where 256 would turn into 0. A missing `sub` arrives
      // as -1 and is refused here.
      if (group < 0 || group > 255 || sub < 0 || sub > 255) return r->fail("group and sub are 0..255");
      if (!hexArg(r, "data", data)) return;
      frame = mcu::buildWireFrame(static_cast<uint8_t>(group), static_cast<uint8_t>(sub), data);
      // An empty result is how buildWireFrame reports data that does not fit.
      if (frame.empty()) return r->fail("too much data for one frame (at most 43 bytes)");
    } else {
      if (!hexArg(r, "hex", frame)) return;
      if (!mcu::isWellFormedWireFrame(frame))
        return r->fail("not one well-formed frame (AA 17 n group sub data checksum 55)");
    }
    hub.inject(frame);
    r->reply({{"frame", mcu::toHex(frame)}});
  });

  board.registerControl("spi-inject", [&hub](Request r) {
    mcu::Bytes bytes;
    if (!hexArg(r, "hex", bytes)) return;
    // Unlike `frame`, the bytes are not checked for form, so a test can send noise or a frame cut
    // into several pieces.
    hub.inject(bytes);
    r->reply({{"bytes", bytes.size()}});
  });

  board.registerControl("key", [&hub](Request r) {
    mcu::Model* model = modelFor(hub, r);
    if (!model) return;
    std::string error;
    if (!model->pressKey(text(r->args, "key"), &error)) return r->fail(error);
    hub.modelTouched();
    r->reply();
  });

  board.registerControl("mcu-get", [&hub](Request r) {
    mcu::Model* model = modelFor(hub, r);
    if (!model) return;
    std::string field = text(r->args, "field");
    // One named field is answered in the same `fields` object as the full list, so clients read
    // both replies alike.
    if (!field.empty()) {
      auto value = model->get(field);
      if (!value) return r->fail("unknown field " + field);
      return r->reply({{"fields", {{field, *value}}}});
    }
    json fields = json::object();
    for (auto& [name, value] : model->getAll()) fields[name] = value;
    r->reply({{"fields", fields}});
  });

  board.registerControl("mcu-set", [&hub](Request r) {
    mcu::Model* model = modelFor(hub, r);
    if (!model) return;
    std::string error;
    if (!model->set(text(r->args, "field"), text(r->args, "value"), &error)) return r->fail(error);
    hub.modelTouched();
    r->reply();
  });

  board.registerControl("mcu-ta", [&hub](Request r) {
    mcu::Model* model = modelFor(hub, r);
    if (!model) return;
    std::string action = text(r->args, "action");
    if (action == "start")
      model->taStart(r->args.value("eon", false));
    else if (action == "stop")
      model->taStop();
    else
      return r->fail("ta start or ta stop");
    hub.modelTouched();
    r->reply();
  });

  board.registerControl("mcu-script", [&hub](Request r) {
    mcu::Model* model = modelFor(hub, r);
    if (!model) return;
    mcu::ScriptProgress p = model->scriptProgress();
    r->reply({{"done", p.done}, {"pending", p.pending}, {"dropped", p.dropped}});
  });

  board.registerControl("mcu-stations", [&hub](Request r) {
    mcu::Model* model = modelFor(hub, r);
    if (!model) return;
    json list = json::array();
    // formatStation yields JSON as text; parsing it puts an object into the reply instead of a
    // quoted string.
    for (const mcu::Station& s : model->stations()) list.push_back(json::parse(mcu::formatStation(s)));
    r->reply({{"stations", list}});
  });

  // A station in the profile's form is added, or replaces the one on its frequency;
  // with "remove" the station on "frequency" goes off the air.
  board.registerControl("mcu-station", [&hub](Request r) {
    mcu::Model* model = modelFor(hub, r);
    if (!model) return;
    if (board::boolField(r->args, "remove", false)) {
      const json& f = board::requiredField(r->args, "frequency");
      if (!f.is_number()) return r->fail("field \"frequency\" must be a number");
      // A copy of the list, so the iterator found below stays valid while putStation changes the
      // model's own stations.
      auto stations = model->stations();
      // Frequencies are doubles, so they are compared with a tolerance: a request for 98.5 finds a
      // station on 98.503 but not one on 98.505.
      auto it = std::find_if(stations.begin(), stations.end(),
                             [&](const mcu::Station& s) { return std::abs(s.frequency - f.get<double>()) < 0.004; });
      if (it == stations.end()) return r->fail("no station on " + f.dump());
      model->putStation(*it, true);
    } else {
      std::string error;
      // parseStation reads text, so the JSON field is written out again before it is passed on.
      auto station = mcu::parseStation(board::requiredField(r->args, "station").dump(), model->plan(), error);
      if (!station) return r->fail(error);
      model->putStation(*station);
    }
    hub.modelTouched();
    r->reply();
  });

  board.registerControl("mcu-run", [&hub](Request r) {
    mcu::Model* model = modelFor(hub, r);
    if (!model) return;
    std::string error;
    if (!model->runScript(text(r->args, "script"), &error)) return r->fail(error);
    hub.modelTouched();
    r->reply();
  });
}

}  // namespace zel::devices
