// The tool as a program: its main window built, both subsystems hooked to
// it, the start-up on the first activation and the run saved at the close.
#pragma once

#include "platform/services.h"

namespace boardtool {

// The program: main window, handlers, message loop.
int BoardToolMain(platform::Services& services);

}  // namespace boardtool
