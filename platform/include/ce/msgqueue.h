// Point-to-point message queues, named and shared across processes through the board.
#pragma once
#include "ce/types.h"

// Moves whole messages between threads or processes through a handle from CreateMsgQueue or
// OpenMsgQueue, which CloseMsgQueue later releases.
#define MSGQUEUE_NOPRECOMMIT 0x00000001u
#define MSGQUEUE_ALLOW_BROKEN 0x00000002u
// Has the same value as MSGQUEUE_NOPRECOMMIT but another place: this one is a flag of a single
// message, the other belongs in the options' dwFlags.
#define MSGQUEUE_MSGALERT 0x00000001u

typedef struct MSGQUEUEOPTIONS_OS {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwMaxMessages;
  DWORD cbMaxMessage;
  // Fixes the direction of the handle: TRUE reads, FALSE writes, so two-way traffic needs two
  // handles.
  BOOL bReadAccess;
} MSGQUEUEOPTIONS, *LPMSGQUEUEOPTIONS, *PMSGQUEUEOPTIONS;

typedef struct MSGQUEUEINFO {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwMaxMessages;
  DWORD cbMaxMessage;
  DWORD dwCurrentMessages;
  DWORD dwMaxQueueMessages;
  WORD wNumReaders;
  WORD wNumWriters;
} MSGQUEUEINFO, *PMSGQUEUEINFO, *LPMSGQUEUEINFO;

HANDLE CreateMsgQueue(LPCTSTR name, LPMSGQUEUEOPTIONS options);
HANDLE OpenMsgQueue(HANDLE sourceProcess, HANDLE queue, LPMSGQUEUEOPTIONS options);
BOOL ReadMsgQueue(HANDLE queue, LPVOID buffer, DWORD bufferSize, LPDWORD bytesRead, DWORD timeoutMs, DWORD* flags);
BOOL WriteMsgQueue(HANDLE queue, LPVOID buffer, DWORD dataSize, DWORD timeoutMs, DWORD flags);
BOOL GetMsgQueueInfo(HANDLE queue, LPMSGQUEUEINFO info);
BOOL CloseMsgQueue(HANDLE queue);
