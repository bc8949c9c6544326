// The installer's fatal end: a message, then exit code 1. What must be on
// disk when it ends there is handed in by whoever holds it.
#pragma once

#include "platform/services.h"

namespace installer {

// What a fatal end puts on disk before its message shows, handed to the
// call that may end the installer by whoever holds it.
class WrittenBeforeEnd {
public:
    virtual void writeBeforeEnd() = 0;

protected:
    ~WrittenBeforeEnd() = default;
};

// Writes last (when given), shows the message (one of fatal_messages.h) and
// ends the installer at once with exit code 1.
[[noreturn]] void EndFatally(platform::Services& sys, const platform::Text& message, WrittenBeforeEnd* last);

}  // namespace installer
