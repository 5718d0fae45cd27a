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
  auto r = ce::askBoard<op::CreateQueue>({name ? name : "", options->dwFlags, options->dwMaxMessages,
                                          options->cbMaxMessage, options->bReadAccess != FALSE});
  if (!r) return nullptr;
  SetLastError(r->existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return ce::handleFromWire(r->handle);
}

HANDLE OpenMsgQueue(HANDLE sourceProcess, HANDLE queue, LPMSGQUEUEOPTIONS options) {
  if (!options || options->dwSize < sizeof(MSGQUEUEOPTIONS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto r = ce::askBoard<op::OpenQueue>(
      {ce::handleToWire(sourceProcess), ce::handleToWire(queue), options->bReadAccess != FALSE});
  return r ? ce::handleFromWire(r->handle) : nullptr;
}

BOOL WriteMsgQueue(HANDLE queue, LPVOID buffer, DWORD dataSize, DWORD timeoutMs, DWORD flags) {
  if (!buffer && dataSize) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* c = ce::Connection::get();
  if (!c) return FALSE;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  std::vector<uint8_t> record(bytes, bytes + dataSize);
  if (ce::takeQueueCredit(queue, dataSize)) {
    if (ce::tell<op::WriteQueueReserved>(*c, {ce::handleToWire(queue), flags, std::move(record)})) return TRUE;
    SetLastError(ERROR_BROKEN_PIPE);
    return FALSE;
  }
  auto r = ce::ask<op::WriteQueue>(*c, {ce::handleToWire(queue), timeoutMs, flags, std::move(record)});
  if (!r) return FALSE;
  ce::setQueueCredits(queue, r->credits, r->maxMessage);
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
  auto r = ce::askBoard<op::ReadQueue>(
      {ce::handleToWire(queue), bufferSize, alertWaiting ? 0 : timeoutMs, alertWaiting ? 0 : kReadAhead, alertWaiting});
  if (!r) {
    // The alert was read meanwhile: what was read ahead comes next.
    if (alertWaiting && GetLastError() == ERROR_TIMEOUT)
      return ReadMsgQueue(queue, buffer, bufferSize, bytesRead, timeoutMs, flags);
    return FALSE;
  }
  ce::AheadRecord first{std::move(r->record), r->flags};
  std::vector<ce::AheadRecord> more;
  for (auto& m : r->ahead) more.push_back({std::move(m.record), m.flags});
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
  auto r = ce::askBoard<op::QueueInfo>({ce::handleToWire(queue)});
  if (!r) return FALSE;
  info->dwFlags = r->flags;
  info->dwMaxMessages = r->maxMessages;
  info->cbMaxMessage = r->maxMessage;
  // Records read ahead still wait, as far as the program can tell.
  info->dwCurrentMessages = r->current + ce::readAheadCount(queue);
  info->dwMaxQueueMessages = r->maxSeen;
  info->wNumReaders = r->readers;
  info->wNumWriters = r->writers;
  return TRUE;
}

BOOL CloseMsgQueue(HANDLE queue) { return CloseHandle(queue); }
