// The installer as a program.
#pragma once

#include "platform/services.h"

namespace installer {

// Checks the command line, loads the package, dresses the background
// window and runs the wizard.
int InstallerMain(platform::Services& services);

}  // namespace installer
