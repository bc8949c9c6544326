// Saving the board's settings ("保存设置").
#pragma once

#include "core/board_tool.h"

namespace boardtool {

// Sends the seven selected positions twice, then re-opens the PC side of
// the line at the board baud rate just sent.
void SaveSettings(BoardTool& tool);

}  // namespace boardtool
