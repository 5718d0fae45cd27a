// File name patterns of FindFirstFile: '*' any run, '?' one character, ASCII case
// ignored; a pattern ending in ".*" also matches names without a dot ("*.*" is all).
#pragma once
#include <string_view>

namespace ce {

bool matchesPattern(std::string_view pattern, std::string_view name);

}  // namespace ce
