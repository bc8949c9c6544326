/*
 * Entry point: the platform's program macro runs installer::InstallerMain.
 */
#include "front/installer_main.h"
#include "platform/entry.h"

PLATFORM_PROGRAM(installer::InstallerMain)
