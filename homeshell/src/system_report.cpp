/*
 * Builds the texts that describe the device: the two columns of the system information screen and
 * the byte content of the examine report. SerialText prepares the serial number that callers pass
 * into both. BuildExamineReport writes a fixed-size header block and then walks the navigation
 * folder through the lister it is given, so no file is touched directly. Text is handled as UTF-8
 * and becomes Latin-1 only when BlockWriter emits a block.
 */
#include "system_report.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr size_t SERIAL_LETTER_AT = 14;
constexpr size_t SERIAL_CUT_LETTER = 32;
constexpr size_t SERIAL_CUT_OTHER = 30;
constexpr const char* PROCESSOR = "SAMSUNG ARM920T-S3C2443 400MHz";
constexpr const char* DASHES = "---------------------------";

// The two codes left out are the multiplication and division signs, which lie among the accented
// letters of Latin-1.
bool isLatin1Letter(unsigned char c) { return std::isalpha(c) || (c >= 0xC0 && c != 0xD7 && c != 0xF7); }

std::string latin1ToUtf8(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // Codes from 0x80 take two bytes, the upper two bits in the first and the lower six in the
      // second: E9 becomes C3 A9.
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Characters beyond the code page become '?'.
std::string utf8ToLatin1(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    uint32_t code = c;
    size_t length = 1;
    if (c >= 0xF0)
      code = c & 0x07, length = 4;
    else if (c >= 0xE0)
      code = c & 0x0F, length = 3;
    else if (c >= 0xC0)
      code = c & 0x1F, length = 2;
    // Adds six bits per following byte and stops at the end of the text: C3 A9 gives 3 << 6 | 0x29
    // = E9. A continuation byte without a lead byte has length 1 and passes unchanged.
    for (size_t k = 1; k < length && i + k < text.size(); ++k) code = code << 6 | (text[i + k] & 0x3F);
    out += code < 0x100 && (length == 1 || c >= 0xC0) ? static_cast<char>(code) : '?';
    i += length;
  }
  return out;
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Fixed blocks of text, each padded with zeros; a piece that would overflow the block
// starts the next one. Every block keeps at least one zero after its text.
class BlockWriter {
 public:
  explicit BlockWriter(std::vector<uint8_t>& out) : m_out(out) {}
  void block(const std::string& head, const std::vector<std::string>& lines) {
    std::string text = head;
    for (const std::string& line : lines) {
      // Reaching the block size already starts a new block, which leaves room for the closing
      // zero. Sizes are counted in UTF-8, which is never shorter than the Latin-1 written. A line
      // too long for a block of its own is cut by emit.
      if (text.size() + line.size() >= EXAMINE_LISTING_BLOCK && !text.empty()) {
        emit(text, EXAMINE_LISTING_BLOCK);
        text.clear();
      }
      text += line;
    }
    // Runs for an empty text too, so every call adds at least one block.
    emit(text, EXAMINE_LISTING_BLOCK);
  }
  void emit(const std::string& text, size_t size) {
    // Converted before measuring, so that the padding fills the block to exactly its size in
    // output bytes.
    const std::string ansi = utf8ToLatin1(text);
    const size_t n = std::min(ansi.size(), size - 1);
    m_out.insert(m_out.end(), ansi.begin(), ansi.begin() + static_cast<std::ptrdiff_t>(n));
    m_out.insert(m_out.end(), size - n, 0);
  }

 private:
  std::vector<uint8_t>& m_out;
};

// A sub-folder's blocks come before its parent's lines; its own lines follow its
// heading again.
void walk(const std::string& folder, bool top, const std::vector<FolderEntry>& entries, const FolderLister& list,
          BlockWriter& writer) {
  const std::string folderHead = "\r\n" + folder + DASHES + "\r\n";
  if (!top) writer.block(folderHead, {});
  std::vector<std::string> lines;
  for (const FolderEntry& entry : entries) {
    // Names starting with a dot are not entered, which keeps "." and ".." from recursing without
    // end; they are listed as lines instead.
    if (entry.attributes == ENTRY_DIRECTORY && !entry.name.empty() && entry.name[0] != '.') {
      const std::string sub = folder + "\\" + lower(entry.name);
      // A sub-folder that cannot be listed counts as empty and still leaves its two heading
      // blocks.
      walk(sub, false, list(sub).value_or(std::vector<FolderEntry>{}), list, writer);
      continue;
    }
    lines.push_back("\r\n" + entry.name + "\t\t" + std::to_string(entry.sizeLow) + "\t bytes");
  }
  writer.block(top ? std::string() : folderHead, lines);
}

}  // namespace

std::string SerialText(std::span<const uint8_t, IDENT_SIZE> ident) {
  std::string text = IdentText(ident) + " \n";
  const bool letter =
      text.size() > SERIAL_LETTER_AT && isLatin1Letter(static_cast<unsigned char>(text[SERIAL_LETTER_AT]));
  // The cut is made on Latin-1 bytes, before the conversion, so it counts characters. A full
  // 32-character identification has 34 with its blank and line feed and is cut to 32 or 30, losing
  // both; one of 20 characters stays whole. The minimum keeps resize from padding a short text
  // with zeros.
  text.resize(std::min(text.size(), letter ? SERIAL_CUT_LETTER : SERIAL_CUT_OTHER));
  return latin1ToUtf8(text);
}

SysInfoColumns SysInfoText(const SystemFigures& f, const std::string& osVersion, const std::string& radioVersion,
                           const std::string& serialText) {
  SysInfoColumns c;
  if (f.ceOsVersion) c.labels += "OS Version:\n";
  c.labels += "Processor:\nMemory total: \nRAM free: \nStorage free: \nSW Version:\nRADIO Version:\nSYS Serial num:\n";
  // Whole kilobytes, rounded down: 1535 bytes show as 1 KB.
  auto kb = [](uint64_t bytes) { return std::to_string(bytes / 1024) + " KB \n"; };
  c.values = "WinCE " + std::to_string(f.major) + "." + std::to_string(f.minor) + " ( v" + osVersion + " ) \n";
  c.values += std::string(PROCESSOR) + "\n";
  // Summed wide: the two together may pass what one 32-bit figure holds.
  c.values += kb(uint64_t{f.storeSize} + f.totalPhys);
  c.values += kb(f.availPhys);
  c.values += kb(f.storeFree);
  c.values += std::string(SOFTWARE_VERSION) + " \n";
  c.values += "v" + radioVersion + "  \n";
  c.values += serialText;
  return c;
}

std::vector<uint8_t> BuildExamineReport(const ExamineFacts& facts, const FolderLister& list) {
  const std::string header = std::string("ZEL Examine txt File") + "\r\n" + "\r\n" + "OS ver :\t" + facts.osVersion +
                             "\r\n" + "SW ver :\t" + SOFTWARE_VERSION + "\r\n" + "RADIO ver :\t" + facts.radioVersion +
                             "\r\n" + "Serial Num :\t" + facts.serialText + "\r\n" + "Nand Free Space :\t" +
                             std::to_string(static_cast<int32_t>(static_cast<double>(facts.flashFreeBytes) / 1024.0)) +
                             " kb" + "\r\n" + "\r\n" + "IGO :\t" + "\r\n";
  std::vector<uint8_t> out;
  BlockWriter writer(out);
  // The header takes its full block whatever its length, so the listing starts at a fixed offset.
  writer.emit(header, EXAMINE_HEADER_BLOCK);
  // When the navigation folder cannot be listed, the report consists of the header block alone.
  if (auto top = list(NAVIGATION_DATA_FOLDER)) walk(NAVIGATION_DATA_FOLDER, true, *top, list, writer);
  return out;
}
