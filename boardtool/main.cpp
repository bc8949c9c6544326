/*
 * Builds the tool as a program whose entry runs BoardToolMain.
 */
#include "program/board_tool_main.h"
#include "platform/entry.h"

PLATFORM_PROGRAM(boardtool::BoardToolMain)
