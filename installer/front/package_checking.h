// The start-up check of the whole package, before the wizard opens.
#pragma once

#include "core/installer.h"

namespace installer {

// Reads the package once and ends the installer with the damaged-package
// message when it cannot be installed as it is. When the check takes long,
// the background window shows it with its progress in checkLabel; a hidden
// background window is hidden again afterwards.
void CheckPackageBeforeWizard(Installer& app, platform::Window& background, platform::Label& checkLabel);

}  // namespace installer
