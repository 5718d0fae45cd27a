// Point-to-point message queues, kept by the board.
#include <chrono>
#include <cstring>

#include "ce/msgqueue.h"
#include "ce/sync.h"
#include "core/board_call.h"
#include "core/queue_credits.h"
#include "core/queue_read_ahead.h"
#include "proto/core_ops.h"

namespace op = zel::proto::core;

// Creates, opens, writes, reads and queries queues that live in the board, saving round trips
// where it can. Writes spend credits granted by earlier replies and then go out without waiting;
// reads first take records the board has already pushed to this process. This state is looked up
// by queue handle, so a new end starts by resetting its read-ahead. Creation sets the last error
// on success too, since that is how a caller learns whether the queue already existed.
HANDLE CreateMsgQueue(LPCTSTR name, LPMSGQUEUEOPTIONS options) {
  if (!options || options->dwSize < sizeof(MSGQUEUEOPTIONS) || options->cbMaxMessage == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto r = ce::askBoard<op::CreateQueue>({name ? name : "", options->dwFlags, options->dwMaxMessages,
                                          options->cbMaxMessage, options->bReadAccess != FALSE});
  if (!r) return nullptr;
  HANDLE end = ce::handleFromWire(r->handle);
  ce::resetReadAhead(end);
  SetLastError(r->existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return end;
}

HANDLE OpenMsgQueue(HANDLE sourceProcess, HANDLE queue, LPMSGQUEUEOPTIONS options) {
  if (!options || options->dwSize < sizeof(MSGQUEUEOPTIONS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto r = ce::askBoard<op::OpenQueue>(
      {ce::handleToWire(sourceProcess), ce::handleToWire(queue), options->bReadAccess != FALSE});
  if (!r) return nullptr;
  HANDLE end = ce::handleFromWire(r->handle);
  ce::resetReadAhead(end);
  return end;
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
  // With a credit the record goes out as a notice: nothing waits for the board, timeoutMs plays no
  // part, and TRUE means the record was sent, not that the board has answered.
  if (ce::takeQueueCredit(queue, dataSize)) {
    if (ce::tell<op::WriteQueueReserved>(*c, {ce::handleToWire(queue), flags, std::move(record)})) return TRUE;
    SetLastError(ERROR_BROKEN_PIPE);
    return FALSE;
  }
  auto r = ce::ask<op::WriteQueue>(*c, {ce::handleToWire(queue), timeoutMs, flags, std::move(record)});
  if (!r) return FALSE;
  // The reply brings the credits and the size limit that let later writes take the short path
  // above.
  ce::setQueueCredits(queue, r->credits, r->maxMessage);
  return TRUE;
}

namespace {
BOOL deliver(const ce::AheadRecord& record, LPVOID buffer, DWORD bufferSize, LPDWORD bytesRead, DWORD* flags) {
  // A record that is too large is not cut, and the outputs stay untouched, so the caller can still
  // put it back whole.
  if (record.bytes.size() > bufferSize) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, record.bytes.data(), record.bytes.size());
  *bytesRead = static_cast<DWORD>(record.bytes.size());
  if (flags) *flags = record.flags;
  return TRUE;
}

DWORD msLeft(DWORD timeoutMs, std::chrono::steady_clock::time_point start) {
  if (timeoutMs == INFINITE) return INFINITE;
  auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  // Of 500 ms with 120 spent, 380 remain; from 500 on the answer is 0, as the unsigned subtraction
  // would otherwise wrap to a huge wait.
  return spent.count() >= timeoutMs ? 0 : static_cast<DWORD>(timeoutMs - spent.count());
}
}  // namespace

// The sole reader of a queue stands: the board pushes it each record as it comes, so
// a read only waits here. Any other reader asks the board for each record.
BOOL ReadMsgQueue(HANDLE queue, LPVOID buffer, DWORD bufferSize, LPDWORD bytesRead, DWORD timeoutMs, DWORD* flags) {
  if (!buffer || !bytesRead) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ce::Connection* c = ce::Connection::get();
  if (!c) return FALSE;
  ce::listenForQueueAlerts();
  const auto start = std::chrono::steady_clock::now();
  // Each pass looks at the local state afresh, and the time left is counted from the one start, so
  // repeated wake-ups don't extend the timeout.
  for (;;) {
    ce::AheadRecord ahead;
    switch (ce::takeReadAhead(queue, ahead)) {
      case ce::AheadState::Record:
        if (!deliver(ahead, buffer, bufferSize, bytesRead, flags)) {
          // The record has already left the read-ahead, so it must go back for a retry with a
          // larger buffer to find it.
          ce::returnReadAhead(queue, std::move(ahead));
          return FALSE;
        }
        // Comes only after delivery, so a record that was put back is not counted as taken.
        ce::noteTaken(queue);
        return TRUE;
      case ce::AheadState::Closed:
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
      case ce::AheadState::Standing: {
        // Nothing is pushed once the board is gone.
        if (!c->alive()) {
          SetLastError(ERROR_BROKEN_PIPE);
          return FALSE;
        }
        DWORD left = msLeft(timeoutMs, start);
        if (left == 0) {
          SetLastError(ERROR_TIMEOUT);
          return FALSE;
        }
        // The return of this wait decides nothing by itself: the next pass tells a record from a
        // closed queue, a lost board or a timeout.
        ce::awaitReadAhead(queue, left);
        continue;
      }
      case ce::AheadState::AlertWaiting: {
        // Asks with a timeout of 0, so the board is not asked to wait here; the loop does the
        // waiting if the alert turns out to be gone.
        auto r = ce::askBoard<op::ReadQueue>({ce::handleToWire(queue), bufferSize, 0, false, true});
        if (r) return deliver({std::move(r->record), r->flags}, buffer, bufferSize, bytesRead, flags);
        // The alert came along with the pushed records meanwhile.
        if (GetLastError() == ERROR_TIMEOUT) continue;
        return FALSE;
      }
      case ce::AheadState::Empty: {
        // Precedes the request because the board may push records as soon as it accepts this
        // reader as standing, before the reply is handled here.
        ce::beginStanding(queue);
        auto r =
            ce::askBoard<op::ReadQueue>({ce::handleToWire(queue), bufferSize, msLeft(timeoutMs, start), true, false});
        if (!r) return FALSE;
        ce::setStanding(queue, r->standing);
        // A standing reader finds its records in the read-ahead, so the reply's own record is used
        // only when the reader was not made standing.
        if (r->standing) continue;
        return deliver({std::move(r->record), r->flags}, buffer, bufferSize, bytesRead, flags);
      }
    }
  }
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
