// The board's control requests as the page and the control socket hand them in: JSON
// lines, and, for an input whose first byte is odd, well-formed requests of the
// registered verbs with fields of every type and range drawn from the bytes. Each
// runs through the checked field reader to its verb on a board (every module) built
// once and driven from this thread; a streaming answer is ended as a page that goes
// would end it. No line follows a request's final one ("ok"), and the board stays up.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "core/board.h"
#include "fuzz_board.h"

using nlohmann::json;

namespace {

// Verbs that end the board, start programs or write host files do what they are
// asked, so they are left out; the rest run as asked.
const std::set<std::string> kLeftOut = {"down", "reboot", "start", "screenshot"};
const char* const kVerbs[] = {"card-insert",   "card-list",   "card-remove",  "device",  "frame",      "key",
                              "kill",          "log",         "mcu-get",      "mcu-run", "mcu-set",    "mcu-ta",
                              "msgbox-answer", "msgbox-list", "overlay-caps", "post",    "ps",         "queue-list",
                              "queue-watch",   "queue-write", "send",         "setting", "spi",        "spi-inject",
                              "time-get",      "time-set",    "touch",        "vkey",    "wait-frame", "wait-window",
                              "windows"};
const char* const kFields[] = {"action",
                               "all",
                               "args",
                               "code",
                               "follow",
                               "name",
                               "path",
                               "target",
                               "time",
                               "value",
                               "x",
                               "y",
                               "alert",
                               "class",
                               "count",
                               "eon",
                               "formats",
                               "gone",
                               "group",
                               "hwnd",
                               "id",
                               "lparam",
                               "raw",
                               "since",
                               "sub",
                               "timeout",
                               "title",
                               "wparam",
                               "data",
                               "hex",
                               "script",
                               "field",
                               "sender",
                               "command",
                               "length",
                               "hold",
                               "backlight",
                               "os-image-version",
                               "priority-changes-fail"};

// Well-formed requests: a verb and fields whose values take every JSON type, edge
// numbers among them.
json structured(const uint8_t* data, size_t size) {
  size_t at = 1;
  auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
  json request = {{"cmd", kVerbs[next() % std::size(kVerbs)]}};
  while (at < size) {
    const char* field = kFields[next() % std::size(kFields)];
    const uint8_t type = next();
    switch (type % 8) {
      case 0: {
        static constexpr int64_t kEdges[] = {0,   1,   -1,    479,       480,       271,       272,
                                             255, 256, 65535, INT32_MAX, INT32_MIN, INT64_MAX, INT64_MIN};
        request[field] = kEdges[type / 8 % std::size(kEdges)];
        break;
      }
      case 1:
        request[field] = static_cast<int64_t>(static_cast<int16_t>(next() << 8 | next()));
        break;
      case 2:
        request[field] = UINT64_MAX - next();
        break;
      case 3: {
        std::string text;
        for (size_t n = next() % 24; n > 0 && at < size; --n) text += static_cast<char>(next());
        request[field] = text;
        break;
      }
      case 4:
        request[field] = (type & 8) != 0;
        break;
      case 5:
        request[field] = nullptr;
        break;
      case 6:
        request[field] = json::array({next(), std::string(1, static_cast<char>(next()))});
        break;
      default:
        request[field] = next() / 7.0;
        break;
    }
  }
  return request;
}

// The requests one after the other, each answered or ended before the next, with
// the loop's due work in between.
void runOnBoard(zel::board::Board& board, std::vector<json> requests) {
  for (json& request : requests) {
    bool answered = false;
    auto end = board.control().submit(std::move(request), [&](const json& line) {
      if (answered) abort();  // nothing after the final line
      if (line.contains("ok")) answered = true;
    });
    end();  // the page goes: a streaming verb stops here
    board.loop().runReady();
  }
}

bool leftOut(const json& request) {
  if (!request.is_object()) return false;
  auto cmd = request.find("cmd");
  return cmd != request.end() && cmd->is_string() && kLeftOut.count(cmd->get<std::string>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<json> requests;
  if (size > 0 && (data[0] & 1)) {
    // Requests of the verbs, one per piece between 0xFF bytes.
    for (const uint8_t *at = data, *end = data + size; at < end;) {
      const uint8_t* stop = std::find(at + 1, end, uint8_t{0xFF});
      requests.push_back(structured(at, static_cast<size_t>(stop - at)));
      at = stop;
    }
  } else {
    // JSON lines, as the control socket reads them.
    for (const uint8_t *at = data, *end = data + size; at < end;) {
      const uint8_t* stop = std::find(at, end, uint8_t{'\n'});
      json request = json::parse(at, stop, nullptr, false);
      requests.push_back(request.is_discarded() ? json("malformed") : std::move(request));
      at = stop == end ? end : stop + 1;
    }
  }
  std::erase_if(requests, leftOut);
  runOnBoard(zel::fuzz::fuzzBoard(), std::move(requests));
  return 0;
}
