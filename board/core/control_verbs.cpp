// The core's control verbs: processes, the log, the clock, settings and cards.
#include <strings.h>

#include "core/board.h"
#include "core/core_handlers.h"
#include "proto/civil_time.h"
#include "proto/core_ops.h"
#include "storage/card_slot.h"

namespace zel::board {

namespace {
using Request = std::shared_ptr<ControlRequest>;
using nlohmann::json;

json describe(const Process& p) {
  json j{{"pid", p.pid}, {"exe", p.exeName}, {"path", p.cePath}, {"priority", p.topPriority()},
         {"running", !p.ended}, {"system", p.system}};
  if (p.ended) j["exitCode"] = p.exitCode;
  return j;
}

void clockChanged(Board& board) {
  board.broadcastEvent(proto::core::ClockChanged::id, proto::encode(proto::core::ClockOffset{board.clock().offsetMs()}));
}
}  // namespace

void installControlVerbs(Board& board) {
  board.registerControl("ps", [&board](Request r) {
    json list = json::array();
    for (auto& p : board.processes().list(r->args.value("all", false)))
      if (!p->system) list.push_back(describe(*p));
    r->reply({{"processes", list}});
  });

  board.registerControl("down", [&board](Request r) {
    r->reply();
    board.stop();
  });

  board.registerControl("reboot", [&board](Request r) {
    board.reboot();
    r->reply();
  });

  board.registerControl("start", [&board](Request r) {
    std::string message;
    auto p = startProgram(board, r->args.at("path").get<std::string>(), r->args.value("args", std::string()), 0,
                          message);
    if (!p) return r->fail(message);
    r->reply({{"pid", p->pid}, {"exe", p->exeName}});
  });

  board.registerControl("kill", [&board](Request r) {
    std::string target = r->args.at("target").get<std::string>();
    std::vector<std::shared_ptr<Process>> victims;
    if (!target.empty() && target.find_first_not_of("0123456789") == std::string::npos) {
      if (auto p = board.processes().find(static_cast<uint32_t>(std::stoul(target)))) victims.push_back(p);
    } else {
      victims = board.processes().findByName(target);
    }
    if (victims.empty()) return r->fail("no process " + target);
    json killed = json::array();
    for (auto& p : victims) {
      uint32_t error;
      if (!terminateProcess(board, *p, r->args.value("code", 0u), error)) return r->fail(p->exeName + " cannot be ended");
      killed.push_back(p->pid);
    }
    r->reply({{"killed", killed}});
  });

  board.registerControl("log", [&board](Request r) {
    for (auto& line : board.log().lines()) r->stream({{"line", line}});
    if (!r->args.value("follow", false)) return r->reply();
    uint64_t id = board.log().follow([r](const std::string& line) { r->stream({{"line", line}}); });
    r->onClose([&board, id] { board.log().unfollow(id); });
  });

  board.registerControl("time-get", [&board](Request r) {
    r->reply({{"time", proto::formatIsoTime(proto::fromEpochMs(board.clock().nowMs()))}});
  });

  board.registerControl("time-set", [&board](Request r) {
    auto t = proto::parseIsoTime(r->args.at("time").get<std::string>());
    if (!t) return r->fail("not a valid date and time (YYYY-MM-DDTHH:MM:SS)");
    if (!board.clock().setOffsetMs(proto::toEpochMs(*t) - hostNowMs())) return r->fail("the clock cannot be set to that date");
    clockChanged(board);
    r->reply({{"time", proto::formatIsoTime(*t)}});
  });

  board.registerControl("setting", [&board](Request r) {
    std::string name = r->args.at("name").get<std::string>();
    if (name != "priority-changes-fail") return r->fail("unknown setting " + name);
    if (r->args.contains("value")) {
      board.settings().priorityChangesFail = r->args["value"].get<bool>();
      board.saveSettings();
    }
    r->reply({{"name", name}, {"value", board.settings().priorityChangesFail}});
  });

  board.registerControl("card-insert", [&board](Request r) {
    auto result = storage::insertCard(board.root(), r->args.at("name").get<std::string>());
    if (!result.ok) return r->fail(result.message);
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
