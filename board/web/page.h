// The simulator page: one HTML document with its script and style.
#pragma once
#include <string>

namespace zel::web {

const std::string& pageHtml();

}  // namespace zel::web
