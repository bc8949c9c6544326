// Start-up of the tool, run once when the main window is first activated.
#pragma once

#include "core/board_tool.h"

namespace boardtool {

void StartUp(BoardTool& tool);

}  // namespace boardtool
