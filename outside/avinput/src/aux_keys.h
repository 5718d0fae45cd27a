// What the AV-input program does with a record the link manager forwards.
#pragma once
#include "linkmsg/link_message.h"

enum class AuxAction { NONE, LEAVE };

// HOME and BACK key frames leave the AV input for the home shell.
AuxAction AuxActionFor(const LinkMessage& record);
