#include "program/board_tool_main.h"
#include "win32_loader.h"

PLATFORM_SHARED_PROGRAM(boardtool::BoardToolMain)
