// A device program for scenario tests: each command exercises one service of the
// runtime and reports through the debug log, so a test reads what happened there.
//   ceprobe COMMAND [ARGS]
#include <signal.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "ce/ce.h"

namespace {

// One process runs one command: WinMain splits the command line, and the first word picks a
// function that calls the runtime and logs the results. Some commands are halves of a pair in two
// processes that meet through an object's name, such as queue-write and queue-read, event-wait and
// event-pulse, or mutex-hold and mutex-wait. Lines such as "reader ready" or "mutex waiting" tell
// a test how far one half has come. Commands that end in an endless sleep keep their handles until
// the process is ended from outside.
constexpr DWORD kRecordSize = 68;

// Three 4-byte numbers, 52 bytes of data and a last 4-byte number make 12 + 52 + 4 = 68, with no
// padding between them.
struct Record {
  int32_t sender;
  int32_t command;
  int32_t value;
  uint8_t data[52];
  int32_t length;
};
// Queues are opened with kRecordSize as their largest message while writes pass sizeof r, so the
// two have to agree.
static_assert(sizeof(Record) == kRecordSize);

// Splits at white space only: quotes mean nothing, so an argument cannot contain a space. A null
// command line gives no words.
std::vector<std::string> words(const char* commandLine) {
  std::istringstream in(commandLine ? commandLine : "");
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

HANDLE openQueue(const std::string& name, bool read) {
  // Room for 1024 records. MSGQUEUE_ALLOW_BROKEN lets one end exist without the other, so reader
  // and writer may open in either order; the last field chooses the end this handle is for.
  MSGQUEUEOPTIONS o{sizeof o, MSGQUEUE_NOPRECOMMIT | MSGQUEUE_ALLOW_BROKEN, 1024, kRecordSize, read};
  return CreateMsgQueue(name.c_str(), &o);
}

// Ordinary records are numbered from 0 and alerts from 1000: with 3 and 2 the commands are 0, 1,
// 2, 1000, 1001. As alerts are written last, a reader that sees them earlier shows that they
// overtook.
int queueWrite(const std::string& name, int ordinary, int alerts) {
  HANDLE q = openQueue(name, false);
  if (!q) return 1;
  for (int i = 0; i < ordinary + alerts; ++i) {
    bool alert = i >= ordinary;
    Record r{};
    r.sender = 7;
    r.command = alert ? 1000 + (i - ordinary) : i;
    // A timeout of 0 makes a full queue fail the write instead of blocking it.
    if (!WriteMsgQueue(q, &r, sizeof r, 0, alert ? MSGQUEUE_MSGALERT : 0)) {
      CeDebugPrintf("write %d failed %lu", i, static_cast<unsigned long>(GetLastError()));
      return 1;
    }
  }
  CeDebugPrintf("written %d", ordinary + alerts);
  // Stay until the reader is done, so its end never finds the queue gone.
  Sleep(INFINITE);
}

int queueRead(const std::string& name, int count) {
  HANDLE q = openQueue(name, true);
  if (!q) return 1;
  // Logged only once the read end is open, so a writer started on this line finds a reader.
  OutputDebugString("reader ready");
  for (int i = 0; i < count; ++i) {
    Record r{};
    DWORD got = 0, flags = 0;
    // Waits without limit, so a count larger than what is written keeps the process here.
    if (!ReadMsgQueue(q, &r, sizeof r, &got, INFINITE, &flags)) {
      CeDebugPrintf("read failed %lu", static_cast<unsigned long>(GetLastError()));
      return 1;
    }
    CeDebugPrintf("read command=%d alert=%d size=%lu", r.command, (flags & MSGQUEUE_MSGALERT) ? 1 : 0,
                  static_cast<unsigned long>(got));
  }
  OutputDebugString("read done");
  return 0;
}

// Writes with a timeout of 0 until the queue refuses, then once more against the clock to show
// whether a refused write returns at once.
int queueFill(const std::string& name) {
  HANDLE q = openQueue(name, false);
  Record r{};
  int written = 0;
  while (WriteMsgQueue(q, &r, sizeof r, 0, 0)) ++written;
  // Saved straight away, because the later calls may replace the thread's last error.
  DWORD error = GetLastError();
  DWORD start = GetTickCount();
  BOOL again = WriteMsgQueue(q, &r, sizeof r, 0, 0);
  CeDebugPrintf("filled %d then error %lu again=%d in %lu ms", written, static_cast<unsigned long>(error), again,
                static_cast<unsigned long>(GetTickCount() - start));
  MSGQUEUEINFO info{};
  // The size has to be filled in before the call, as the structure is checked by it.
  info.dwSize = sizeof info;
  GetMsgQueueInfo(q, &info);
  CeDebugPrintf("info count=%lu max=%lu readers=%u writers=%u", static_cast<unsigned long>(info.dwCurrentMessages),
                static_cast<unsigned long>(info.dwMaxMessages), info.wNumReaders, info.wNumWriters);
  return 0;
}

// Thread body: the parameter is the queue handle itself, not a pointer to it.
DWORD readUntilClosed(LPVOID param) {
  HANDLE q = param;
  Record r{};
  DWORD got = 0, flags = 0;
  BOOL ok = ReadMsgQueue(q, &r, sizeof r, &got, INFINITE, &flags);
  CeDebugPrintf("blocked read ended ok=%d error=%lu", ok, static_cast<unsigned long>(GetLastError()));
  return 0;
}

int queueCloseWakesReader(const std::string& name) {
  HANDLE q = openQueue(name, true);
  HANDLE reader = CreateThread(nullptr, 0, readUntilClosed, q, 0, nullptr);
  // Whether the reader is already blocked or not, a closed handle fails it with 6.
  Sleep(200);
  CloseMsgQueue(q);
  // The limit turns a reader that is never woken into a logged 258, the timeout result, instead of
  // a hang.
  DWORD w = WaitForSingleObject(reader, 20000);
  Record r{};
  DWORD got = 0, flags = 0;
  // The closed handle is used on purpose, to log the error it gives.
  BOOL again = ReadMsgQueue(q, &r, sizeof r, &got, 0, &flags);
  CeDebugPrintf("reader thread wait=%lu; read on closed handle ok=%d error=%lu", static_cast<unsigned long>(w), again,
                static_cast<unsigned long>(GetLastError()));
  return 0;
}

// A reader that took records ahead still gets an alert written after them first,
// and the queue's count still includes what it took ahead.
int queueAlertAfterReadAhead(const std::string& name) {
  HANDLE reader = openQueue(name, true);
  HANDLE writer = openQueue(name, false);
  Record r{};
  for (int i = 0; i < 5; ++i) {
    r.command = i;
    WriteMsgQueue(writer, &r, sizeof r, 0, 0);
  }
  DWORD got = 0, flags = 0;
  std::string order;
  // Takes command 0 and gives this end the chance to fetch 1 to 4 ahead before the alert is
  // written.
  ReadMsgQueue(reader, &r, sizeof r, &got, 0, &flags);
  order += std::to_string(r.command);
  r.command = 1000;
  WriteMsgQueue(writer, &r, sizeof r, 0, MSGQUEUE_MSGALERT);
  MSGQUEUEINFO info{};
  info.dwSize = sizeof info;
  // A reply on the same connection: the board's alert notice is in by then.
  GetMsgQueueInfo(reader, &info);
  while (ReadMsgQueue(reader, &r, sizeof r, &got, 0, &flags)) order += " " + std::to_string(r.command);
  // With the alert first among the rest, the order reads 0 1000 1 2 3 4. The count was taken
  // before the draining loop, so it covers the alert and the four older records: 5.
  CeDebugPrintf("ahead order=%s count=%lu", order.c_str(), static_cast<unsigned long>(info.dwCurrentMessages));
  return 0;
}

// Records pushed to a standing reader are out of every other reader's reach, so a
// second reader stops the pushing: what is written next is there for either to read.
int queueSecondReader(const std::string& name) {
  HANDLE first = openQueue(name, true);
  HANDLE writer = openQueue(name, false);
  Record r{};
  DWORD got = 0, flags = 0;
  // The queue is still empty, so this read gets nothing; it is there to make the first end a
  // reader that has already asked for records.
  ReadMsgQueue(first, &r, sizeof r, &got, 0, &flags);
  // Opened before the writes, since the point is where records go once two readers exist.
  HANDLE second = openQueue(name, true);
  for (int i = 0; i < 3; ++i) {
    r.command = i;
    WriteMsgQueue(writer, &r, sizeof r, 0, 0);
  }
  std::string order;
  while (ReadMsgQueue(second, &r, sizeof r, &got, 0, &flags)) order += " " + std::to_string(r.command);
  // Tried after the second reader has emptied the queue. If that one got 0, 1 and 2, nothing is
  // left here and the read fails.
  BOOL firstGot = ReadMsgQueue(first, &r, sizeof r, &got, 0, &flags);
  CeDebugPrintf("second reader got%s; first ok=%d error=%lu", order.c_str(), firstGot,
                static_cast<unsigned long>(GetLastError()));
  return 0;
}

// The delay lets the starting thread get into its wait first, so the write has a sleeping waiter
// to wake.
DWORD writeLater(LPVOID param) {
  Sleep(100);
  Record r{};
  WriteMsgQueue(param, &r, sizeof r, 0, 0);
  return 0;
}

// A read end is signalled while a record waits for it, wherever the record is kept.
int queueWaitOnReadEnd(const std::string& name) {
  HANDLE reader = openQueue(name, true);
  HANDLE writer = openQueue(name, false);
  Record r{};
  DWORD got = 0, flags = 0;
  // An empty read first, so that the record written next may already be kept on the reader's side
  // when the handle is waited on.
  ReadMsgQueue(reader, &r, sizeof r, &got, 0, &flags);
  WriteMsgQueue(writer, &r, sizeof r, 0, 0);
  DWORD waiting = WaitForSingleObject(reader, 0);
  ReadMsgQueue(reader, &r, sizeof r, &got, 0, &flags);
  // The only record has been read, so this should time out with 258, where the wait before it
  // gives 0.
  DWORD taken = WaitForSingleObject(reader, 0);
  HANDLE thread = CreateThread(nullptr, 0, writeLater, writer, 0, nullptr);
  DWORD later = WaitForSingleObject(reader, 10000);
  // The thread still uses the writer handle, so it is seen to its end before the process returns.
  WaitForSingleObject(thread, INFINITE);
  CeDebugPrintf("wait waiting=%lu taken=%lu later=%lu", static_cast<unsigned long>(waiting),
                static_cast<unsigned long>(taken), static_cast<unsigned long>(later));
  return 0;
}

int eventWait(const std::string& name, DWORD timeout) {
  // The two FALSE values make an event that resets itself after releasing one waiter and that
  // starts unsignalled.
  HANDLE e = CreateEvent(nullptr, FALSE, FALSE, name.c_str());
  OutputDebugString("event waiting");
  DWORD first = WaitForSingleObject(e, timeout);
  // A pulse leaves nothing behind for a later wait.
  DWORD second = WaitForSingleObject(e, 0);
  CeDebugPrintf("event first=0x%lx second=0x%lx", static_cast<unsigned long>(first),
                static_cast<unsigned long>(second));
  return 0;
}

// A pulse releases only threads that are waiting at that moment, so event-wait has to be in its
// wait already. OpenEvent creates nothing: without that process the handle is null and the pulse
// is skipped.
int eventPulse(const std::string& name) {
  HANDLE e = OpenEvent(EVENT_ALL_ACCESS, FALSE, name.c_str());
  BOOL ok = e && PulseEvent(e);
  CeDebugPrintf("pulsed ok=%d", ok);
  return 0;
}

struct Counter {
  CRITICAL_SECTION lock;
  int value = 0;
};

// Two threads run this on one Counter, so the value ends at 2000 if the lock loses no increment.
// The result 5 is there to be read back as the thread's exit code.
DWORD countTwice(LPVOID param) {
  auto* c = static_cast<Counter*>(param);
  for (int i = 0; i < 1000; ++i) {
    EnterCriticalSection(&c->lock);
    EnterCriticalSection(&c->lock);  // recursive, as on the device
    ++c->value;
    LeaveCriticalSection(&c->lock);
    LeaveCriticalSection(&c->lock);
  }
  return 5;
}

// Ends the thread from inside the call, so 9 has to arrive as its exit code without a return.
DWORD exitEarly(LPVOID) { ExitThread(9); }

int threads() {
  Counter c;
  InitializeCriticalSection(&c.lock);
  DWORD id = 0;
  HANDLE a = CreateThread(nullptr, 0, countTwice, &c, 0, &id);
  HANDLE b = CreateThread(nullptr, 0, countTwice, &c, CREATE_SUSPENDED, nullptr);
  // A suspended thread cannot finish, so this wait should run out with 0x102.
  DWORD beforeResume = WaitForSingleObject(b, 100);
  ResumeThread(b);
  HANDLE both[] = {a, b};
  // TRUE waits for both threads. Only then may the value be read and the lock deleted, as the
  // counter lives on this function's stack.
  DWORD all = WaitForMultipleObjects(2, both, TRUE, 20000);
  HANDLE early = CreateThread(nullptr, 0, exitEarly, nullptr, 0, nullptr);
  WaitForSingleObject(early, 20000);
  DWORD codeA = 0, codeEarly = 0;
  GetExitCodeThread(a, &codeA);
  GetExitCodeThread(early, &codeEarly);
  CeDebugPrintf("threads suspended=0x%lx all=0x%lx value=%d codes=%lu,%lu id=%d",
                static_cast<unsigned long>(beforeResume), static_cast<unsigned long>(all), c.value,
                static_cast<unsigned long>(codeA), static_cast<unsigned long>(codeEarly), id != 0);
  DeleteCriticalSection(&c.lock);
  return 0;
}

// Calls on handles that name nothing fail harmlessly; the system figures are the device's.
int handlesAndSystem() {
  BOOL zero = CloseHandle(nullptr);
  // Each error is fetched directly after its call, before the next one can replace it.
  DWORD zeroError = GetLastError();
  BOOL invalid = CloseHandle(INVALID_HANDLE_VALUE);
  DWORD invalidError = GetLastError();
  DWORD wait = WaitForSingleObject(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x1234)), 0);
  DWORD waitError = GetLastError();
  BOOL set = SetEvent(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x1234)));
  OSVERSIONINFO v{};
  v.dwOSVersionInfoSize = sizeof v;
  GetVersionEx(&v);
  MEMORYSTATUS m{};
  GlobalMemoryStatus(&m);
  auto* block = static_cast<uint8_t*>(LocalAlloc(LPTR, 64));
  // LPTR asks for zeroed memory; the first and last of the 64 bytes stand for the block. A null
  // block counts as not zeroed.
  bool zeroed = block && block[0] == 0 && block[63] == 0;
  LocalFree(block);
  char path[MAX_PATH];
  GetModuleFileName(nullptr, path, MAX_PATH);
  CeDebugPrintf(
      "close0=%d/%lu closeInvalid=%d/%lu wait=0x%lx/%lu set=%d version=%lu.%lu/%lu memory=%d zeroed=%d path=%s", zero,
      static_cast<unsigned long>(zeroError), invalid, static_cast<unsigned long>(invalidError),
      static_cast<unsigned long>(wait), static_cast<unsigned long>(waitError), set,
      static_cast<unsigned long>(v.dwMajorVersion), static_cast<unsigned long>(v.dwMinorVersion),
      static_cast<unsigned long>(v.dwPlatformId), m.dwTotalPhys > 0, zeroed, path);
  return 0;
}

int mutexHold(const std::string& name) {
  // TRUE asks to own the mutex from its creation. If the name already exists that request is
  // ignored, and the logged error is ERROR_ALREADY_EXISTS.
  HANDLE m = CreateMutex(nullptr, TRUE, name.c_str());
  CeDebugPrintf("holding %s error=%lu", name.c_str(), static_cast<unsigned long>(GetLastError()));
  (void)m;
  Sleep(INFINITE);
}

// Tells how the holder let go: 0x0 means the mutex was released, 0x80 that its owner ended while
// still holding it, and 0x102 that 30 seconds passed.
int mutexWait(const std::string& name) {
  HANDLE m = CreateMutex(nullptr, FALSE, name.c_str());
  // Read before the next log call, since success with an existing name shows only in the last
  // error.
  DWORD error = GetLastError();
  OutputDebugString("mutex waiting");
  DWORD w = WaitForSingleObject(m, 30000);
  CeDebugPrintf("mutex exists=%d wait=0x%lx", error == ERROR_ALREADY_EXISTS, static_cast<unsigned long>(w));
  return 0;
}

int snapshot() {
  HANDLE s = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32 e{};
  // Process32First fails unless the entry's size is set beforehand.
  e.dwSize = sizeof e;
  std::string names;
  for (BOOL ok = Process32First(s, &e); ok; ok = Process32Next(s, &e)) names += std::string(" ") + e.szExeFile;
  CloseToolhelp32Snapshot(s);
  CeDebugPrintf("snapshot:%s", names.c_str());
  return 0;
}

// Ends every process with this executable name, as the update program does.
int killByName(const std::string& name) {
  HANDLE s = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32 e{};
  e.dwSize = sizeof e;
  for (BOOL ok = Process32First(s, &e); ok; ok = Process32Next(s, &e)) {
    // Names are compared without regard to case. An entry called nk.exe is tried as well, whatever
    // name was given, so the log also shows how ending that one turns out.
    if (strcasecmp(e.szExeFile, name.c_str()) != 0 && std::strcmp(e.szExeFile, "nk.exe") != 0) continue;
    HANDLE p = OpenProcess(PROCESS_TERMINATE, FALSE, e.th32ProcessID);
    BOOL ended = TerminateProcess(p, 42);
    // Termination may finish after the call returns; without the wait the exit code could still
    // read as 259, still active, instead of 42. A refused termination is not waited for.
    if (ended) WaitForSingleObject(p, 20000);
    DWORD code = 0;
    GetExitCodeProcess(p, &code);
    CeDebugPrintf("terminate %s ok=%d exit=%lu", e.szExeFile, ended, static_cast<unsigned long>(code));
    CloseHandle(p);
  }
  CloseToolhelp32Snapshot(s);
  return 0;
}

// The numbers go on unchecked, so a month of 13 reaches SetLocalTime. The date is then read back,
// which shows whether a refused call left the clock alone.
int setTime(int year, int month, int day) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day);
  // Noon is hours away from a change of date, so the day read back is the day set.
  st.wHour = 12;
  BOOL ok = SetLocalTime(&st);
  SYSTEMTIME now{};
  GetLocalTime(&now);
  CeDebugPrintf("settime %04d-%02d-%02d ok=%d now=%04u-%02u-%02u", year, month, day, ok, now.wYear, now.wMonth,
                now.wDay);
  return 0;
}

// Sets the priority and reads it back, then sleeps so that the thread keeps it until the process
// is ended.
int priority() {
  BOOL ok = CeSetThreadPriority(GetCurrentThread(), 99);
  CeDebugPrintf("priority ok=%d now=%d", ok, CeGetThreadPriority(GetCurrentThread()));
  Sleep(INFINITE);
}

int crash() {
  OutputDebugString("crashing");
  // A sanitizer build would catch the fault and exit normally; die of it, as on the device.
  ::signal(SIGSEGV, SIG_DFL);
  // volatile keeps the compiler from dropping the read, which has to happen for the process to
  // fault.
  volatile int* nowhere = nullptr;
  return *nowhere;
}

// Keeps writing to a file on the card, as a program copying to it would, until the
// card goes; then says what writing and reading the still-open handle give.
int cardHold() {
  HANDLE f =
      CreateFile("\\Storage Card\\held.txt", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) {
    CeDebugPrintf("card open failed %lu", static_cast<unsigned long>(GetLastError()));
    return 1;
  }
  DWORD n = 0;
  CeDebugPrintf("card write ok=%d", WriteFile(f, "before\n", 7, &n, nullptr));
  while (WriteFile(f, "x", 1, &n, nullptr)) Sleep(10);
  // The loop ends only on a failed write, and its error has to be saved before the seek and the
  // read can change it.
  DWORD writeError = GetLastError();
  char buf[8];
  // Back to the start: a read at the end of the file can succeed with zero bytes and would tell
  // nothing about the card.
  SetFilePointer(f, 0, nullptr, FILE_BEGIN);
  BOOL readOk = ReadFile(f, buf, sizeof buf, &n, nullptr);
  CeDebugPrintf("card gone write error=%lu read ok=%d error=%lu", static_cast<unsigned long>(writeError), readOk,
                static_cast<unsigned long>(GetLastError()));
  CloseHandle(f);
  return 0;
}

// As many debug lines of about `length` bytes as fast as it can; the last line
// comes once the board would take it again.
int flood(int lines, int length) {
  // The 20 bytes stand roughly for the text before the dots: a length of 100 gives 80 dots.
  // Lengths under 20 give none, where a negative number cast to size_t would ask for a huge
  // string.
  std::string padding(static_cast<size_t>(std::max(0, length - 20)), '.');
  for (int i = 0; i < lines; ++i) CeDebugPrintf("flood line %d %s", i, padding.c_str());
  Sleep(1500);
  OutputDebugString("flood done");
  return 0;
}

}  // namespace

// The process exit code is the command's result; 2 means that no command was given or that it is
// not known.
int WinMain(HINSTANCE, HINSTANCE, LPTSTR commandLine, int) {
  auto w = words(commandLine);
  if (w.empty()) return 2;
  const std::string& c = w[0];
  // A missing argument reads as empty text, and as 0 through num: "queue-write q 3" writes three
  // ordinary records and no alert.
  auto arg = [&](size_t i) { return i < w.size() ? w[i] : std::string(); };
  auto num = [&](size_t i) { return std::atoi(arg(i).c_str()); };
  if (c == "hello") {
    CeDebugPrintf("hello %s", arg(1).c_str());
    return 0;
  }
  if (c == "exit") return num(1);
  if (c == "sleep") Sleep(INFINITE);
  if (c == "queue-write") return queueWrite(arg(1), num(2), num(3));
  if (c == "queue-read") return queueRead(arg(1), num(2));
  if (c == "queue-fill") return queueFill(arg(1));
  if (c == "queue-close") return queueCloseWakesReader(arg(1));
  if (c == "queue-ahead") return queueAlertAfterReadAhead(arg(1));
  if (c == "queue-second-reader") return queueSecondReader(arg(1));
  if (c == "queue-wait") return queueWaitOnReadEnd(arg(1));
  // A timeout of -1 becomes 0xFFFFFFFF in the cast, which is INFINITE.
  if (c == "event-wait") return eventWait(arg(1), static_cast<DWORD>(num(2)));
  if (c == "event-pulse") return eventPulse(arg(1));
  if (c == "threads") return threads();
  if (c == "handles") return handlesAndSystem();
  if (c == "mutex-hold") return mutexHold(arg(1));
  if (c == "mutex-wait") return mutexWait(arg(1));
  if (c == "snapshot") return snapshot();
  if (c == "kill") return killByName(arg(1));
  if (c == "settime") return setTime(num(1), num(2), num(3));
  if (c == "priority") return priority();
  if (c == "crash") return crash();
  if (c == "card-hold") return cardHold();
  if (c == "flood") return flood(num(1), num(2));
  if (c == "repeat") {
    // The text goes through "%s" so that a percent sign in it is not taken as a format.
    for (int i = 0; i < num(1); ++i) CeDebugPrintf("%s", arg(2).c_str());
    return 0;
  }
  return 2;
}
