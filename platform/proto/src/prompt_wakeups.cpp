#include "proto/prompt_wakeups.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace zel::proto {

namespace {
// The kernel's sched_attr; glibc has no wrapper for sched_setattr.
struct SchedAttr {
  uint32_t size;
  uint32_t policy;
  uint64_t flags;
  int32_t nice;
  uint32_t priority;
  uint64_t runtime;  // for the normal policy: the slice asked for, in nanoseconds
  uint64_t deadline;
  uint64_t period;
};
constexpr uint64_t kShortestSliceNs = 100'000;
constexpr uint64_t kKeepPolicy = 0x08;  // SCHED_FLAG_KEEP_POLICY
}  // namespace

void preferPromptWakeups() {
  SchedAttr attr{};
  attr.size = sizeof attr;
  attr.flags = kKeepPolicy;
  attr.runtime = kShortestSliceNs;
  // The thread's nice value stays; only the slice changes.
  errno = 0;
  int nice = ::getpriority(PRIO_PROCESS, 0);
  if (errno != 0) return;
  attr.nice = nice;
  ::syscall(SYS_sched_setattr, 0, &attr, 0);
}

}  // namespace zel::proto
