// The core's control verbs: processes, the log, the clock, settings and cards.
#include <strings.h>

#include "core/board.h"
#include "core/core_handlers.h"
#include "core/fields.h"
#include "core/file_verbs.h"
#include "proto/civil_time.h"
#include "proto/core_ops.h"
#include "storage/card_slot.h"

namespace zel::board {

namespace {
using Request = std::shared_ptr<ControlRequest>;
using nlohmann::json;

// exitCode is present only once the process has ended, so a client must test "running" before
// reading it.
json describe(const Process& p) {
  json j{{"pid", p.pid},        {"exe", p.exeName},  {"path", p.cePath}, {"priority", p.topPriority()},
         {"running", !p.ended}, {"system", p.system}};
  if (p.ended) j["exitCode"] = p.exitCode;
  return j;
}

void clockChanged(Board& board) {
  board.broadcastEvent(proto::core::ClockChanged::id,
                       proto::encode(proto::core::ClockOffset{board.clock().offsetMs()}));
}
}  // namespace

// The handlers hold the board by reference, so it must outlive them. They read fields without
// guarding, because ControlServer::run turns a FieldError or a JSON exception into a "bad request"
// answer.
void installControlVerbs(Board& board) {
  installFileVerbs(board);

  board.registerControl("ps", [&board](Request r) {
    json list = json::array();
    // "all" is passed on to the process list, but system processes are left out of the answer
    // whatever its value.
    for (auto& p : board.processes().list(boolField(r->args, "all", false)))
      if (!p->system) list.push_back(describe(*p));
    r->reply({{"processes", list}});
  });

  board.registerControl("down", [&board](Request r) {
    // The answer goes first: sendLine tries to write it to the socket at once, before the board is
    // told to stop.
    r->reply();
    board.stop();
  });

  board.registerControl("reboot", [&board](Request r) {
    board.reboot();
    r->reply();
  });

  board.registerControl("start", [&board](Request r) {
    std::string message;
    // The parent pid 0 makes the program a child of the board, and a request without "args" starts
    // it with an empty command line.
    auto p = startProgram(board, stringField(r->args, "path"),
                          optionalField(r->args, "args") ? stringField(r->args, "args") : std::string(), 0, message);
    if (!p) return r->fail(message);
    r->reply({{"pid", p->pid}, {"exe", p->exeName}});
  });

  board.registerControl("kill", [&board](Request r) {
    std::string target = stringField(r->args, "target");
    std::vector<std::shared_ptr<Process>> victims;
    // A target made only of digits is a pid: "412" looks up process 412, while "412.exe" goes to
    // the search by name, which can give several processes. An empty target also goes to the name
    // search.
    if (!target.empty() && target.find_first_not_of("0123456789") == std::string::npos) {
      if (auto p = board.processes().find(static_cast<uint32_t>(std::stoul(target)))) victims.push_back(p);
    } else {
      victims = board.processes().findByName(target);
    }
    if (victims.empty()) return r->fail("no process " + target);
    json killed = json::array();
    // The first refusal ends the request with an error. Processes ended before it stay ended, and
    // that answer does not list them. Without "code" they end with exit code 0.
    for (auto& p : victims) {
      uint32_t error;
      if (!terminateProcess(
              board, *p,
              optionalField(r->args, "code") ? static_cast<uint32_t>(intField(r->args, "code", 0, UINT32_MAX)) : 0u,
              error))
        return r->fail(p->exeName + " cannot be ended");
      killed.push_back(p->pid);
    }
    r->reply({{"killed", killed}});
  });

  board.registerControl("log", [&board](Request r) {
    bool follow = boolField(r->args, "follow", false);
    // The lines already kept go out first as stream lines, without "ok". A plain request then ends
    // with an empty reply, while a following one gets no final answer and stays open.
    for (auto& line : board.log().lines()) r->stream({{"line", line}});
    if (!follow) return r->reply();
    // The follower holds r, and through it the session, so both stay alive after this handler
    // returns.
    uint64_t id = board.log().follow([r](const std::string& line) { r->stream({{"line", line}}); });
    // Runs when the client goes and ends the following. reply and fail clear the close hooks, so
    // calling either on this request would leave the follower registered.
    r->onClose([&board, id] { board.log().unfollow(id); });
  });

  board.registerControl("time-get", [&board](Request r) {
    r->reply({{"time", proto::formatIsoTime(proto::fromEpochMs(board.clock().nowMs()))}});
  });

  board.registerControl("time-set", [&board](Request r) {
    auto t = proto::parseIsoTime(stringField(r->args, "time"));
    if (!t) return r->fail("not a valid date and time (YYYY-MM-DDTHH:MM:SS)");
    // The offset is the wanted time less the host's: with the host at 1000000 ms and 1600000 ms
    // asked for, 600000 is kept and nowMs gives 1600000 back. The call also fails when the offset
    // cannot be written to disk.
    if (!board.clock().setOffsetMs(proto::toEpochMs(*t) - hostNowMs()))
      return r->fail("the clock cannot be set to that date");
    clockChanged(board);
    r->reply({{"time", proto::formatIsoTime(*t)}});
  });

  board.registerControl("setting", [&board](Request r) {
    std::string name = stringField(r->args, "name");
    if (name != "priority-changes-fail") return r->fail("unknown setting " + name);
    // Without "value" the request only reads. Both forms answer with the setting as it now stands.
    if (optionalField(r->args, "value")) {
      board.settings().priorityChangesFail = boolField(r->args, "value", false);
      board.saveSettings();
    }
    r->reply({{"name", name}, {"value", board.settings().priorityChangesFail}});
  });

  board.registerControl("card-insert", [&board](Request r) {
    auto result = storage::insertCard(board.root(), stringField(r->args, "name"));
    if (!result.ok) return r->fail(result.message);
    // A request that succeeds but changes nothing gets the same answer, with no log line and no
    // deviceChanged call.
    if (result.changed) {
      board.log().write("board", "card inserted: " + storage::insertedCard(board.root()));
      board.deviceChanged();
    }
    r->reply({{"card", storage::insertedCard(board.root())}});
  });

  board.registerControl("card-remove", [&board](Request r) {
    auto result = storage::removeCard(board.root());
    if (!result.ok) return r->fail(result.message);
    if (result.changed) {
      board.log().write("board", "card removed");
      board.deviceChanged();
    }
    r->reply();
  });

  board.registerControl("card-list", [&board](Request r) {
    r->reply({{"cards", storage::listCards(board.root())}, {"inserted", storage::insertedCard(board.root())}});
  });
}

}  // namespace zel::board
