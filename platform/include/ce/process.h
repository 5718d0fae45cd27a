// Processes and the process snapshot.
#pragma once
#include "ce/types.h"

typedef struct _STARTUPINFO {
  DWORD cb;
} STARTUPINFO, *LPSTARTUPINFO;
typedef struct _PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
} PROCESS_INFORMATION, *LPPROCESS_INFORMATION;

// Runs the file at a CE path (it must exist in the device root). The command line
// is handed to the new program as its arguments.
BOOL CreateProcess(LPCTSTR applicationName, LPTSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                   LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags, LPVOID environment,
                   LPCTSTR currentDirectory, LPSTARTUPINFO startupInfo, LPPROCESS_INFORMATION processInformation);
[[noreturn]] void ExitProcess(UINT exitCode);
#define PROCESS_ALL_ACCESS 0x001F0FFFu
#define PROCESS_TERMINATE 0x0001u
HANDLE OpenProcess(DWORD access, BOOL inherit, DWORD processId);
BOOL TerminateProcess(HANDLE process, UINT exitCode);
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
DWORD GetCurrentProcessId();
HANDLE GetCurrentProcess();
// The running program's own CE path (for example "\ResidentFlash\App\ZelHome.exe").
DWORD GetModuleFileName(HMODULE module, LPTSTR fileName, DWORD size);

#define TH32CS_SNAPPROCESS 0x00000002u
#define TH32CS_SNAPNOHEAPS 0x40000000u
typedef struct tagPROCESSENTRY32 {
  DWORD dwSize;
  DWORD cntUsage;
  DWORD th32ProcessID;
  DWORD th32DefaultHeapID;
  DWORD th32ModuleID;
  DWORD cntThreads;
  DWORD th32ParentProcessID;
  LONG pcPriClassBase;
  DWORD dwFlags;
  TCHAR szExeFile[MAX_PATH];
  DWORD th32MemoryBase;
  DWORD th32AccessKey;
} PROCESSENTRY32, *LPPROCESSENTRY32;
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId);
BOOL Process32First(HANDLE snapshot, LPPROCESSENTRY32 entry);
BOOL Process32Next(HANDLE snapshot, LPPROCESSENTRY32 entry);
BOOL CloseToolhelp32Snapshot(HANDLE snapshot);
