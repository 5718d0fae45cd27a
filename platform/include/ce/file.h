// Files and folders with CE paths, resolved inside the device root.
#pragma once
#include "ce/types.h"

// Gives programs Win32-style file access: CreateFile yields a handle that the read, write, seek,
// size and time calls then take, while the delete, copy, move, attribute and folder calls work
// from a path alone. A folder listing has its own handle, begun by FindFirstFile, advanced by
// FindNextFile and ended by FindClose rather than CloseHandle. The two free-space calls at the end
// differ in width, 64-bit against 32-bit.
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100u
// All bits are set, so compare with this value before masking: 0xFFFFFFFF &
// FILE_ATTRIBUTE_DIRECTORY is nonzero, and a failed lookup would pass for a folder.
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu
#define INVALID_FILE_SIZE 0xFFFFFFFFu
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

// CreateFile also opens the board's devices by name ("SPI0:", "PWM1:", "PIC0:", "CIS1:").
HANDLE CreateFile(LPCTSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES sa, DWORD disposition, DWORD flags,
                  HANDLE templateFile);
BOOL ReadFile(HANDLE h, LPVOID buffer, DWORD toRead, LPDWORD read, LPVOID overlapped);
BOOL WriteFile(HANDLE h, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPVOID overlapped);
DWORD SetFilePointer(HANDLE h, LONG distance, PLONG distanceHigh, DWORD method);
DWORD GetFileSize(HANDLE h, LPDWORD sizeHigh);
BOOL SetEndOfFile(HANDLE h);
BOOL FlushFileBuffers(HANDLE h);
BOOL GetFileTime(HANDLE h, LPFILETIME creation, LPFILETIME access, LPFILETIME write);
BOOL DeleteFile(LPCTSTR name);
BOOL CopyFile(LPCTSTR existing, LPCTSTR target, BOOL failIfExists);
BOOL MoveFile(LPCTSTR existing, LPCTSTR target);
#define MOVEFILE_REPLACE_EXISTING 0x00000001u
// With MOVEFILE_REPLACE_EXISTING a file takes the place of an existing file in one step.
BOOL MoveFileEx(LPCTSTR existing, LPCTSTR target, DWORD flags);
BOOL CreateDirectory(LPCTSTR name, LPSECURITY_ATTRIBUTES sa);
BOOL RemoveDirectory(LPCTSTR name);
DWORD GetFileAttributes(LPCTSTR name);
BOOL SetFileAttributes(LPCTSTR name, DWORD attributes);

typedef struct _WIN32_FIND_DATA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  // The full size is ((ULONGLONG)nFileSizeHigh << 32) | nFileSizeLow. Widen before the shift,
  // because shifting a 32-bit DWORD by 32 is undefined; high 1 and low 0 make 4294967296 bytes.
  DWORD nFileSizeLow;
  DWORD dwOID;
  TCHAR cFileName[MAX_PATH];
} WIN32_FIND_DATA, *LPWIN32_FIND_DATA;
HANDLE FindFirstFile(LPCTSTR pattern, LPWIN32_FIND_DATA data);
BOOL FindNextFile(HANDLE find, LPWIN32_FIND_DATA data);
BOOL FindClose(HANDLE find);

BOOL GetDiskFreeSpaceEx(LPCTSTR directory, PULARGE_INTEGER freeToCaller, PULARGE_INTEGER total,
                        PULARGE_INTEGER totalFree);
typedef struct STORE_INFORMATION {
  // A DWORD counts at most 4294967295 bytes, so larger stores need GetDiskFreeSpaceEx.
  DWORD dwStoreSize;
  DWORD dwFreeSize;
} STORE_INFORMATION, *LPSTORE_INFORMATION;
BOOL GetStoreInformation(LPSTORE_INFORMATION info);
