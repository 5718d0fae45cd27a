// The system report's walk of the navigation data folder over a hostile tree: any
// names (control bytes, separators, code points beyond Latin-1, dots), sizes, depths,
// folders that cannot be read, entries that are both or neither. The report is
// whole blocks, each ending in a zero, whatever the tree holds.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <map>

#include "system_report.h"

namespace {

constexpr size_t kMaxPath = 260;

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The input as a tree: each entry is an attribute byte, a name length, the name and
// a size byte. A folder entry opens the folder that the next entries go into; an
// attribute byte of 0xFF closes the current folder, and 0xFE makes it unreadable. A
// folder whose path is longer than the system's 260 characters cannot be listed.
std::map<std::string, std::optional<std::vector<FolderEntry>>> treeFrom(const uint8_t* data, size_t size) {
  std::map<std::string, std::optional<std::vector<FolderEntry>>> tree;
  std::vector<std::string> open{NAVIGATION_DATA_FOLDER};
  tree[open.back()].emplace();
  for (size_t at = 0; at < size;) {
    const uint8_t attr = data[at++];
    if (attr == 0xFF) {
      if (open.size() > 1) open.pop_back();
      continue;
    }
    if (attr == 0xFE) {
      tree[open.back()].reset();
      continue;
    }
    const size_t length = at < size ? data[at++] % 40 : 0;
    const size_t take = std::min(length, size - at);
    FolderEntry entry{std::string(reinterpret_cast<const char*>(data + at), take),
                      attr == 0x11 ? ENTRY_DIRECTORY : attr, at + take < size ? data[at + take] * 0x01010101u : 0};
    at += take + 1;
    if (auto& folder = tree[open.back()]) folder->push_back(entry);
    if (entry.attributes == ENTRY_DIRECTORY && !entry.name.empty() && entry.name[0] != '.') {
      open.push_back(open.back() + "\\" + lower(entry.name));
      if (open.back().size() <= kMaxPath) tree[open.back()].emplace();
    }
  }
  return tree;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto tree = treeFrom(data, size);
  const FolderLister list = [&](const std::string& folder) -> std::optional<std::vector<FolderEntry>> {
    auto it = tree.find(folder);
    return it == tree.end() ? std::nullopt : it->second;
  };
  ExamineFacts facts{"01.05", "1.2.3", "ZEL-0001 \n", size * 4096};
  const auto report = BuildExamineReport(facts, list);
  if (report.size() < EXAMINE_HEADER_BLOCK || (report.size() - EXAMINE_HEADER_BLOCK) % EXAMINE_LISTING_BLOCK != 0)
    abort();
  if (report[EXAMINE_HEADER_BLOCK - 1] != 0) abort();
  for (size_t end = EXAMINE_HEADER_BLOCK + EXAMINE_LISTING_BLOCK; end <= report.size(); end += EXAMINE_LISTING_BLOCK)
    if (report[end - 1] != 0) abort();
  return 0;
}
