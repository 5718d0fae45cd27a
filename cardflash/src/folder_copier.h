// CFolderCopier: measures and copies a folder tree from the card to the flash store
// on the update's worker thread, hashing every file as it goes and reporting each
// written chunk to the update window. Count and the setters run on the window
// thread before the worker starts; Stop may come from any thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ce/ce.h"
#include "package/manifest.h"

inline constexpr UINT UM_COPYPROGRESS = WM_USER + 999;  // 0x7E7
// wParam of UM_COPYPROGRESS.
inline constexpr WPARAM COPY_JOB_START = 0x720;
inline constexpr WPARAM COPY_CHUNK_WRITTEN = 0x721;  // lParam: bytes written
inline constexpr WPARAM COPY_JOB_COMPLETE = 0x722;
inline constexpr WPARAM COPY_RESET = 0x723;
inline constexpr WPARAM COPY_JOB_FAILED = 0x724;  // nothing was installed

// Not 1 MiB: the bar moves at least every million bytes and no buffer is larger.
inline constexpr DWORD COPY_CHUNK_BYTES = 1'000'000;

class CFolderCopier {
 public:
  // Sends one report to the owner window and returns once it was handled.
  using Report = std::function<void(WPARAM report, LPARAM bytes)>;
  // A copied file, with the length and SHA-256 of the bytes written; false fails the
  // job. `path` is relative to the copied folder, '/' between components.
  using FileCheck = std::function<bool(const std::string& path, uint64_t size, const package::Digest& sha256)>;

  explicit CFolderCopier(Report report) : m_report(std::move(report)) {}

  void SetSkipMaps(bool skip) { m_bSkipMaps = skip; }
  bool SkipMaps() const { return m_bSkipMaps; }
  // A sub-folder whose name begins with "maps" in any letter case (maps, Maps, maps2,
  // not mymaps) while maps are skipped.
  bool Skips(const std::string& folderName) const;

  // Files and bytes of the tree as the copy would take it.
  uint64_t Count(const std::string& source);
  uint64_t Total() const { return m_nTotal; }
  uint64_t FileCount() const { return m_nFileCount; }

  // Copies source into destination: reports 0x720, then 0x721 per chunk written; every
  // file is hashed as it is written when there is a check. With
  // a suffix each file is written as NAME+suffix, flushed, and renamed over NAME once
  // checked, so no file is ever half replaced. False on the first failure (`Error()` says which);
  // the file in the making is removed, files already finished stay.
  bool CopyTree(const std::string& destination, const std::string& source, const FileCheck& check,
                const std::string& temporarySuffix = "");
  // The job's end: 0x722 with its figures logged (0x724 after a failed copy), or 0x724.
  void ReportComplete();
  void ReportFailed();
  // The copy loops end at their next chunk.
  void Stop() { m_bRunning = false; }

  // Paths of the files the last copy wrote, relative as in FileCheck.
  const std::vector<std::string>& Copied() const { return m_copied; }
  const std::string& Error() const { return m_strError; }

 private:
  bool countFolder(const std::string& folder);
  bool copyFolder(const std::string& destination, const std::string& source, const std::string& relative,
                  const FileCheck& check, const std::string& suffix);
  // Hashes what it writes when `digest` is given; with `flush` the copy is on the store
  // before it counts.
  bool copyFile(const std::string& source, const std::string& target, package::Digest* digest, uint64_t& size,
                bool flush);
  bool fail(const std::string& why);

  Report m_report;
  std::atomic<bool> m_bRunning{false};
  bool m_bActive = false;
  bool m_bSkipMaps = false;
  uint64_t m_nTotal = 0;
  uint64_t m_nFileCount = 0;
  DWORD m_dwStartTick = 0;
  std::vector<std::string> m_copied;
  std::string m_strError;
  std::unique_ptr<uint8_t[]> m_buffer;
};

// One entry of a card folder as the copy and the checks accept it: a plain name, and
// the joined path short enough for the system.
struct CardEntry {
  std::string name;
  bool folder = false;
  uint64_t size = 0;
};
// Entries of a folder ("\*.*" after doubled backslashes are made single); false when
// it cannot be listed. A name that is not one plain component, or a path that would
// reach MAX_PATH with `longestSuffix` added, fails the listing with `why`.
bool ListCardFolder(const std::string& folder, std::vector<CardEntry>& entries, size_t longestSuffix, std::string* why);
