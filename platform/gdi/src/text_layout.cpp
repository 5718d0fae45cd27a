/*
 * Turns UTF-8 bytes into the lines that DrawText measures and paints. Text is decoded first, then
 * stripped of prefixes, then split, so the later steps work on whole code points. Splitting cuts
 * paragraphs at line breaks and, on request, fills each line greedily with words. Widths come from
 * a callback, which keeps this code free of fonts and device contexts. None of the functions keeps
 * state between calls.
 */
#include "text_layout.h"

#include "ce/gdi.h"

namespace ce::gdi {

std::u32string decodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<unsigned char>(text[i]);
    // Gives the number of continuation bytes, or -1 for a byte that cannot start a sequence. 0xE2
    // gives 2, so E2 82 AC builds 0x2, 0x82 and then 0x20AC.
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    bool ok = extra >= 0 && i + size_t(extra) < text.size();
    for (int k = 1; ok && k <= extra; ++k) {
      auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80)
        ok = false;
      else
        cp = (cp << 6) | (c & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, values past U+10FFFF and surrogates. Testing ok first keeps extra =
    // -1 from indexing the table.
    if (ok && (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      out.push_back(U'\uFFFD');
      // Skips just the one byte, so a valid character right after a broken sequence is still
      // decoded.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += size_t(extra) + 1;
  }
  return out;
}

std::u32string stripPrefixes(std::u32string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != U'&') {
      out.push_back(text[i]);
      continue;
    }
    // Pairs are taken from the left: in "a&&&b" the first two give "&" and the third is dropped. A
    // trailing "&" is dropped too.
    if (i + 1 < text.size() && text[i + 1] == U'&') {
      out.push_back(U'&');
      ++i;
    }
  }
  return out;
}

namespace {

void wrap(std::u32string_view paragraph, int width, const MeasureRun& measure, std::vector<std::u32string>& lines) {
  std::u32string line;
  size_t i = 0;
  while (i < paragraph.size()) {
    size_t wordStart = i;
    while (wordStart < paragraph.size() && paragraph[wordStart] == U' ') ++wordStart;
    size_t wordEnd = wordStart;
    while (wordEnd < paragraph.size() && paragraph[wordEnd] != U' ') ++wordEnd;
    std::u32string candidate = line;
    candidate.append(paragraph.substr(i, wordEnd - i));
    // An empty line takes its word unmeasured, so an overlong word cannot loop or leave a blank
    // line before it. Trailing spaces never cause a break.
    if (!line.empty() && wordEnd > wordStart && measure(candidate) > width) {
      lines.push_back(std::move(line));
      // Starts at the word itself, which drops the spaces at the break.
      line.assign(paragraph.substr(wordStart, wordEnd - wordStart));
    } else {
      line = std::move(candidate);
    }
    i = wordEnd;
  }
  while (!line.empty() && line.back() == U' ') line.pop_back();
  lines.push_back(std::move(line));
}

}  // namespace

std::vector<std::u32string> layoutLines(std::u32string_view text, UINT format, int width, const MeasureRun& measure) {
  std::vector<std::u32string> lines;
  if (format & DT_SINGLELINE) {
    std::u32string one;
    for (char32_t c : text)
      if (c != U'\r' && c != U'\n') one.push_back(c);
    lines.push_back(std::move(one));
    return lines;
  }
  size_t start = 0;
  // Runs one step past the end so that the last paragraph is closed by the same code; empty text
  // gives one empty line.
  for (size_t i = 0; i <= text.size(); ++i) {
    bool end = i == text.size();
    if (!end && text[i] != U'\n' && text[i] != U'\r') continue;
    std::u32string_view paragraph = text.substr(start, i - start);
    if (format & DT_WORDBREAK)
      wrap(paragraph, width, measure, lines);
    else
      lines.emplace_back(paragraph);
    if (!end && text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
    start = i + 1;
  }
  // A final line break opens no empty line of its own.
  if (lines.size() > 1 && lines.back().empty() && !text.empty() && (text.back() == U'\n' || text.back() == U'\r'))
    lines.pop_back();
  return lines;
}

}  // namespace ce::gdi
