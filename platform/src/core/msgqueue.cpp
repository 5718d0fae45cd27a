// Point-to-point message queues, kept by the board.
#include <cstring>

#include "ce/msgqueue.h"
#include "ce/sync.h"
#include "core/board_call.h"
#include "core/queue_credits.h"
#include "core/queue_read_ahead.h"
#include "proto/core_ops.h"

namespace op = zel::proto::core;

HANDLE CreateMsgQueue(LPCTSTR name, LPMSGQUEUEOPTIONS options) {
  if (!options || options->dwSize < sizeof(MSGQUEUEOPTIONS) || options->cbMaxMessage == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  zel::proto::Writer w;
  w.str(name ? name : "").u32(options->dwFlags).u32(options->dwMaxMessages).u32(options->cbMaxMessage);
  w.u8(options->bReadAccess ? 1 : 0);
  auto r = ce::boardCall(op::CreateQueue, w);
  if (!r) return nullptr;
  auto in = r->fields();
  uint32_t h = in.u32();
  SetLastError(in.u8() ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return ce::handleFromWire(h);
}

HANDLE OpenMsgQueue(HANDLE sourceProcess, HANDLE queue, LPMSGQUEUEOPTIONS options) {
  if (!options || options->dwSize < sizeof(MSGQUEUEOPTIONS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  zel::proto::Writer w;
  w.u32(ce::handleToWire(sourceProcess)).u32(ce::handleToWire(queue)).u8(options->bReadAccess ? 1 : 0);
  auto r = ce::boardCall(op::OpenQueue, w);
  return r ? ce::handleFromWire(r->fields().u32()) : nullptr;
}

BOOL WriteMsgQueue(HANDLE queue, LPVOID buffer, DWORD dataSize, DWORD timeoutMs, DWORD flags) {
  if (!buffer && dataSize) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* c = ce::Connection::get();
  if (!c) return FALSE;
  if (ce::takeQueueCredit(queue, dataSize)) {
    zel::proto::Writer w;
    w.u32(ce::handleToWire(queue)).u32(flags).bytes(buffer, dataSize);
    if (c->notify(op::WriteQueueReserved, w)) return TRUE;
    SetLastError(ERROR_BROKEN_PIPE);
    return FALSE;
  }
  zel::proto::Writer w;
  w.u32(ce::handleToWire(queue)).u32(timeoutMs).u32(flags).bytes(buffer, dataSize);
  auto r = ce::boardCall(op::WriteQueue, w);
  if (!r) return FALSE;
  auto in = r->fields();
  DWORD credits = in.u32();
  DWORD maxMessage = in.u32();
  ce::setQueueCredits(queue, credits, maxMessage);
  return TRUE;
}

namespace {
// Records taken along with one read: enough to keep a busy reader off the round trip.
constexpr uint32_t kReadAhead = 32;

BOOL deliver(const ce::AheadRecord& record, LPVOID buffer, LPDWORD bytesRead, DWORD* flags) {
  std::memcpy(buffer, record.bytes.data(), record.bytes.size());
  *bytesRead = static_cast<DWORD>(record.bytes.size());
  if (flags) *flags = record.flags;
  return TRUE;
}
}  // namespace

BOOL ReadMsgQueue(HANDLE queue, LPVOID buffer, DWORD bufferSize, LPDWORD bytesRead, DWORD timeoutMs, DWORD* flags) {
  if (!buffer || !bytesRead) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!ce::Connection::get()) return FALSE;
  ce::listenForQueueAlerts();
  bool alertWaiting = false;
  auto ahead = ce::takeReadAhead(queue, alertWaiting);
  if (ahead) {
    if (ahead->bytes.size() > bufferSize) {
      ce::returnReadAhead(queue, std::move(*ahead));
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    return deliver(*ahead, buffer, bytesRead, flags);
  }
  zel::proto::Writer w;
  w.u32(ce::handleToWire(queue)).u32(bufferSize).u32(alertWaiting ? 0 : timeoutMs);
  w.u32(alertWaiting ? 0 : kReadAhead).u8(alertWaiting ? 1 : 0);
  auto r = ce::boardCall(op::ReadQueue, w);
  if (!r) {
    // The alert was read meanwhile: what was read ahead comes next.
    if (alertWaiting && GetLastError() == ERROR_TIMEOUT)
      return ReadMsgQueue(queue, buffer, bufferSize, bytesRead, timeoutMs, flags);
    return FALSE;
  }
  auto in = r->fields();
  auto bytes = in.bytes();
  ce::AheadRecord first{std::vector<uint8_t>(bytes.begin(), bytes.end()), in.u32()};
  std::vector<ce::AheadRecord> more(in.u32());
  for (auto& m : more) {
    auto b = in.bytes();
    m.bytes.assign(b.begin(), b.end());
    m.flags = in.u32();
  }
  if (!more.empty()) ce::keepReadAhead(queue, std::move(more));
  if (first.bytes.size() > bufferSize) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  return deliver(first, buffer, bytesRead, flags);
}

BOOL GetMsgQueueInfo(HANDLE queue, LPMSGQUEUEINFO info) {
  if (!info || info->dwSize < sizeof(MSGQUEUEINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  zel::proto::Writer w;
  w.u32(ce::handleToWire(queue));
  auto r = ce::boardCall(op::QueueInfo, w);
  if (!r) return FALSE;
  auto in = r->fields();
  info->dwFlags = in.u32();
  info->dwMaxMessages = in.u32();
  info->cbMaxMessage = in.u32();
  // Records read ahead still wait, as far as the program can tell.
  info->dwCurrentMessages = in.u32() + ce::readAheadCount(queue);
  info->dwMaxQueueMessages = in.u32();
  info->wNumReaders = in.u16();
  info->wNumWriters = in.u16();
  return TRUE;
}

BOOL CloseMsgQueue(HANDLE queue) { return CloseHandle(queue); }
