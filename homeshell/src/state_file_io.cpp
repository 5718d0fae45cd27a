/*
 * Reads the start of a file and replaces whole files, with a handle owner that closes the file on
 * every way out.
 */
#include "state_file_io.h"

#include "ce/file.h"
#include "ce/sync.h"

namespace {

class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : m_hFile(handle) {}
  ~FileHandle() {
    if (valid()) CloseHandle(m_hFile);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  bool valid() const { return m_hFile != INVALID_HANDLE_VALUE && m_hFile != nullptr; }
  HANDLE get() const { return m_hFile; }
  // Closes early and reports the result, which the destructor cannot. The member is invalidated
  // first, so the destructor does not close the handle a second time.
  bool close() {
    HANDLE handle = m_hFile;
    m_hFile = INVALID_HANDLE_VALUE;
    return CloseHandle(handle) != FALSE;
  }

 private:
  HANDLE m_hFile;
};

}  // namespace

std::optional<std::vector<uint8_t>> ReadFileStart(const std::string& cePath, size_t maxBytes) {
  FileHandle file(CreateFile(cePath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return std::nullopt;
  std::vector<uint8_t> content(maxBytes);
  size_t filled = 0;
  DWORD got = 0;
  // One call may deliver less than asked for. A read error ends the loop like the end of the file,
  // and the bytes read so far are returned.
  while (filled < maxBytes &&
         ReadFile(file.get(), content.data() + filled, static_cast<DWORD>(maxBytes - filled), &got, nullptr) && got > 0)
    filled += got;
  content.resize(filled);
  return content;
}

bool ReplaceWholeFile(const std::string& cePath, const std::vector<uint8_t>& content) {
  const std::string temporary = cePath + ".new";
  FileHandle file(CreateFile(temporary.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return false;
  DWORD written = 0;
  bool complete = WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
                  written == content.size() && FlushFileBuffers(file.get());
  // close() stands on the left so that it runs even after a failed write: the file is opened
  // without sharing and must be closed before it is renamed or deleted.
  complete = file.close() && complete;
  if (!complete || !MoveFileEx(temporary.c_str(), cePath.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFile(temporary.c_str());
    return false;
  }
  return true;
}
