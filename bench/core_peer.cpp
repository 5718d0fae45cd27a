// The far side of the core benchmarks, run on the board as a device program.
//   core_peer queue-echo IN OUT   reads records from IN and writes each to OUT
//   core_peer queue-sink IN N     reads N records, then sets the event "ZEL_BENCH_DONE"
//   core_peer event-echo A B      waits for event A and sets event B, forever
#include <sstream>
#include <string>
#include <vector>

#include "ce/ce.h"

namespace {
constexpr DWORD kRecordSize = 68;

HANDLE queue(const std::string& name, bool read) {
  MSGQUEUEOPTIONS o{sizeof o, MSGQUEUE_NOPRECOMMIT | MSGQUEUE_ALLOW_BROKEN, 1024, kRecordSize, read};
  return CreateMsgQueue(name.c_str(), &o);
}
}  // namespace

int WinMain(HINSTANCE, HINSTANCE, LPTSTR commandLine, int) {
  std::istringstream in(commandLine ? commandLine : "");
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  if (w.size() < 3) return 2;
  uint8_t record[kRecordSize];
  DWORD got = 0, flags = 0;
  if (w[0] == "queue-echo") {
    HANDLE from = queue(w[1], true), to = queue(w[2], false);
    OutputDebugString("peer ready");
    while (ReadMsgQueue(from, record, sizeof record, &got, INFINITE, &flags))
      WriteMsgQueue(to, record, got, INFINITE, flags);
    return 0;
  }
  if (w[0] == "queue-sink") {
    HANDLE from = queue(w[1], true);
    HANDLE done = CreateEvent(nullptr, FALSE, FALSE, "ZEL_BENCH_DONE");
    long long batch = std::stoll(w[2]);
    OutputDebugString("peer ready");
    for (;;) {
      for (long long i = 0; i < batch; ++i)
        if (!ReadMsgQueue(from, record, sizeof record, &got, INFINITE, &flags)) return 1;
      SetEvent(done);
    }
  }
  if (w[0] == "event-echo") {
    HANDLE a = CreateEvent(nullptr, FALSE, FALSE, w[1].c_str());
    HANDLE b = CreateEvent(nullptr, FALSE, FALSE, w[2].c_str());
    OutputDebugString("peer ready");
    while (WaitForSingleObject(a, INFINITE) == WAIT_OBJECT_0) SetEvent(b);
    return 0;
  }
  return 2;
}
