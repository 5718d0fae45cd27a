/*
 * Runs the copier on real files under a temporary device root, where the card and flash paths lead
 * to the folders of the fixture. Each test writes a source tree, copies it and compares the files
 * and the reports that come out. The report callback runs inside the copy, so a hook on a chunk
 * report is how a test stops the copy or pulls the card midway. The end is reported separately by
 * ReportComplete, which sends completion or failure according to how the copy went.
 */
#include "folder_copier.h"

#include <vector>

#include "device_root.h"

namespace cardflash::testing {
namespace {

struct Reports {
  std::vector<std::pair<WPARAM, LPARAM>> seen;
  std::function<void()> onChunk;  // runs inside a chunk report, as the window would
  // The returned function holds `this`, so the object must stay in place and outlive the copier.
  // The hook is looked up at each report and may therefore be set later or left empty.
  CFolderCopier::Report sink() {
    return [this](WPARAM w, LPARAM l) {
      // Recorded before the hook runs, so the report that triggers a stop is in the list as well.
      seen.emplace_back(w, l);
      if (w == COPY_CHUNK_WRITTEN && onChunk) onChunk();
    };
  }
  std::vector<LPARAM> chunks() const {
    std::vector<LPARAM> out;
    for (auto& [w, l] : seen)
      if (w == COPY_CHUNK_WRITTEN) out.push_back(l);
    return out;
  }
};

using FolderCopierTest = DeviceRoot;

TEST_F(FolderCopierTest, CopiesInChunksOfAMillionBytes) {
  // 2,500,000 bytes give two full chunks and a rest of 500,000. Exactly 1,000,000 gives one chunk
  // with no empty one after it, and an empty file gives none.
  struct Case {
    size_t size;
    std::vector<LPARAM> chunks;
  } cases[] = {{2'500'000, {1'000'000, 1'000'000, 500'000}}, {1'000'000, {1'000'000}}, {999'999, {999'999}}, {0, {}}};
  for (const auto& c : cases) {
    fs::remove_all(card() / "src");
    std::string bytes(c.size, '\0');
    // The second term keeps the chunks apart: bytes 1,000,000 positions apart differ by 168 modulo
    // 256, so a chunk repeated or written at the wrong offset shows up.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 1000);
    write(card() / "src" / "file.bin", bytes);
    Reports reports;
    CFolderCopier copier(reports.sink());
    EXPECT_EQ(copier.Count("\\Storage Card\\src"), c.size);
    ASSERT_TRUE(copier.CopyTree("\\ResidentFlash\\dst", "\\Storage Card\\src", {})) << copier.Error();
    EXPECT_EQ(reports.seen.front().first, COPY_JOB_START);
    EXPECT_EQ(reports.chunks(), c.chunks) << c.size;
    // The destination is not cleared between cases, so each smaller file lands on a longer one and
    // must leave no old tail.
    EXPECT_EQ(read(flash() / "dst" / "file.bin"), bytes) << c.size;
    copier.ReportComplete();
    EXPECT_EQ(reports.seen.back().first, COPY_JOB_COMPLETE);
  }
}

TEST_F(FolderCopierTest, AStopBetweenFilesFailsTheCopyAndSaysSo) {
  write(card() / "src" / "a", "first");
  write(card() / "src" / "b", "second");
  // The copier takes its callback at construction, so the hook reaches it through a pointer that
  // is filled in afterwards.
  CFolderCopier* running = nullptr;
  Reports reports;
  reports.onChunk = [&running] { running->Stop(); };  // the card pulled once the first file is written
  CFolderCopier copier(reports.sink());
  running = &copier;
  EXPECT_FALSE(copier.CopyTree("\\ResidentFlash\\dst", "\\Storage Card\\src", {}));
  EXPECT_EQ(copier.Error(), "stopped");
}

TEST_F(FolderCopierTest, AStopAfterAWholeCopyStillCompletesTheJob) {
  write(card() / "src" / "file.bin", "bytes");
  Reports reports;
  CFolderCopier copier(reports.sink());
  ASSERT_TRUE(copier.CopyTree("\\ResidentFlash\\dst", "\\Storage Card\\src", {})) << copier.Error();
  // A stop concerns copying still to be done; after CopyTree has succeeded it must not turn the
  // job into a failure.
  copier.Stop();  // the card pulled while the copy is installed
  copier.ReportComplete();
  EXPECT_EQ(reports.seen.back().first, COPY_JOB_COMPLETE);
}

TEST_F(FolderCopierTest, SkippedMapsAreNeitherCountedNorCopied) {
  // The filter goes by the start of the name in either case: maps, Maps and maps2 are skipped,
  // mymaps and sub are kept.
  for (const char* folder : {"maps", "Maps", "maps2", "mymaps", "sub"}) write(card() / "igo" / folder / "f", "12345");
  write(card() / "igo" / "top.exe", "1");
  write(card() / "igo" / ".hidden" / "f", "x");  // never descended into
  Reports reports;
  CFolderCopier copier(reports.sink());
  // Five folders of 5 bytes and the program of 1 byte make 26; the dot folder adds nothing.
  EXPECT_EQ(copier.Count("\\Storage Card\\igo"), 5u * 5 + 1);
  // Set before both the count and the copy, so that they cover the same files. Otherwise progress
  // would be measured against the wrong total, here 26 instead of 11.
  copier.SetSkipMaps(true);
  EXPECT_EQ(copier.Count("\\Storage Card\\igo"), 5u * 2 + 1);
  EXPECT_EQ(copier.FileCount(), 3u);
  ASSERT_TRUE(copier.CopyTree("\\ResidentFlash\\igo", "\\Storage Card\\igo", {}));
  std::map<std::string, std::string> expected{{"mymaps/f", "12345"}, {"sub/f", "12345"}, {"top.exe", "1"}};
  EXPECT_EQ(tree(flash() / "igo"), expected);
}

TEST_F(FolderCopierTest, ReplacesAnExistingTreeAndKeepsItsFolders) {
  write(card() / "src" / "a" / "f", "new");
  write(flash() / "dst" / "a" / "f", "old old");
  fs::create_directories(flash() / "dst" / "empty");
  Reports reports;
  CFolderCopier copier(reports.sink());
  ASSERT_TRUE(copier.CopyTree("\\ResidentFlash\\dst", "\\Storage Card\\src", {}));
  // The old content is longer, so writing without truncation would leave "new old".
  EXPECT_EQ(read(flash() / "dst" / "a" / "f"), "new");
  // The copier merges into the destination and removes nothing; clearing out the old tree is left
  // to the job.
  EXPECT_TRUE(fs::is_directory(flash() / "dst" / "empty"));
  EXPECT_EQ(copier.Copied(), std::vector<std::string>{"a/f"});
}

TEST_F(FolderCopierTest, EveryFailureFailsTheCopy) {
  struct Case {
    const char* what;
    std::function<void(DeviceRoot&, Reports&)> arrange;
  } cases[] = {
      {"a card pulled mid-copy",
       [](DeviceRoot& t, Reports& r) { r.onChunk = [&t] { zel::storage::removeCard(t.root_.string()); }; }},
      {"a file gone mid-copy",  // the one being copied reads on; the other is gone
       [](DeviceRoot& t, Reports& r) {
         // Runs at each chunk; removing a file that is already gone does nothing.
         r.onChunk = [&t] {
           fs::remove(t.card() / "src" / "a");
           fs::remove(t.card() / "src" / "b");
         };
       }},
      {"a full flash", [](DeviceRoot&, Reports&) { ::setenv("ZEL_FLASH_BYTES", "1500000", 1); }},
      {"a name with a colon", [](DeviceRoot& t, Reports&) { write(t.card() / "src" / "c:d", "x"); }},
      {"a name with a control character", [](DeviceRoot& t, Reports&) { write(t.card() / "src" / "e\x01", "x"); }},
      {"a path too long", [](DeviceRoot& t, Reports&) { write(t.card() / "src" / std::string(250, 'n'), "x"); }},
      {"a check refusing a file", [](DeviceRoot&, Reports&) {}},
  };
  for (const auto& c : cases) {
    fs::remove_all(flash() / "dst");
    fs::remove_all(card() / "src");
    // An earlier case may have pulled the card or limited the flash, and both are undone before
    // the next one.
    ASSERT_TRUE(zel::storage::insertCard(root_.string(), "update").ok);
    ::unsetenv("ZEL_FLASH_BYTES");
    // Each file spans two chunks, so the first report comes while its file is still incomplete.
    // Together they need 2,400,000 bytes, which exceeds the 1,500,000 of the full flash although
    // one file alone would fit.
    write(card() / "src" / "a", std::string(1'200'000, 'a'));
    write(card() / "src" / "b", std::string(1'200'000, 'b'));
    Reports reports;
    c.arrange(*this, reports);
    CFolderCopier copier(reports.sink());
    bool refuse = std::string(c.what) == "a check refusing a file";
    // The check accepts everything except in the last case, so the other failures come from what
    // was arranged.
    auto check = [refuse](const std::string&, uint64_t, const package::Digest&) { return !refuse; };
    EXPECT_FALSE(copier.CopyTree("\\ResidentFlash\\dst", "\\Storage Card\\src", check, ".new~")) << c.what;
    EXPECT_FALSE(copier.Error().empty()) << c.what;
    copier.ReportComplete();
    EXPECT_EQ(reports.seen.back().first, COPY_JOB_FAILED) << c.what << ": a failed copy never completes";
    // Files finished before the failure may remain, but none under its temporary name.
    for (auto& [path, bytes] : tree(flash() / "dst"))
      EXPECT_EQ(path.find(".new~"), std::string::npos) << c.what << ": " << path << " left behind";
  }
}

TEST_F(FolderCopierTest, WithASuffixNoFileIsEverHalfReplaced) {
  write(card() / "src" / "a", "new a");
  write(card() / "src" / "b", "new b");
  write(flash() / "dst" / "a", "old a");
  write(flash() / "dst" / "b", "old b");
  Reports reports;
  CFolderCopier copier(reports.sink());
  int seen = 0;
  // The second file the copy meets is refused: the first is new, the second still old.
  auto check = [&seen](const std::string&, uint64_t, const package::Digest&) { return ++seen < 2; };
  EXPECT_FALSE(copier.CopyTree("\\ResidentFlash\\dst", "\\Storage Card\\src", check, ".new~"));
  auto after = tree(flash() / "dst");
  // Two entries mean that the refused file's temporary copy is gone too.
  ASSERT_EQ(after.size(), 2u);
  int replaced = 0;
  for (auto& [path, bytes] : after) {
    EXPECT_TRUE(bytes == "new " + path || bytes == "old " + path) << path;
    // The order in which the folder is listed is not fixed, so the test counts replaced files and
    // does not name the one that was.
    replaced += bytes == "new " + path;
  }
  EXPECT_EQ(replaced, 1);
}

}  // namespace
}  // namespace cardflash::testing
