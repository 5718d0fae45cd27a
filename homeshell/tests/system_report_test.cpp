/*
 * Checks the text builders behind the system information screen and the examine report. The serial
 * text and version strings go in as finished parts, sizes go in as bytes and come out in
 * kilobytes, and the report is a header block followed by listing blocks of fixed size, padded
 * with zeros. Folder contents come from a callback, so the report is built here from a map instead
 * of a file system.
 */
#include "system_report.h"

#include <gtest/gtest.h>

#include <map>

namespace {

std::array<uint8_t, IDENT_SIZE> ident(const std::string& text) {
  std::array<uint8_t, IDENT_SIZE> bytes{};
  std::copy_n(text.begin(), std::min(text.size(), bytes.size()), bytes.begin());
  return bytes;
}

TEST(SerialText, CutAfterThirtyOrThirtyTwoCharactersByTheFifteenth) {
  // With a K in fifteenth place 32 characters are shown; the serial with a digit there loses its
  // 31st character, the final 1. Shorter texts end in a blank and a line feed. The byte 0xE9 comes
  // out as UTF-8, and its literal is split because the digits after it would otherwise be read as
  // part of the escape.
  const std::pair<std::string, std::string> cases[] = {
      {"SIMHU207120600K00000000000000001", "SIMHU207120600K00000000000000001"},
      {"SIMHU20712060010000000000000001", "SIMHU2071206001000000000000000"},
      {"ABC", "ABC \n"},
      {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO \n"},
      {"ABCDEFGHIJKLMN\xE9"
       "0123456789",
       "ABCDEFGHIJKLMN\xC3\xA9"
       "0123456789 \n"},
      {"", " \n"},
  };
  for (const auto& [serial, shown] : cases) EXPECT_EQ(SerialText(ident(serial)), shown) << serial;
}

TEST(SysInfoText, ColumnsFromTheFigures) {
  // The memory total is the sum of physical memory and storage: 64 MB + 32 MB = 98304 KB. The free
  // figures stay separate.
  SystemFigures f{true, 5, 0, 64u << 20, 20u << 20, 32u << 20, 30u << 20};
  const SysInfoColumns c = SysInfoText(f, "01.05", "01.08.02", "SERIAL \n");
  EXPECT_EQ(c.labels,
            "OS Version:\nProcessor:\nMemory total: \nRAM free: \nStorage free: \nSW Version:\nRADIO "
            "Version:\nSYS Serial num:\n");
  EXPECT_EQ(c.values,
            "WinCE 5.0 ( v01.05 ) \nSAMSUNG ARM920T-S3C2443 400MHz\n98304 KB \n20480 KB \n30720 KB \n"
            "ZEV_OZUZ V0.9.58 07/12/06 \nv01.08.02  \nSERIAL \n");
  // The sum exceeds 32 bits: 4294967295 + 33554432 bytes, divided by 1024 and rounded down, is
  // 4227071.
  f.totalPhys = 0xFFFFFFFF;  // no wrap-around of the sum
  EXPECT_NE(SysInfoText(f, "", "", "").values.find("\n4227071 KB \n"), std::string::npos);
  // Without this flag the version line is left out, so the labels begin with the processor.
  f.ceOsVersion = false;
  EXPECT_EQ(SysInfoText(f, "", "", "").labels.rfind("Processor:", 0), 0u);
  EXPECT_EQ(SysInfoText(f, "", "", "").values.find("v  \n"), SysInfoText(f, "", "", "").values.size() - 4);
}

// The text of each block, up to its first zero, and that the rest is zeros.
std::vector<std::string> blocks(const std::vector<uint8_t>& report) {
  std::vector<std::string> texts;
  size_t at = 0;
  // The first block has the header size and later ones the listing size. The position advances by
  // the old size before the new one is set, so the order of the two assignments matters.
  for (size_t size = EXAMINE_HEADER_BLOCK; at + size <= report.size(); at += size, size = EXAMINE_LISTING_BLOCK) {
    std::string block(report.begin() + static_cast<std::ptrdiff_t>(at),
                      report.begin() + static_cast<std::ptrdiff_t>(at + size));
    const size_t end = block.find('\0');
    // A block must keep at least one zero, so its text may not fill it completely.
    EXPECT_NE(end, std::string::npos);
    EXPECT_EQ(block.find_first_not_of('\0', end), std::string::npos);
    texts.push_back(block.substr(0, end));
  }
  // Bytes left over here would mean a block of incomplete size at the end.
  EXPECT_EQ(at, report.size());
  return texts;
}

class ExamineReport : public ::testing::Test {
 protected:
  std::vector<uint8_t> build() {
    // A folder not in the map yields no value, which is different from an empty folder.
    return BuildExamineReport(facts, [&](const std::string& folder) -> std::optional<std::vector<FolderEntry>> {
      auto it = tree.find(folder);
      if (it == tree.end()) return std::nullopt;
      return it->second;
    });
  }
  // The free space of 4072 bytes must be reported as 3 kb, rounded down.
  ExamineFacts facts{"01.05", "01.08.02", "SER \n", 3 * 1024 + 1000};
  std::map<std::string, std::vector<FolderEntry>> tree;
};

TEST_F(ExamineReport, HeaderBlockAloneWithoutTheNavigationFolder) {
  const auto texts = blocks(build());
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0],
            "ZEL Examine txt File\r\n\r\nOS ver :\t01.05\r\nSW ver :\tZEV_OZUZ V0.9.58 07/12/06\r\nRADIO ver :\t"
            "01.08.02\r\nSerial Num :\tSER \n\r\nNand Free Space :\t3 kb\r\n\r\nIGO :\t\r\n");
}

// Attribute 0x10 marks a folder, which gets blocks of its own; 0x11 is a folder that is also
// read-only and is listed like a file. MAP is looked up and printed in lower case.
TEST_F(ExamineReport, SubFolderBlocksComeBeforeTheTopLinesAndAReadOnlyFolderIsALine) {
  tree["\\ResidentFlash\\igo"] = {{"a.txt", 0x20, 10}, {"MAP", 0x10, 0}, {"RO", 0x11, 4096}, {"b.txt", 0x20, 20}};
  tree["\\ResidentFlash\\igo\\map"] = {{"road.fbl", 0x20, 100}};
  const auto texts = blocks(build());
  const std::string head = "\r\n\\ResidentFlash\\igo\\map---------------------------\r\n";
  // The folder's heading first appears in a block alone and then again in front of its line. The
  // header block is compared with itself, as its text is checked elsewhere.
  EXPECT_EQ(texts, (std::vector<std::string>{texts[0], head, head + "\r\nroad.fbl\t\t100\t bytes",
                                             "\r\na.txt\t\t10\t bytes\r\nRO\t\t4096\t bytes\r\nb.txt\t\t20\t bytes"}));
}

// Two hundred long lines need at least three listing blocks. Each must start with a complete line,
// and joined together they must give back the full list with nothing lost or repeated.
TEST_F(ExamineReport, LinesBeyondOneBlockContinueInTheNextWhole) {
  std::vector<FolderEntry> many;
  std::string all;
  for (int i = 0; i < 200; ++i) {
    many.push_back({"file_with_a_rather_long_name_" + std::to_string(i) + ".dat", 0x20, static_cast<DWORD>(i)});
    all += "\r\n" + many.back().name + "\t\t" + std::to_string(i) + "\t bytes";
  }
  tree["\\ResidentFlash\\igo"] = many;
  const auto texts = blocks(build());
  ASSERT_GT(texts.size(), 3u);
  std::string joined;
  for (size_t i = 1; i < texts.size(); ++i) {
    EXPECT_EQ(texts[i].rfind("\r\nfile_with", 0), 0u) << i;
    joined += texts[i];
  }
  EXPECT_EQ(joined, all);
}

}  // namespace
