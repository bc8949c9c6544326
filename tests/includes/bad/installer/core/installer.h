// A backend's own header in the floor.
#include "backend_session.h"
