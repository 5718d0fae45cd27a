/*
 * Parses a template line by line on top of the struct's defaults, so an absent key keeps its
 * default and a repeated key takes its last value. One malformed line rejects the whole template.
 */
#include "dialog/dialog_template.h"

#include <charconv>

namespace ce::dialog {
namespace {

template <class T>
bool number(std::string_view v, T& out) {
  int base = 10;
  if (v.starts_with("0x") || v.starts_with("0X")) {
    v.remove_prefix(2);
    base = 16;
  }
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out, base);
  // The whole value must be consumed: "0x1F" gives 31, while "12px" and an empty value fail.
  return ec == std::errc() && end == v.data() + v.size();
}

}  // namespace

std::optional<DialogTemplate> parseDialogTemplate(std::string_view text) {
  DialogTemplate t;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    // The first '=' splits the line, so a caption may contain others. Spaces around it stay part
    // of the key or value.
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
    bool ok = true;
    if (key == "class")
      t.className = value;
    else if (key == "caption")
      t.caption = value;
    else if (key == "font")
      t.font = value;
    else if (key == "width")
      ok = number(value, t.width) && t.width > 0;
    else if (key == "height")
      ok = number(value, t.height) && t.height > 0;
    else if (key == "size")
      ok = number(value, t.pointSize);
    else if (key == "style")
      ok = number(value, t.style);
    if (!ok) return std::nullopt;
  }
  if (t.className.empty()) return std::nullopt;
  return t;
}

}  // namespace ce::dialog
