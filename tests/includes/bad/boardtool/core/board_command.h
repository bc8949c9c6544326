// ... and the board command polling: a loop inside the floor.
#include "polling.h"
