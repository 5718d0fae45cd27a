// One end of a named link channel. The reading end runs a thread that hands every
// record to the owner window with a blocking SendMessage of UM_LINKMSG, recognises
// the reply a writer waits for, and obeys the close and purge records.
#pragma once
#include <atomic>
#include <mutex>
#include <string>

#include "ce/types.h"
#include "linkmsg/link_message.h"

// Queue flags of every channel: no pre-committed storage, usable after the other end
// closed.
constexpr DWORD LINK_QUEUE_FLAGS = 3;
constexpr DWORD LINK_QUEUE_RECORDS = 1024;
inline constexpr const char* REPLY_EVENT_NAME = "CustomQueue_blockUntilReceiveRespEvent";

// Which program the library is built into: only their debug lines differ.
enum class LinkLibraryVariant { LINK_MANAGER, APPLICATION };

class MsgQueue {
 public:
  MsgQueue() = default;
  MsgQueue(const MsgQueue&) = delete;
  MsgQueue& operator=(const MsgQueue&) = delete;
  virtual ~MsgQueue() = default;

  virtual void Destroy() = 0;

 protected:
  virtual DWORD ReaderLoop() = 0;
  static DWORD ReaderEntry(LPVOID channel);

  std::atomic<HANDLE> m_hQueue{nullptr};
  HWND m_hOwner = nullptr;
  std::atomic<int> m_bRun{1};
  DWORD m_dwWriteTimeout = 0;
  HANDLE m_hReader = nullptr;
};

class CJMsgQue : public MsgQueue {
 public:
  explicit CJMsgQue(LinkLibraryVariant variant = LinkLibraryVariant::APPLICATION);
  ~CJMsgQue() override;

  // With replyEvent non-null the channel first creates the system-wide reply event
  // and stores its handle there; the handle stays valid while the channel lives.
  BOOL Open(LPCTSTR name, HWND owner, BOOL readAccess, HANDLE* replyEvent = nullptr);
  BOOL OpenEx(LPCTSTR name, DWORD flags, DWORD maxRecords, HWND owner, BOOL readAccess, HANDLE* replyEvent = nullptr);

  // With a wait and a reply event, blocks until the reply was stored or the time is up.
  BOOL Write(const LinkMessage* record, DWORD waitMs);
  // Read ahead of the ordinary records.
  BOOL WriteAlert(const LinkMessage* record);
  void SetNotifyEvent(HANDLE event);
  // A new request: a reply held from an earlier one is dropped.
  BOOL ArmReply(WORD replyId);
  BOOL CloseWriter();
  BOOL IsReaderAlive() const;
  // Stops the reader and waits for it (handling messages sent to this thread's
  // windows meanwhile), closes the queue once, releases everything.
  void Destroy() override;

  // Copies the newest reply since the request was armed; FALSE when none came. The
  // copy is made under the lock the reader stores under, so a reply arriving
  // meanwhile cannot tear it.
  BOOL TakeReply(LinkMessage* reply);

  const std::string& Name() const { return m_name; }

 protected:
  DWORD ReaderLoop() override;

 private:
  BOOL writeRecord(const LinkMessage* record, DWORD flags, DWORD waitMs);
  bool isReply(const LinkMessage& record);
  void storeReply(const LinkMessage& record);
  void deliver(const LinkMessage& record);
  // FALSE when the channel must end: a close record was among the purged ones.
  bool purge(HANDLE queue, LinkMessage& record);
  void closeQueue();

  LinkLibraryVariant m_variant;
  std::atomic<bool> m_bWaiting{false};
  std::mutex m_replyLock;
  LinkMessage m_reply{};
  bool m_bReplyHeld = false;
  HANDLE m_hReplyEvent = nullptr;
  std::atomic<HANDLE> m_hNotify{nullptr};
  std::mutex m_writeLock;
  std::atomic<WORD> m_wWaitRespCmdId{0};
  std::string m_name;
};
