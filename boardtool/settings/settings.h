// The settings subsystem: saving the board's settings, zero and tare,
// calibration, the firmware upgrade and port.ini.
#pragma once

#include "core/board_tool.h"

namespace boardtool {

// Hooks the subsystem's handlers to the main window.
void ConnectSettings(BoardTool& tool);

}  // namespace boardtool
