// The simulator page: one HTML document with its script and style, and the scripts
// other modules registered.
#pragma once
#include <string>

namespace zel::web {

std::string pageHtml();

}  // namespace zel::web
