// Verbs on the screen and its windows: screenshot, windows, wait --window/--gone,
// tap, touch, vkey, post, send and msgbox.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "arguments.h"
#include "control_client.h"
#include "verb.h"
#include "verbs/window_verbs.h"

namespace zel::cli {

namespace {
using nlohmann::json;

// Takes screenshots, lists windows, sends touches, keys and window messages, answers message boxes
// and waits for a window to appear or go. Each verb checks its arguments completely before the
// first request, so a usage error leaves the board unchanged. The text parsers return an empty
// optional for bad input, which the verbs turn into the usage exit code. runWindowWait stands
// outside the unnamed namespace because the wait verb in another file calls it.
constexpr unsigned long long kDefaultWaitMs = 30000;
constexpr unsigned long long kDefaultHoldMs = 50;
constexpr unsigned long long kMaxHoldMs = 60000;
constexpr long long kMaxCoordinate = 0x7FFF;

// Reads base 10 only, so "010" is 10 and "0x10" is refused for its unread tail. Negative values
// pass, down to -32767.
std::optional<int> coordinate(const std::string& s) {
  try {
    size_t used = 0;
    long long v = std::stoll(s, &used, 10);
    if (used != s.size() || v < -kMaxCoordinate || v > kMaxCoordinate) return std::nullopt;
    return static_cast<int>(v);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Decimal or 0x-prefixed hexadecimal, the whole text.
std::optional<unsigned long long> number(const std::string& s) {
  try {
    size_t used = 0;
    unsigned long long v = std::stoull(s, &used, 0);
    // std::stoull accepts a minus sign and wraps, turning "-1" into the largest 64-bit value, so
    // the sign is refused here. Empty text has already thrown by then, which makes s[0] valid.
    if (used != s.size() || s[0] == '-') return std::nullopt;
    return v;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Splits off the minus sign and leaves the digits to number, so "-0x10" gives -16, while "--5" is
// refused because number sees a second sign.
std::optional<long long> signedNumber(const std::string& s) {
  if (!s.empty() && s[0] == '-') {
    auto v = number(s.substr(1));
    // The magnitude must fit a signed 64-bit value before it is cast and negated.
    if (!v || *v > 0x7FFFFFFFFFFFFFFFull) return std::nullopt;
    return -static_cast<long long>(*v);
  }
  auto v = number(s);
  if (!v) return std::nullopt;
  // Values above the signed maximum keep their bits, so 0xFFFFFFFFFFFFFFFF arrives as -1 and a
  // full-width bit pattern can be typed in hexadecimal.
  return static_cast<long long>(*v);
}

int runScreenshot(VerbContext& ctx) {
  if (ctx.args.size() != 1 || ctx.args[0].empty()) return kExitUsage;
  std::error_code ec;
  // The path is made absolute because it goes to the board's process, whose current directory may
  // differ from this one's.
  std::string path = std::filesystem::absolute(ctx.args[0], ec).string();
  if (ec) return kExitUsage;
  json result;
  int code = controlRequest(ctx.root, {{"cmd", "screenshot"}, {"path", path}}, result);
  if (code) return reportFailure(ctx.root, code, result);
  std::printf("%s %dx%d\n", path.c_str(), result["width"].get<int>(), result["height"].get<int>());
  return kExitOk;
}

int runWindows(VerbContext& ctx) {
  if (!ctx.args.empty()) return kExitUsage;
  json result;
  int code = controlRequest(ctx.root, {{"cmd", "windows"}}, result);
  if (code) return reportFailure(ctx.root, code, result);
  std::printf("%-10s %-24s %-24s %7s %-7s %-10s %s\n", "HWND", "CLASS", "TITLE", "PID", "VISIBLE", "FOREGROUND",
              "RECT");
  for (auto& w : result["windows"]) {
    auto r = w["rect"];
    // The quotes are added before the column is padded, so they count towards its 24 characters
    // and an empty title still shows as "". The temporary strings live until printf returns.
    std::printf("0x%08x %-24s %-24s %7u %-7s %-10s %d,%d,%d,%d\n", w["hwnd"].get<unsigned>(),
                ("\"" + w["class"].get<std::string>() + "\"").c_str(),
                ("\"" + w["title"].get<std::string>() + "\"").c_str(), w["pid"].get<unsigned>(),
                w["visible"].get<bool>() ? "yes" : "no", w["foreground"].get<bool>() ? "yes" : "no", r[0].get<int>(),
                r[1].get<int>(), r[2].get<int>(), r[3].get<int>());
  }
  return kExitOk;
}

int touch(VerbContext& ctx, const std::string& action, int x, int y) {
  return controlCommand(ctx.root, {{"cmd", "touch"}, {"action", action}, {"x", x}, {"y", y}});
}

int runTap(VerbContext& ctx) {
  Arguments a;
  if (!a.parse(ctx.args, {}, {"--hold"}) || a.positional().size() != 2) return kExitUsage;
  auto x = coordinate(a.positional()[0]), y = coordinate(a.positional()[1]);
  std::optional<unsigned long long> hold;
  // The hold time is checked before the finger goes down; a bad value found later would leave the
  // screen touched.
  if (!x || !y || !a.number("--hold", kMaxHoldMs, hold)) return kExitUsage;
  // If the press fails there is nothing to release, and its exit code becomes the verb's.
  if (int code = touch(ctx, "down", *x, *y)) return code;
  // A finger rests on the glass for a moment; programs time their long presses by it.
  std::this_thread::sleep_for(std::chrono::milliseconds(hold.value_or(kDefaultHoldMs)));
  return touch(ctx, "up", *x, *y);
}

// Sends a single step of a gesture, so a drag takes several calls: down, then move, then up.
// Nothing here checks that order.
int runTouch(VerbContext& ctx) {
  if (ctx.args.size() != 3) return kExitUsage;
  const std::string& action = ctx.args[0];
  auto x = coordinate(ctx.args[1]), y = coordinate(ctx.args[2]);
  if ((action != "down" && action != "move" && action != "up") || !x || !y) return kExitUsage;
  return touch(ctx, action, *x, *y);
}

int runVkey(VerbContext& ctx) {
  if (ctx.args.size() != 1) return kExitUsage;
  auto code = number(ctx.args[0]);
  // Accepts codes from 1 to 0xFE.
  if (!code || *code == 0 || *code > 0xFE) return kExitUsage;
  return controlCommand(ctx.root, {{"cmd", "vkey"}, {"code", *code}});
}

// (HWND | --class C | --title T) MSG WPARAM LPARAM
int runMessage(VerbContext& ctx, bool send) {
  Arguments a;
  if (!a.parse(ctx.args, {}, {"--class", "--title"})) return kExitUsage;
  json request{{"cmd", send ? "send" : "post"}};
  // A copy, because the window handle is taken off the front below, which leaves the same three
  // operands in both forms.
  auto rest = a.positional();
  if (a.value("--class")) request["class"] = *a.value("--class");
  if (a.value("--title")) request["title"] = *a.value("--title");
  // With --class or --title every positional argument belongs to the message; otherwise the first
  // must be a handle. Both options may be given, and then both are sent.
  if (!request.contains("class") && !request.contains("title")) {
    if (rest.empty()) return kExitUsage;
    auto hwnd = number(rest[0]);
    if (!hwnd || *hwnd > 0xFFFFFFFFull) return kExitUsage;
    request["hwnd"] = *hwnd;
    rest.erase(rest.begin());
  }
  if (rest.size() != 3) return kExitUsage;
  // Text that is not a number is passed on as a message name for the board to resolve, so 0x10
  // goes out as the number 16 and WM_CLOSE as a string.
  auto msg = number(rest[0]);
  if (msg)
    request["msg"] = *msg;
  else
    request["msg"] = rest[0];
  auto wp = number(rest[1]);
  // LPARAM may be negative, as in -1, while a minus sign on WPARAM is a usage error.
  auto lp = signedNumber(rest[2]);
  if (!wp || !lp) return kExitUsage;
  request["wparam"] = *wp;
  request["lparam"] = *lp;
  json result;
  int code = controlRequest(ctx.root, request, result);
  if (code) return reportFailure(ctx.root, code, result);
  // Only send prints a result; post finishes silently once the request has succeeded.
  if (send) std::printf("%lld\n", result["result"].get<long long>());
  return kExitOk;
}

int runPost(VerbContext& ctx) { return runMessage(ctx, false); }
int runSend(VerbContext& ctx) { return runMessage(ctx, true); }

int runMsgbox(VerbContext& ctx) {
  // "ok" needs no data back, so it goes out as a plain command; any other single word except
  // "list" is a usage error.
  if (ctx.args.size() == 1 && ctx.args[0] == "ok") return controlCommand(ctx.root, {{"cmd", "msgbox-answer"}});
  if (ctx.args.size() != 1 || ctx.args[0] != "list") return kExitUsage;
  json result;
  int code = controlRequest(ctx.root, {{"cmd", "msgbox-list"}}, result);
  if (code) return reportFailure(ctx.root, code, result);
  for (auto& b : result["boxes"])
    std::printf("%llu %u %s %s \"%s\": %s\n", b["id"].get<unsigned long long>(), b["pid"].get<unsigned>(),
                b["exe"].get<std::string>().c_str(), b["kind"].get<std::string>().c_str(),
                b["caption"].get<std::string>().c_str(), b["text"].get<std::string>().c_str());
  return kExitOk;
}
}  // namespace

int runWindowWait(VerbContext& ctx) {
  Arguments a;
  if (!a.parse(ctx.args, {}, {"--window", "--gone", "--timeout"}) || !a.positional().empty()) return kExitUsage;
  // Equal presence means both options or neither; exactly one must be given.
  if (a.value("--window").has_value() == a.value("--gone").has_value()) return kExitUsage;
  std::optional<unsigned long long> timeout;
  if (!a.number("--timeout", 0x7FFFFFFF, timeout)) return kExitUsage;
  unsigned long long ms = timeout.value_or(kDefaultWaitMs);
  bool gone = a.value("--gone").has_value();
  std::string spec = gone ? *a.value("--gone") : *a.value("--window");
  json request{{"cmd", "wait-window"}, {"gone", gone}, {"timeout", ms}};
  // Only --window splits off a title, and only at the first slash: "Main/A/B" waits for class
  // "Main" with title "A/B". For --gone the whole text is the class.
  size_t slash = gone ? std::string::npos : spec.find('/');
  request["class"] = spec.substr(0, slash);
  if (slash != std::string::npos) request["title"] = spec.substr(slash + 1);
  // A title alone, as in "/Setup", is refused because the class part is required.
  if (request["class"].get<std::string>().empty()) return kExitUsage;
  json result;
  // The board answers at its own time-out; the client allows it a little longer.
  int code = controlRequest(ctx.root, request, result, nullptr, static_cast<int>(ms) + 5000);
  if (code) return reportFailure(ctx.root, code, result);
  // The handle is printed in the 0x form that post and send accept as their first operand. A
  // window that has gone has none to print.
  if (!gone) std::printf("0x%08x\n", result["hwnd"].get<unsigned>());
  return kExitOk;
}

ZEL_VERB(screenshot, "zel screenshot [--root DIR] FILE.png", runScreenshot);
ZEL_VERB(windows, "zel windows [--root DIR]", runWindows);
ZEL_VERB(tap, "zel tap [--root DIR] X Y [--hold MS]", runTap);
ZEL_VERB(touch, "zel touch [--root DIR] down|move|up X Y", runTouch);
ZEL_VERB(vkey, "zel vkey [--root DIR] CODE", runVkey);
ZEL_VERB(post, "zel post [--root DIR] (HWND | --class C | --title T) MSG WPARAM LPARAM", runPost);
ZEL_VERB(send, "zel send [--root DIR] (HWND | --class C | --title T) MSG WPARAM LPARAM", runSend);
ZEL_VERB(msgbox, "zel msgbox [--root DIR] ok|list", runMsgbox);

}  // namespace zel::cli
