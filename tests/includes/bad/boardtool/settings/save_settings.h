// Stands on the floor below, as it should.
#include "core/board_tool.h"
