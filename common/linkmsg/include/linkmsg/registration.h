// Registration of a program with the link manager, and which program is in front.
#pragma once
#include "ce/types.h"
#include "linkmsg/app_table.h"

// Returns the registered message id (kept for unregistering), or 0 when the link
// manager is not running.
UINT RegisterWithLinkHub(int appId, HWND ownWindow);
void UnregisterFromLinkHub(int appId, UINT messageId, BOOL handBackHome);
AppId ClassifyForeground();
