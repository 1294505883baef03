// The keys of the Windows console's key events as the console delivers them: characters as
// their code page 437 byte, cursor and function keys as 0 and their scan code.
#pragma once

#include <windows.h>

#include <optional>

#include "console/backend.h"

namespace console {

// The key a key event stands for, or nothing for a key release, a modifier or a key the program
// has no use for. A character outside code page 437 is nothing either.
std::optional<key> key_from_event(const KEY_EVENT_RECORD& event);

}  // namespace console
