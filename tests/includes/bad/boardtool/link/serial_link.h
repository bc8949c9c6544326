// One subsystem reaches sideways into the other.
#include "settings/save_settings.h"
