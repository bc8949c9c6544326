// port.ini: what the window showed at the last exit, one value per line.
#pragma once

#include "core/board_tool.h"

namespace boardtool {

Text RunStatePath(const BoardTool& tool);
// Restores the lists and the calibration weight from port.ini, or applies
// the factory defaults when the file is missing or not ours.
void RestoreRunState(BoardTool& tool);
// The eleven lines of the file for what the window shows now.
std::string RunStateText(const BoardTool& tool);
// The main window is about to close: the port is closed and the run saved.
void SaveRunState(BoardTool& tool);

}  // namespace boardtool
