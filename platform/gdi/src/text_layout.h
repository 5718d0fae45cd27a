// The text side of DrawText: UTF-8 decoding, mnemonic prefixes and line breaking.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ce/types.h"

namespace ce::gdi {

// Malformed sequences become U+FFFD, one per bad byte.
std::u32string decodeUtf8(std::string_view text);
// "&&" is one "&"; a single "&" marks the next character as a mnemonic and is dropped.
std::u32string stripPrefixes(std::u32string_view text);

using MeasureRun = std::function<int(std::u32string_view)>;
// Lines as DrawText shows them for `format`: one line for DT_SINGLELINE (line breaks
// dropped), else one per "\n", "\r\n" or "\r", each wrapped at spaces to `width`
// with DT_WORDBREAK (a word wider than the box keeps a line of its own).
std::vector<std::u32string> layoutLines(std::u32string_view text, UINT format, int width, const MeasureRun& measure);

}  // namespace ce::gdi
