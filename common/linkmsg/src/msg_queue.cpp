/*
 * Carries fixed-size records over a named queue. A writing end sends under a lock and can wait on
 * the reply event; a reading end runs a thread that either stores a record as the awaited reply or
 * sends a heap copy to the owner window. ArmReply chooses which record counts as the reply,
 * storeReply signals the notify event, and TakeReply fetches the result. The run flag and the
 * queue handle are atomic because the reader thread and the callers share them.
 */
#include "linkmsg/msg_queue.h"

#include <cstring>

#include "ce/errors.h"
#include "ce/msgqueue.h"
#include "ce/sync.h"
#include "ce/system.h"
#include "ce/window.h"
#include "linkmsg/notice.h"
#include "linkmsg/sent_wait.h"

namespace {
// The reader wakes this often to see whether it is asked to stop.
constexpr DWORD READ_SLICE_MS = 200;
// A failing read is retried after this pause instead of spinning.
constexpr DWORD READ_RETRY_MS = 20;

bool isTimeout(DWORD error) { return error == ERROR_TIMEOUT || error == WAIT_TIMEOUT; }
}  // namespace

DWORD MsgQueue::ReaderEntry(LPVOID channel) { return static_cast<MsgQueue*>(channel)->ReaderLoop(); }

CJMsgQue::CJMsgQue(LinkLibraryVariant variant) : m_variant(variant) {}

// Destroy has to run here, while ReaderLoop still exists for the thread; in the base destructor it
// would be too late.
CJMsgQue::~CJMsgQue() { Destroy(); }

BOOL CJMsgQue::Open(LPCTSTR name, HWND owner, BOOL readAccess, HANDLE* replyEvent) {
  return OpenEx(name, LINK_QUEUE_FLAGS, LINK_QUEUE_RECORDS, owner, readAccess, replyEvent);
}

BOOL CJMsgQue::OpenEx(LPCTSTR name, DWORD flags, DWORD maxRecords, HWND owner, BOOL readAccess, HANDLE* replyEvent) {
  // A channel opens once until Destroy: a reader that ended on a close record still leaves
  // m_hReader set, so reopening is refused.
  if (name == nullptr || m_hQueue.load() != nullptr || m_hReader != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  HANDLE event = nullptr;
  if (replyEvent != nullptr) {
    // Auto-reset and initially unset: one signal releases one wait.
    event = CreateEvent(nullptr, FALSE, FALSE, REPLY_EVENT_NAME);
    *replyEvent = event;
  }
  MSGQUEUEOPTIONS options{20, flags, maxRecords, sizeof(LinkMessage), readAccess};
  HANDLE queue = (replyEvent == nullptr || event != nullptr) ? CreateMsgQueue(name, &options) : nullptr;
  m_hOwner = owner;
  m_hQueue = queue;
  m_bRun = 1;
  // The thread starts last because ReaderLoop uses the owner, the queue and the run flag at once;
  // with a null queue it would end immediately.
  if (queue != nullptr && readAccess) m_hReader = CreateThread(nullptr, 0, ReaderEntry, this, 0, nullptr);
  if (queue == nullptr || (readAccess && m_hReader == nullptr)) {
    ShowNotice(owner, "Queue Ceate Fail");
    // Undoes whichever steps succeeded, and clears the caller's handle so that it does not keep a
    // closed event.
    closeQueue();
    if (event != nullptr) CloseHandle(event);
    if (replyEvent != nullptr) *replyEvent = nullptr;
    return FALSE;
  }
  m_hReplyEvent = event;
  m_name = name;
  return TRUE;
}

BOOL CJMsgQue::writeRecord(const LinkMessage* record, DWORD flags, DWORD waitMs) {
  // Held through the wait for the reply too, so two requests cannot mix up their answers; other
  // writers, alerts included, block for up to waitMs.
  std::lock_guard<std::mutex> guard(m_writeLock);
  HANDLE queue = m_hQueue.load();
  if (record == nullptr || queue == nullptr) return FALSE;
  // A reply that came after its writer stopped waiting left the event set; this wait
  // is for the answer to this record.
  if (waitMs != 0 && m_hReplyEvent != nullptr) ResetEvent(m_hReplyEvent);
  // With the write timeout at its default of 0, a full queue fails at once instead of blocking.
  BOOL result = WriteMsgQueue(queue, const_cast<LinkMessage*>(record), sizeof(LinkMessage), m_dwWriteTimeout, flags);
  if (result && waitMs != 0 && m_hReplyEvent != nullptr) {
    if (WaitForSingleObject(m_hReplyEvent, waitMs) == WAIT_OBJECT_0) {
      if (m_variant == LinkLibraryVariant::LINK_MANAGER)
        OutputDebugString("[CJMsgQue] WriteMsgQue : wait_object_0\r\n");
    } else {
      // The record is already in the queue at this point, so FALSE after a wait does not mean it
      // was not sent; writing it again would send it twice.
      result = FALSE;
    }
  }
  return result;
}

BOOL CJMsgQue::Write(const LinkMessage* record, DWORD waitMs) { return writeRecord(record, 0, waitMs); }

BOOL CJMsgQue::WriteAlert(const LinkMessage* record) { return writeRecord(record, MSGQUEUE_MSGALERT, 0); }

// The handle is only borrowed: storeReply sets it and this class does not close it.
void CJMsgQue::SetNotifyEvent(HANDLE event) { m_hNotify = event; }

// Call this before writing the request: a reply read while the channel is not armed goes to the
// window as an ordinary record.
BOOL CJMsgQue::ArmReply(WORD replyId) {
  {
    std::lock_guard<std::mutex> guard(m_replyLock);
    m_bReplyHeld = false;
  }
  m_wWaitRespCmdId = replyId;
  m_bWaiting = true;
  return TRUE;
}

BOOL CJMsgQue::CloseWriter() {
  // The exchange gives the handle to one caller only, so it cannot be closed twice.
  HANDLE queue = m_hQueue.exchange(nullptr);
  if (queue == nullptr || !CloseMsgQueue(queue)) return FALSE;
  m_bRun = 0;
  return TRUE;
}

BOOL CJMsgQue::IsReaderAlive() const {
  // A thread handle is signalled once the thread has ended, so a zero wait that times out means it
  // is still running.
  return m_hReader != nullptr && WaitForSingleObject(m_hReader, 0) == WAIT_TIMEOUT;
}

// The reader must be gone before the queue and the object are. Calling this twice is harmless,
// since each handle is nulled, but on the reader thread itself it would wait for its own end.
void CJMsgQue::Destroy() {
  // An idle reader notices this within one 200 ms read slice.
  m_bRun = 0;
  if (m_hReader != nullptr) {
    // The reader may be blocked sending to a window of this very thread.
    if (IsReaderAlive()) WaitHandlingSentMessages(m_hReader, INFINITE);
    CloseHandle(m_hReader);
    m_hReader = nullptr;
  }
  closeQueue();
  if (m_hReplyEvent != nullptr) {
    CloseHandle(m_hReplyEvent);
    m_hReplyEvent = nullptr;
  }
}

void CJMsgQue::closeQueue() {
  if (HANDLE queue = m_hQueue.exchange(nullptr)) CloseMsgQueue(queue);
}

BOOL CJMsgQue::TakeReply(LinkMessage* reply) {
  std::lock_guard<std::mutex> guard(m_replyLock);
  // The reply stays held after it is copied, so further calls return it again until the next
  // ArmReply.
  if (reply == nullptr || !m_bReplyHeld) return FALSE;
  *reply = m_reply;
  return TRUE;
}

bool CJMsgQue::isReply(const LinkMessage& record) {
  const WORD awaited = m_wWaitRespCmdId.load();
  if (awaited == 0 && m_variant == LinkLibraryVariant::APPLICATION)
    OutputDebugString("[JMQUEUE] IsWaitForResp : wWaitRespCmdId is 0 \r\n");
  if (!m_bWaiting) return false;
  // Bytes 2 and 3 are the group and sub-type of the forwarded frame, the same form LinkReplyId
  // gives: LINK_CMD_PRESET, 0x01010000, awaits 0x0101, which is 1 and 1 here.
  const WORD id = static_cast<WORD>((record.data[2] << 8) | record.data[3]);
  return id == awaited;
}

void CJMsgQue::storeReply(const LinkMessage& record) {
  {
    std::lock_guard<std::mutex> guard(m_replyLock);
    m_reply = record;
    m_bReplyHeld = true;
  }
  // Signalled after the reply is stored and the lock released, so a woken thread finds it in
  // place.
  if (HANDLE notify = m_hNotify.load()) SetEvent(notify);
}

void CJMsgQue::deliver(const LinkMessage& record) {
  // Without a live owner window the record is dropped.
  if (!IsWindow(m_hOwner)) return;
  auto* copy = static_cast<LinkMessage*>(LocalAlloc(LPTR, sizeof(LinkMessage)));
  if (copy == nullptr) {
    OutputDebugString("[JMQUEUE] MsgQueThread : not enough memory \r\n");
    return;
  }
  *copy = record;
  // Cleared first, because an old invalid-window error on this thread would make the check below
  // free a copy the window already owns.
  SetLastError(ERROR_SUCCESS);
  // Blocks until the window has handled the record, so records arrive one at a time and in reading
  // order.
  SendMessage(m_hOwner, UM_LINKMSG, reinterpret_cast<WPARAM>(copy), sizeof(LinkMessage));
  // The runtime reports an invalid window exactly when no window procedure took the
  // message (the window went away meanwhile): the copy is still ours then. The
  // procedure runs on the window's thread, so its own errors never show here.
  if (GetLastError() == ERROR_INVALID_WINDOW_HANDLE) LocalFree(copy);
}

bool CJMsgQue::purge(HANDLE queue, LinkMessage& record) {
  MSGQUEUEINFO info{};
  info.dwSize = sizeof(info);
  if (!GetMsgQueueInfo(queue, &info)) return true;
  // The count is taken once, so a busy writer cannot keep this loop running.
  for (DWORD i = 0; i < info.dwCurrentMessages; ++i) {
    DWORD read = 0, flags = 0;
    if (!ReadMsgQueue(queue, &record, sizeof(record), &read, 0, &flags)) break;
    if (record.command == LINK_CTL_CLOSE) return false;
  }
  return true;
}

DWORD CJMsgQue::ReaderLoop() {
  if (!SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL))
    CeDebugPrintf("[JMQUEUE] MsgQueThread : priority not raised, reading at %d \r\n",
                  GetThreadPriority(GetCurrentThread()));
  LinkMessage record;
  while (m_bRun) {
    HANDLE queue = m_hQueue.load();
    if (queue == nullptr) return 0;
    // Cleared so that nothing of the previous record remains if a read delivers fewer bytes.
    std::memset(&record, 0, sizeof(record));
    DWORD read = 0, flags = 0;
    if (!ReadMsgQueue(queue, &record, sizeof(record), &read, READ_SLICE_MS, &flags)) {
      const DWORD error = GetLastError();
      // The queue was closed under the reader, so retrying could not succeed.
      if (error == ERROR_INVALID_HANDLE) return 0;
      // A timeout has already waited its slice; other errors may return at once and would spin.
      if (!isTimeout(error)) Sleep(READ_RETRY_MS);
      continue;
    }
    if (record.command == LINK_CTL_CLOSE) {
      closeQueue();
      // Exit code 1 marks an end by a close record, 0 a stopped or closed channel.
      return 1;
    }
    if (record.command == LINK_CTL_PURGE && !purge(queue, record)) {
      closeQueue();
      return 1;
    }
    if (isReply(record))
      storeReply(record);
    else
      deliver(record);
  }
  return 0;
}
