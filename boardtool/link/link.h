// The link subsystem: opening and closing the port, the port scan, the
// connection report and the processing of every byte the board sends.
#pragma once

#include "core/board_tool.h"

namespace boardtool {

// Hooks the subsystem's handlers to the main window and the port.
void ConnectLink(BoardTool& tool);

}  // namespace boardtool
