#include "fatal_end.h"

#include <cstdlib>

namespace installer {

[[noreturn]] void EndFatally(platform::Services& sys, const platform::Text& message, WrittenBeforeEnd* last) {
    if (last) last->writeBeforeEnd();
    sys.ui().messageBox(nullptr, message, "错误", platform::Icon::Error, platform::Buttons::Ok);
    // A failed installation must not look like a successful one.
    sys.processes().exit(1);
    std::abort();  // exit does not return
}

}  // namespace installer
