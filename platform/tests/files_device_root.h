// A fresh device root per test, beside a folder that stands for "outside the root".
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/local_handle.h"
#include "ce/errors.h"
#include "ce/file.h"

namespace ce::testing {

namespace fs = std::filesystem;

// Gives each test its own temporary directory with root_ and outside_ side by side, so
// "\..\outside" taken literally from the root would reach the second. The root and flash size are
// passed through environment variables, which are process-wide, so tests sharing a process must
// not run at the same time.
class DeviceRootTest : public ::testing::Test {
 protected:
  // 4 << 20 is 4,194,304 bytes; a test that needs more calls setFlashBytes.
  static constexpr unsigned long long kDefaultFlashBytes = 4ull << 20;

  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so it needs a writable string, and templ then holds
    // the real path.
    std::string templ = (fs::temp_directory_path() / "zel-files-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    base_ = templ;
    root_ = base_ / "root";
    outside_ = base_ / "outside";
    fs::create_directories(root_ / "ResidentFlash");
    fs::create_directories(outside_);
    writeHost(outside_ / "secret.txt", "secret");
    ::setenv("ZEL_ROOT", root_.c_str(), 1);
    setFlashBytes(kDefaultFlashBytes);
  }
  void TearDown() override {
    ::unsetenv("ZEL_ROOT");
    ::unsetenv("ZEL_FLASH_BYTES");
    std::error_code ignored;
    // Tests may leave read-only files and folders, which could stop remove_all, so owner rights
    // are restored first. Links are skipped because fs::permissions would act on their target.
    fs::permissions(base_, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (auto& p : fs::recursive_directory_iterator(base_, ignored))
      if (!p.is_symlink()) fs::permissions(p.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(base_, ignored);
  }

  static void setFlashBytes(unsigned long long bytes) { ::setenv("ZEL_FLASH_BYTES", std::to_string(bytes).c_str(), 1); }
  static void writeHost(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // A file that cannot be opened reads as an empty string; use fs::exists where absence matters.
  static std::string readHost(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Every entry outside the root, with its content, to prove nothing there changed.
  std::string outsideSnapshot() const {
    std::string all;
    for (auto& p : fs::recursive_directory_iterator(outside_))
      all += p.path().string() + "=" + (p.is_regular_file() ? readHost(p.path()) : "") + ";";
    return all;
  }

  // Writes (creating or replacing) a file through the CE file API.
  static bool writeCe(const char* cePath, const std::string& text, DWORD* written = nullptr) {
    HANDLE h = CreateFile(cePath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD done = 0;
    BOOL ok = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
    // Kept across closeLocal, which could change it, so that the caller sees the error left by
    // WriteFile.
    DWORD error = GetLastError();
    ce::closeLocal(h);
    // Set even when the write failed, but left untouched when the file could not be opened.
    if (written) *written = done;
    SetLastError(error);
    return ok;
  }
  static std::string readCe(const char* cePath) {
    HANDLE h = CreateFile(cePath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // Returned as text, so a failed comparison prints the error code.
    if (h == INVALID_HANDLE_VALUE) return "<cannot open: " + std::to_string(GetLastError()) + ">";
    std::string text;
    char buffer[4096];
    DWORD done = 0;
    while (ReadFile(h, buffer, sizeof buffer, &done, nullptr) && done > 0) text.append(buffer, done);
    ce::closeLocal(h);
    return text;
  }

  fs::path base_, root_, outside_;
};

}  // namespace ce::testing
