// zel spi, zel wait, zel frame, zel key, zel mcu: the link and the built-in microcontroller.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "arguments.h"
#include "control_client.h"
#include "verb.h"
#include "verbs/link_verbs.h"

namespace zel::cli {

namespace {
using nlohmann::json;

// Reports a failure itself, so callers only print on kExitOk and otherwise pass the code on. It
// sets no time limit, so it waits until the board answers or closes the connection.
int request(VerbContext& ctx, const json& req, json& result, const std::function<bool(const json&)>& onLine = nullptr) {
  int code = controlRequest(ctx.root, req, result, onLine);
  return code ? reportFailure(ctx.root, code, result) : kExitOk;
}

int runSpi(VerbContext& ctx) {
  // Handled before the option parser, which would take the hex words for positionals and refuse
  // them.
  if (!ctx.args.empty() && ctx.args[0] == "inject") {
    if (ctx.args.size() < 2) return kExitUsage;
    std::string hex;
    // The bytes may come as one word or several: `inject 01 02` sends "01 02 ".
    for (size_t i = 1; i < ctx.args.size(); ++i) hex += ctx.args[i] + " ";
    json result;
    return request(ctx, {{"cmd", "spi-inject"}, {"hex", hex}}, result);
  }
  Arguments a;
  if (!a.parse(ctx.args, {"-f", "--raw"}, {}) || !a.positional().empty()) return kExitUsage;
  json req{{"cmd", "spi"}, {"follow", a.has("-f")}, {"raw", a.has("--raw")}};
  json result;
  // Lines that arrive before the final reply are printed at once. The flush matters when stdout is
  // a pipe, where they would otherwise sit in the buffer; returning true keeps the stream open.
  int code = request(ctx, req, result, [](const json& line) {
    std::printf("%s\n", line.value("line", std::string()).c_str());
    std::fflush(stdout);
    return true;
  });
  // Lines that were not streamed come together in the final reply.
  if (code == kExitOk && result.contains("lines"))
    for (auto& l : result["lines"]) std::printf("%s\n", l.get<std::string>().c_str());
  return code;
}

}  // namespace

// Outside the unnamed namespace, so that other files can call it.
int runFrameWait(VerbContext& ctx) {
  Arguments a;
  if (!a.parse(ctx.args, {}, {"--rx", "--tx", "--timeout"}) || !a.positional().empty()) return kExitUsage;
  // Equal answers mean both or neither; exactly one direction has to be given.
  if (a.value("--rx").has_value() == a.value("--tx").has_value()) return kExitUsage;
  std::optional<unsigned long long> timeout;
  // The limit is one day, 86400000 ms.
  if (!a.number("--timeout", 24ull * 3600 * 1000, timeout)) return kExitUsage;
  bool rx = a.value("--rx").has_value();
  // The timeout travels in the request, 10000 ms unless given. The client sets no deadline of its
  // own and relies on the board to answer when the time is up.
  json req{{"cmd", "wait-frame"},
           {"direction", rx ? "rx" : "tx"},
           {"prefix", rx ? *a.value("--rx") : *a.value("--tx")},
           {"timeoutMs", timeout.value_or(10000)}};
  json result;
  int code = request(ctx, req, result);
  if (code == kExitOk) std::printf("%s\n", result.value("line", std::string()).c_str());
  return code;
}

namespace {

// Takes a frame either as hex words or as a group and sub number with optional data. Either of
// --group and --sub selects the second form, which then needs both and allows no positionals.
int runFrame(VerbContext& ctx) {
  Arguments a;
  if (!a.parse(ctx.args, {}, {"--group", "--sub", "--data"})) return kExitUsage;
  json req{{"cmd", "frame"}};
  if (a.value("--group") || a.value("--sub")) {
    std::optional<unsigned long long> group, sub;
    // number() also succeeds for an absent option, hence the tests of the values themselves:
    // `--group 3` alone leaves `sub` empty and prints the usage.
    if (!a.number("--group", 255, group) || !a.number("--sub", 255, sub) || !group || !sub || !a.positional().empty())
      return kExitUsage;
    req["group"] = *group;
    req["sub"] = *sub;
    req["data"] = a.value("--data").value_or("");
  } else {
    if (a.positional().empty()) return kExitUsage;
    std::string hex;
    for (auto& p : a.positional()) hex += p + " ";
    req["hex"] = hex;
  }
  json result;
  int code = request(ctx, req, result);
  if (code == kExitOk) std::printf("%s\n", result.value("frame", std::string()).c_str());
  return code;
}

int runKey(VerbContext& ctx) {
  if (ctx.args.size() != 1) return kExitUsage;
  json result;
  return request(ctx, {{"cmd", "key"}, {"key", ctx.args[0]}}, result);
}

// "station FREQ [name=PS] [pty=N] [tp] [ta] [eon] [weak] [af=F,F] | FREQ off", as a
// scenario line has it; the board checks each field.
bool stationRequest(const std::vector<std::string>& args, json& req) {
  char* end = nullptr;
  // args[0] is the word "station"; the caller has made sure that args[1] exists.
  double frequency = std::strtod(args[1].c_str(), &end);
  // strtod stops at the first character it cannot use, so "98.5MHz" leaves `end` at the M and is
  // refused. An empty string leaves it at the terminator, which looks like success, so that is
  // tested separately.
  if (args[1].empty() || *end) return false;
  // "off" must be the only word after the frequency; among other fields it matches no key below
  // and is refused.
  if (args.size() == 3 && args[2] == "off") {
    req = {{"cmd", "mcu-station"}, {"remove", true}, {"frequency", frequency}};
    return true;
  }
  json station{{"frequency", frequency}};
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string& a = args[i];
    size_t eq = a.find('=');
    // Without "=" the key is the whole word and the value is empty.
    std::string key = a.substr(0, eq), value = eq == std::string::npos ? "" : a.substr(eq + 1);
    // The four flags count only as bare words; "tp=1" falls through to the refusal at the end.
    if (eq == std::string::npos && (key == "tp" || key == "ta" || key == "eon" || key == "weak")) {
      station[key] = true;
    } else if (key == "name") {
      station[key] = value;
    } else if (key == "pty") {
      // At most three digits, so stoi cannot overflow.
      if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos || value.size() > 3) return false;
      station[key] = std::stoi(value);
    } else if (key == "af") {
      json af = json::array();
      // For "87.5,99" the first piece ends at the comma at 4 and the next starts at 5; the second
      // ends at the string's length, 7, and `at` becomes 8, which ends the loop. The <= lets a
      // trailing comma, or an empty list, produce an empty piece, which is refused below.
      for (size_t at = 0; at <= value.size();) {
        size_t comma = std::min(value.find(',', at), value.size());
        std::string one = value.substr(at, comma - at);
        double f = std::strtod(one.c_str(), &end);
        if (one.empty() || *end) return false;
        af.push_back(f);
        at = comma + 1;
      }
      station[key] = af;
    } else {
      return false;
    }
  }
  req = {{"cmd", "mcu-station"}, {"station", station}};
  return true;
}

// Writes a station in nearly the form that `station` takes, with the name in quotes. Empty or zero
// fields and flags that are false are left out.
void printStation(const json& s) {
  std::string line = std::to_string(s.value("frequency", 0.0));
  // to_string gives six decimals: 98.5 becomes "98.500000" and is cut to "98.5". For 100 the zeros
  // go as far as the point, "100.", which is removed next; the point protects the zeros before it.
  line.erase(line.find_last_not_of('0') + 1);
  if (line.back() == '.') line.pop_back();
  if (!s.value("name", std::string()).empty()) line += " name=\"" + s["name"].get<std::string>() + "\"";
  if (s.value("pty", 0)) line += " pty=" + std::to_string(s["pty"].get<int>());
  for (const char* flag : {"tp", "ta", "eon", "weak"})
    if (s.value(flag, false)) line += std::string(" ") + flag;
  std::string af;
  // Frequencies are trimmed as above and joined with commas, as af= takes them.
  for (auto& f : s.value("af", json::array())) {
    std::string one = std::to_string(f.get<double>());
    one.erase(one.find_last_not_of('0') + 1);
    if (one.back() == '.') one.pop_back();
    af += (af.empty() ? "" : ",") + one;
  }
  if (!af.empty()) line += " af=" + af;
  std::printf("%s\n", line.c_str());
}

// The words choose one request; what is printed depends on the keys in the reply, so a command
// whose reply has none of them succeeds silently.
int runMcu(VerbContext& ctx) {
  auto& args = ctx.args;
  json req;
  if (!args.empty() && args[0] == "get" && args.size() <= 2) {
    // A bare "get" sends an empty field name.
    req = {{"cmd", "mcu-get"}, {"field", args.size() == 2 ? args[1] : ""}};
  } else if (args.size() == 3 && args[0] == "set") {
    req = {{"cmd", "mcu-set"}, {"field", args[1]}, {"value", args[2]}};
  } else if (args.size() >= 2 && args.size() <= 3 && args[0] == "ta" && (args[1] == "start" || args[1] == "stop")) {
    req = {{"cmd", "mcu-ta"}, {"action", args[1]}, {"eon", args.size() == 3 && args[2] == "eon"}};
  } else if (args.size() == 1 && args[0] == "script") {
    req = {{"cmd", "mcu-script"}};
  } else if (args.size() == 1 && args[0] == "stations") {
    req = {{"cmd", "mcu-stations"}};
  } else if (args.size() >= 2 && args[0] == "station") {
    if (!stationRequest(args, req)) return kExitUsage;
  } else if (args.size() == 2 && args[0] == "run") {
    // The script is read here and sent as text, so its path is relative to the caller's working
    // directory, not the board's.
    std::ifstream in(args[1]);
    if (!in) {
      std::fprintf(stderr, "zel mcu run: cannot read %s\n", args[1].c_str());
      return kExitFailed;
    }
    std::stringstream script;
    script << in.rdbuf();
    req = {{"cmd", "mcu-run"}, {"script", script.str()}};
  } else {
    return kExitUsage;
  }
  json result;
  int code = request(ctx, req, result);
  if (code == kExitOk && result.contains("fields"))
    for (auto& [name, value] : result["fields"].items())
      std::printf("%s %s\n", name.c_str(), value.get<std::string>().c_str());
  // The three counters belong together: a reply with "pending" must also hold "done" and
  // "dropped", or the conversion throws.
  if (code == kExitOk && result.contains("pending"))
    std::printf("done %llu pending %llu dropped %llu\n", result["done"].get<unsigned long long>(),
                result["pending"].get<unsigned long long>(), result["dropped"].get<unsigned long long>());
  if (code == kExitOk && result.contains("stations"))
    for (auto& s : result["stations"]) printStation(s);
  return code;
}
}  // namespace

ZEL_VERB(spi, "zel spi [--root DIR] [-f] [--raw] | inject HEX", runSpi);
ZEL_VERB(frame, "zel frame [--root DIR] HEX | --group G --sub S [--data HEX]", runFrame);
ZEL_VERB(key, "zel key [--root DIR] NAME|CODE", runKey);
ZEL_VERB(mcu,
         "zel mcu [--root DIR] get [FIELD] | set FIELD VALUE | ta start|stop [eon] | run SCRIPT | script | stations | "
         "station FREQ [name=PS] [pty=N] [tp] [ta] [eon] [weak] [af=F,F] | station FREQ off",
         runMcu);

}  // namespace zel::cli
