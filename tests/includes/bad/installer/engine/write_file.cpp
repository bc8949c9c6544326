// A system header of the platform in the engine.
#include <windows.h>
#include "core/installer.h"
