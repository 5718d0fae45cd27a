// What other board modules add to the simulator page: scripts that draw their parts
// of it (the faceplate keys, the model panel), with commands the page may send
// registered on the board (board.registerPageCommand, core/board.h).
//   board.registerPageCommand("key", [&](const nlohmann::json& r) { ... });  // on the loop
//   zel::web::registerPageScript("faceplate", "document.getElementById('faceplate-left')...");
//   zel::web::broadcastToPages({{"model", state}});
// In the page, a script sends with window.zelSend({cmd: NAME, ...}) and hears what
// is broadcast through window.zelOnMessage(fn) (fn gets each object). Every verb of
// the control API is there too: await window.zelControl({cmd: "card-list"}). The places
// kept free for them are #faceplate-left, #faceplate-right and #model-panel.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zel::web {

// Thread-safe; a later registration of a name replaces the earlier one.
void registerPageScript(const std::string& name, const std::string& script);
// Sends the object to every page now open; nothing when no page is served.
void broadcastToPages(const nlohmann::json& message);

// For the page server: the scripts in registration order, and where broadcasts go.
std::vector<std::string> pageScripts();
void setBroadcaster(std::function<void(const std::string& text)> broadcaster);

}  // namespace zel::web
