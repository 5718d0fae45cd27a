// The simulator page as served: page/index.html with page/page.css and page/page.js
// (built into the board) in it, and the scripts other modules registered.
#pragma once
#include <string>

namespace zel::web {

std::string pageHtml();

}  // namespace zel::web
