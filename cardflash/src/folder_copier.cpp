/*
 * Copies a folder tree from the card in two passes: Count totals the files for the progress bar,
 * then CopyTree writes them, both through ListCardFolder and the same skip rules. CopyTree only
 * returns its outcome; the caller ends the job with ReportComplete or ReportFailed, so an install
 * can come between. Clearing m_bRunning stops the copy before the next file or chunk. With a
 * suffix, each file is written under a temporary name, checked if a check is given, then renamed
 * over the old one.
 */
#include "folder_copier.h"

#include <memory>

namespace {

// Searches from the start after each removal, so longer runs also shrink to one: three backslashes
// become two, then one.
std::string singleBackslashes(std::string path) {
  for (size_t at; (at = path.find("\\\\")) != std::string::npos;) path.erase(at, 1);
  return path;
}

std::string lowered(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Closes on every path out; the close's own result is taken with Close().
class CFileHandle {
 public:
  explicit CFileHandle(HANDLE h) : m_h(h) {}
  ~CFileHandle() {
    if (m_h != INVALID_HANDLE_VALUE) CloseHandle(m_h);
  }
  CFileHandle(const CFileHandle&) = delete;
  CFileHandle& operator=(const CFileHandle&) = delete;
  bool Valid() const { return m_h != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return m_h; }
  // Gives up the handle before closing it, so the destructor does not close it a second time, even
  // when this close fails.
  bool Close() {
    HANDLE h = m_h;
    m_h = INVALID_HANDLE_VALUE;
    return CloseHandle(h) != FALSE;
  }

 private:
  HANDLE m_h;
};

}  // namespace

// On failure `entries` may hold the names read so far, and `why`, if given, gets the reason. One
// bad name fails the whole folder instead of being left out.
bool ListCardFolder(const std::string& folder, std::vector<CardEntry>& entries, size_t longestSuffix,
                    std::string* why) {
  entries.clear();
  std::string top = singleBackslashes(folder);
  WIN32_FIND_DATA data;
  HANDLE find = FindFirstFile((top + "\\*.*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) {
    // The search can fail just because the folder is empty; if the folder itself exists, an empty
    // list is the right answer.
    bool empty = GetFileAttributes(top.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (!empty && why) *why = "cannot list " + top;
    return empty;
  }
  bool ok = true;
  do {
    CardEntry e{data.cFileName, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow};
    if (!package::isSafeName(e.name)) {
      if (why) *why = "unsafe name in " + top;
      ok = false;
    } else if (top.size() + 1 + e.name.size() + longestSuffix >= MAX_PATH) {
      // The limit counts the separator, the suffix and the ending null: with a folder of 200
      // characters and a suffix of 4, a name of 54 fits (259) and one of 55 does not.
      if (why) *why = "path too long: " + top + "\\" + e.name;
      ok = false;
    } else {
      entries.push_back(std::move(e));
    }
  } while (ok && FindNextFile(find, &data));
  FindClose(find);
  return ok;
}

// The added backslash ties the match to the start of the name, in either case: Maps and maps2 are
// skipped, oldmaps is not.
bool CFolderCopier::Skips(const std::string& folderName) const {
  return m_bSkipMaps && lowered("\\" + folderName).find("\\maps") != std::string::npos;
}

uint64_t CFolderCopier::Count(const std::string& source) {
  m_nTotal = 0;
  m_nFileCount = 0;
  countFolder(source);
  CeDebugPrintf("####### File Cnt : %llu, Size : %.1f \n", static_cast<unsigned long long>(m_nFileCount),
                static_cast<double>(m_nTotal) / 1024.0);
  return m_nTotal;
}

bool CFolderCopier::countFolder(const std::string& folder) {
  std::vector<CardEntry> entries;
  if (!ListCardFolder(folder, entries, 0, nullptr)) return false;
  for (const auto& e : entries) {
    // Must skip what copyFolder skips, or the total and the bytes reported would not agree.
    if (!e.folder) {
      ++m_nFileCount;
      m_nTotal += e.size;
    } else if (e.name[0] != '.' && !Skips(e.name)) {
      countFolder(folder + "\\" + e.name);
    }
  }
  return true;
}

// Keeps the first reason; later ones are only logged. Returns false so callers can return it
// directly.
bool CFolderCopier::fail(const std::string& why) {
  if (m_strError.empty()) m_strError = why;
  CeDebugPrintf("[CARDFLASH] copy failed: %s\n", why.c_str());
  return false;
}

bool CFolderCopier::CopyTree(const std::string& destination, const std::string& source, const FileCheck& check,
                             const std::string& temporarySuffix) {
  m_dwStartTick = GetTickCount();
  m_bRunning = true;
  m_bActive = true;
  m_copied.clear();
  m_strError.clear();
  m_report(COPY_JOB_START, 0);
  bool ok = copyFolder(destination, source, "", check, temporarySuffix);
  CeDebugPrintf("#### Copy :  Dest=> %s, Src => %s \n", destination.c_str(), source.c_str());
  if (ok && !m_bRunning) ok = fail("stopped");
  // A failed copy can never be reported complete.
  if (!ok) m_bActive = false;
  return ok;
}

void CFolderCopier::ReportComplete() {
  // A stop after a whole copy (the card pulled during the install) changes nothing that
  // was installed, so the job is still complete.
  if (!m_bActive) return ReportFailed();
  m_bActive = false;
  m_bRunning = false;
  // Logged first: the report ends in the unit's restart.
  double seconds = static_cast<double>(GetTickCount() - m_dwStartTick) / 1000.0;
  int kb = static_cast<int>(m_nTotal / 1024);
  CeDebugPrintf("time =%.3f, size =%d KB \r\n File_Count = %llu \r\n vel= %d [KB/sec]", seconds, kb,
                static_cast<unsigned long long>(m_nFileCount), seconds > 0 ? static_cast<int>(kb / seconds) : kb);
  m_report(COPY_JOB_COMPLETE, 0);
}

void CFolderCopier::ReportFailed() {
  m_bActive = false;
  m_bRunning = false;
  m_report(COPY_JOB_FAILED, 0);
}

bool CFolderCopier::copyFolder(const std::string& destination, const std::string& source, const std::string& relative,
                               const FileCheck& check, const std::string& suffix) {
  // All names of this folder are checked before its first file is written, against the card's path
  // and then the destination's.
  std::vector<CardEntry> entries;
  std::string why;
  if (!ListCardFolder(source, entries, suffix.size(), &why)) return fail(why);
  // The destination side may be longer than the card's.
  for (const auto& e : entries)
    if (destination.size() + 1 + e.name.size() + suffix.size() >= MAX_PATH)
      return fail("path too long: " + destination + "\\" + e.name);
  // An existing folder also makes this call fail, so the attributes decide whether that is an
  // error.
  if (!CreateDirectory(destination.c_str(), nullptr) &&
      GetFileAttributes(destination.c_str()) == INVALID_FILE_ATTRIBUTES)
    return fail("cannot create " + destination);
  for (const auto& e : entries) {
    if (!m_bRunning) return fail("stopped");
    std::string from = source + "\\" + e.name, to = destination + "\\" + e.name;
    // The check and m_copied get the path below the tree's root with forward slashes, for example
    // bin/a.exe.
    std::string path = relative.empty() ? e.name : relative + "/" + e.name;
    if (e.folder) {
      if (e.name[0] == '.' || Skips(e.name)) continue;
      CeDebugPrintf("###### Copy File : %s \n", from.c_str());
      if (!copyFolder(to, from, path, check, suffix)) return false;
      continue;
    }
    package::Digest digest;
    uint64_t size = 0;
    std::string written = to + suffix;
    bool ok = copyFile(from, written, check ? &digest : nullptr, size, !suffix.empty());
    // Checked before the rename, so with a suffix a mismatch leaves the old file in place.
    if (ok && check && !check(path, size, digest)) ok = fail(path + " does not match the signed package");
    if (ok && !suffix.empty() && !MoveFileEx(written.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING))
      ok = fail("cannot rename " + written);
    if (!ok) {
      DeleteFile(written.c_str());
      return false;
    }
    m_copied.push_back(path);
  }
  return true;
}

bool CFolderCopier::copyFile(const std::string& source, const std::string& target, package::Digest* digest,
                             uint64_t& size, bool flush) {
  CFileHandle in(CreateFile(source.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!in.Valid()) return fail("cannot open " + source);
  CFileHandle out(CreateFile(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  if (!out.Valid()) return fail("cannot create " + target);
  DWORD high = 0;
  DWORD low = GetFileSize(in.Get(), &high);
  size = static_cast<uint64_t>(high) << 32 | low;
  // 0xFFFFFFFF is also the true low half of some sizes, such as 4 GB less one byte, so only the
  // last error tells a failure.
  if (low == INVALID_FILE_SIZE && GetLastError() != 0) return fail("cannot size " + source);

  // One buffer for the whole job: a fresh megabyte per file costs more than its copy.
  if (!m_buffer) m_buffer.reset(new uint8_t[COPY_CHUNK_BYTES]);
  uint8_t* buffer = m_buffer.get();
  package::Sha256 sha;
  bool ok = true;
  for (uint64_t left = size; left > 0 && ok;) {
    if (!m_bRunning) {
      ok = fail("stopped");
      break;
    }
    DWORD piece = left < COPY_CHUNK_BYTES ? static_cast<DWORD>(left) : COPY_CHUNK_BYTES;
    DWORD got = 0, put = 0;
    // The loop asks for no more than the size read at the start, so a short read is an error, not
    // the end of the file.
    if (!ReadFile(in.Get(), buffer, piece, &got, nullptr) || got != piece) {
      ok = fail("cannot read " + source);
    } else if (!WriteFile(out.Get(), buffer, piece, &put, nullptr) || put != piece) {
      ok = fail("cannot write " + target);
    } else {
      if (digest) sha.update(buffer, piece);
      left -= piece;
      m_report(COPY_CHUNK_WRITTEN, static_cast<LPARAM>(put));
    }
  }
  // A file renamed over its old one must be on the store first, or a power cut could
  // leave neither.
  if (ok && flush && !FlushFileBuffers(out.Get())) ok = fail("cannot flush " + target);
  if (!in.Close()) {
    OutputDebugString("[CARDFLASH] src error\n");
    ok = ok && fail("cannot close " + source);
  }
  if (!out.Close()) {
    OutputDebugString("[CARDFLASH] tar error\n");
    ok = ok && fail("cannot close " + target);
  }
  if (digest) *digest = sha.finish();
  return ok;
}
