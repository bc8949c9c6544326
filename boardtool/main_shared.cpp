/*
 * Builds the same BoardToolMain entry as a shared program.
 */
#include "program/board_tool_main.h"
#include "platform/entry.h"

PLATFORM_SHARED_PROGRAM(boardtool::BoardToolMain)
