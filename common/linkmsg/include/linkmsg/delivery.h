// The receiving side of UM_LINKMSG: the window owns the delivered copy. A copy is
// honoured only when the message came from the window's own process, since wParam
// is a pointer.
#pragma once
#include "ce/types.h"
#include "linkmsg/link_message.h"

// Copies the 68 bytes into dest and frees the copy; FALSE (nothing touched) when the
// message came from another process or either pointer is null.
BOOL TakeLinkMessage(WPARAM copy, LinkMessage* dest);
// Frees the copy without reading it; ignored from another process.
void ReleaseLinkMessage(WPARAM copy);
