// What the unit's keys mean to the outside programs, from the key frames the link
// manager forwards to the current application.
#pragma once
#include "linkmsg/link_message.h"

enum class MediaKey { NONE, NEXT, PREVIOUS, ENTER, HOME, BACK };

// NONE for anything that is not a key frame or not one of these keys.
MediaKey MediaKeyFor(const LinkMessage& record);
