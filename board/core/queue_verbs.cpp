// Control verbs on message queues: list, write one record, watch as a reader.
#include "core/board.h"
#include "core/core_handlers.h"
#include "proto/core_values.h"
#include "proto/errors.h"
#include "proto/hex.h"

namespace zel::board {

using namespace proto::errors;

namespace {
using Request = std::shared_ptr<ControlRequest>;
using nlohmann::json;

// What a watcher opens when the queue does not exist yet: the suite's parameters.
constexpr uint32_t kWatchFlags = 3;
// A record count for a queue the watcher creates itself; a queue that is already there keeps the
// limits it was made with.
constexpr uint32_t kWatchMaxMessages = 1024;
constexpr uint32_t kWatchMaxMessage = 68;
using proto::core::kInfinite;

// The texts are worded for a write: with no wait allowed, a time-out means there was no room. A
// code not listed keeps its number, so 5 becomes "error 5".
std::string errorText(uint32_t error) {
  switch (error) {
    case kErrorTimeout:
      return "the queue is full";
    case kErrorInsufficientBuffer:
      return "the record is larger than the queue takes";
    case kErrorPipeNotConnected:
      return "the queue has no reader";
    default:
      return "error " + std::to_string(error);
  }
}

// Reads records one after another until the count is reached or the watcher goes.
void watchNext(Board& board, const std::shared_ptr<QueueEnd>& end, const Request& r, uint64_t left) {
  // The buffer is 16 * 68 = 1088 bytes, so a queue made by someone else with larger records can
  // still be watched. A record beyond that ends the watch with an error.
  board.queues().read(
      end, kWatchMaxMessage * 16, kInfinite, [&board, end, r, left](uint32_t error, const QueueRecord* record) {
        // A watcher that has gone is sent nothing more; its end is closed by the onClose callback
        // set in queue-watch.
        if (!r->open()) return;
        if (error) {
          end->handleClosed();
          return r->fail(errorText(error));
        }
        r->stream({{"record", proto::toHex(record->bytes)}, {"alert", (record->flags & Queue::kAlert) != 0}});
        // A count of 3 reads with left at 3, 2 and 1, and the reply follows the third record. A
        // count of 0 stays 0 and so sets no limit.
        if (left == 1) {
          end->handleClosed();
          return r->reply();
        }
        // The next read is queued from the loop, so a burst of records is not a deep recursion.
        board.loop().post([&board, end, r, left] { watchNext(board, end, r, left == 0 ? 0 : left - 1); });
      });
}
}  // namespace

void installQueueControlVerbs(Board& board) {
  board.registerControl("queue-list", [&board](Request r) {
    json list = json::array();
    for (auto& q : board.queues().list())
      list.push_back({{"name", q->name},
                      {"count", q->count()},
                      {"readers", q->readers},
                      {"writers", q->writers},
                      {"max", q->maxMessages}});
    r->reply({{"queues", list}});
  });

  board.registerControl("queue-write", [&board](Request r) {
    auto queue = board.queues().find(r->args.at("name").get<std::string>());
    if (!queue) return r->fail("no queue " + r->args["name"].get<std::string>());
    auto bytes = proto::parseHex(r->args.at("hex").get<std::string>());
    // Bad hex is refused before an end is opened, so there is nothing to close on this path.
    if (!bytes) return r->fail("malformed hex");
    QueueRecord record;
    record.bytes = std::move(*bytes);
    record.flags = r->args.value("alert", false) ? Queue::kAlert : 0;
    auto end = board.queues().openEnd(queue, false);
    // The time-out of 0 makes a full queue an immediate error instead of a wait. The callback
    // holds the temporary writing end until the outcome is known and then closes it.
    board.queues().write(end, std::move(record), 0, [end, r](uint32_t error, uint32_t) {
      end->handleClosed();
      if (error) return r->fail(errorText(error));
      r->reply();
    });
  });

  // A watcher is a true reader: what it is shown is taken from the queue, and its arrival ends the
  // standing of a reader that was alone until then.
  board.registerControl("queue-watch", [&board](Request r) {
    std::string name = r->args.at("name").get<std::string>();
    // An unnamed queue is always a new one, so no writer could ever find it by name.
    if (name.empty()) return r->fail("a queue name is needed");
    bool existed;
    auto end = board.queues().create(name, {kWatchFlags, kWatchMaxMessages, kWatchMaxMessage, true}, existed);
    r->onClose([end] { end->handleClosed(); });
    uint64_t count = r->args.value("count", 0ull);
    // Sent before the first read, since a record already waiting may be streamed as soon as that
    // read is made.
    r->stream({{"watching", name}});
    watchNext(board, end, r, count);
  });
}

}  // namespace zel::board
