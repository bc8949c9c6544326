// The floor reaches up into a subsystem.
#include "link/serial_link.h"
