// Control verbs of the window module: windows, screenshot, waits for windows,
// touches and keys, posting and sending messages, message boxes.
#include <strings.h>

#include "wm/png_file.h"
#include "wm/window_handlers.h"
#include "wm/window_service.h"

namespace zel::wm {

namespace {
using Request = std::shared_ptr<board::ControlRequest>;
using nlohmann::json;

// Bounds only messages given as numbers; a registered name yields whatever atom the table returns.
constexpr uint32_t kMaxMessage = 0xFFFF;

// Builds the JSON entry for one window. The rectangle comes from the manager in screen coordinates
// and is written as left, top, right, bottom, not as a size. A window that is no child reports
// parent 0.
json describe(const WindowManager& wm, const Window& w) {
  Rect r = wm.screenRect(w.hwnd);
  return json{{"hwnd", w.hwnd},
              {"class", w.className},
              {"title", w.title},
              {"pid", w.pid},
              {"tid", w.tid},
              {"visible", w.visible},
              {"foreground", wm.foreground() == w.hwnd},
              {"parent", w.isChild() ? w.parent : 0},
              {"rect", {r.left, r.top, r.right, r.bottom}}};
}

// Walks depth first and puts each parent before its children. The result is one flat list, so a
// reader rebuilds the tree from "parent". The window must exist, because the result of get is
// dereferenced.
void listTree(const WindowManager& wm, Hwnd h, json& out) {
  out.push_back(describe(wm, *wm.get(h)));
  for (Hwnd child : wm.children(h)) listTree(wm, child, out);
}

// The window a request names by "hwnd", "class" and/or "title"; 0 when none.
Hwnd targetOf(const WindowManager& wm, const json& args) {
  // A handle takes precedence over class and title. If it names no existing window the answer is
  // 0, with no fallback to a search.
  if (args.contains("hwnd")) {
    Hwnd h = args["hwnd"].get<uint32_t>();
    return wm.exists(h) ? h : 0;
  }
  std::optional<std::string> cls, title;
  if (args.contains("class")) cls = args["class"].get<std::string>();
  if (args.contains("title")) title = args["title"].get<std::string>();
  if (!cls && !title) return 0;
  return wm.find(cls, title);
}

// A message number, or a registered message's name (registered if new, as
// RegisterWindowMessage would).
std::optional<uint32_t> messageOf(AtomTable& atoms, const json& msg) {
  // Negative and fractional numbers are not unsigned JSON numbers, so they fail this test and the
  // string test below, and give nothing. 65535 is accepted, 65536 is not.
  if (msg.is_number_unsigned()) {
    uint32_t v = msg.get<uint32_t>();
    return v <= kMaxMessage ? std::optional(v) : std::nullopt;
  }
  if (!msg.is_string()) return std::nullopt;
  std::string name = msg.get<std::string>();
  if (name.empty()) return std::nullopt;
  uint32_t atom = atoms.add(name);
  return atom ? std::optional(atom) : std::nullopt;
}

}  // namespace

// Registers one handler per verb. The handlers keep copies of the pointers below, so the board and
// the service must outlive them. Arguments read with at() are required, since it throws when the
// key is missing; those read with value() have defaults.
void installWindowControlVerbs(board::Board& board, WindowService& service) {
  // Handlers outlive this function: they hold pointers, never references to its locals.
  WindowManager* wm = &service.windows();
  WindowService* svc = &service;
  board::Board* brd = &board;

  brd->registerControl("windows", [=](Request r) {
    json list = json::array();
    // The outer loop follows the z-order, and each window is followed at once by its descendants.
    for (Hwnd h : wm->zOrder()) listTree(*wm, h, list);
    r->reply({{"windows", list}, {"foreground", wm->foreground()}});
  });

  brd->registerControl("screenshot", [=](Request r) {
    std::string path = r->args.at("path").get<std::string>();
    if (path.empty() || path[0] != '/') return r->fail("the screenshot path must be absolute");
    std::string error;
    // Asking for frame() composes pending changes first, so the picture shows the state at the
    // time of the request.
    if (!writePng(path, svc->frame().data(), WindowService::kWidth, WindowService::kHeight, &error))
      return r->fail(error);
    r->reply({{"path", path}, {"width", WindowService::kWidth}, {"height", WindowService::kHeight}});
  });

  brd->registerControl("wait-window", [=](Request r) {
    std::string cls = r->args.at("class").get<std::string>();
    std::optional<std::string> title;
    if (r->args.contains("title")) title = r->args["title"].get<std::string>();
    bool gone = r->args.value("gone", false);
    uint32_t timeout = r->args.value("timeout", 0u);
    // The reply comes later, from the check or from the timeout. Both lambdas share ownership of
    // the request, which keeps it alive until then. A timeout of 0, the default, waits without
    // limit.
    svc->waitFor(
        [wm, r, cls, title, gone] {
          // Returning true ends the wait, so a request that is no longer open drops its waiter
          // without a reply.
          if (!r->open()) return true;
          Hwnd h = wm->find(cls, title);
          // False means keep waiting: with "gone" while a match still exists, otherwise while
          // there is none.
          if (gone ? h != 0 : h == 0) return false;
          if (gone)
            r->reply();
          else
            r->reply({{"hwnd", h}});
          return true;
        },
        timeout, [r] { r->fail("timed out"); });
  });

  brd->registerControl("touch", [=](Request r) {
    auto action = parseTouchAction(r->args.at("action").get<std::string>());
    if (!action) return r->fail("touch action must be down, move or up");
    svc->touch(*action, Point{r->args.at("x").get<int>(), r->args.at("y").get<int>()});
    r->reply();
  });

  brd->registerControl("vkey", [=](Request r) {
    uint32_t code = r->args.at("code").get<uint32_t>();
    if (code == 0 || code > 0xFE) return r->fail("a virtual key code is 1..254");
    svc->key(code);
    r->reply();
  });

  // Shared by "post" and "send", which resolve window and message alike. A post is answered at
  // once with the resolved handle and number; a send is answered only when its callback runs.
  auto message = [=](Request r, bool send) {
    Hwnd h = targetOf(*wm, r->args);
    if (!h) return r->fail("no such window");
    auto msg = messageOf(svc->atoms(), r->args.at("msg"));
    if (!msg) return r->fail("a message is a number up to 0xFFFF or a registered name");
    auto wp = r->args.value("wparam", uint64_t{0});
    auto lp = r->args.value("lparam", int64_t{0});
    if (!send) {
      svc->post(h, *msg, wp, lp, WindowService::boardPid());
      return r->reply({{"hwnd", h}, {"msg", *msg}});
    }
    uint32_t m = *msg;
    // The callback can run after this handler has returned, so it captures the request, handle and
    // number by value.
    svc->send(h, m, wp, lp, WindowService::boardPid(), [r, h, m](bool delivered, int64_t result) {
      if (!delivered) return r->fail("no window took the message: the window, its thread or its process went away");
      r->reply({{"hwnd", h}, {"msg", m}, {"result", result}});
    });
  };
  brd->registerControl("post", [message](Request r) { message(r, false); });
  brd->registerControl("send", [message](Request r) { message(r, true); });

  brd->registerControl("msgbox-list", [=](Request r) {
    json list = json::array();
    for (const BoxInfo& b : svc->boxes().list()) {
      auto p = brd->processes().find(b.request.pid);
      // The process of a box may no longer be found; its exe name is then empty.
      list.push_back({{"id", b.id},
                      {"pid", b.request.pid},
                      {"exe", p ? p->exeName : ""},
                      {"kind", b.request.calibration ? "calibration" : "message"},
                      {"caption", b.request.caption},
                      {"text", b.request.text}});
    }
    r->reply({{"boxes", list}});
  });

  brd->registerControl("msgbox-answer", [=](Request r) {
    if (!svc->boxes().answer(r->args.value("id", uint64_t{0}))) return r->fail("no message box is up");
    // The answered box has to disappear from the composed screen, which needs a new composition.
    svc->damage();
    r->reply();
  });
}

}  // namespace zel::wm
