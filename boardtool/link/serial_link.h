// Opening and closing the link with OpenButton; a line that goes away and
// comes back.
#pragma once

#include "core/board_tool.h"

namespace boardtool {

// While the line is lost, its port is tried again this often (ms).
inline constexpr int ReconnectPeriod = 1000;

// "打开" opens the selected port and starts polling; "关闭" closes it, or
// ends the waiting for a lost line.
void OpenButtonClicked(BoardTool& tool);

// The port's device went while the link was open: polling stops, the port
// is released, the window and the log say so, and the port is tried again
// once a second. Nothing while the link is not open.
void LineLost(BoardTool& tool);

// A tick of ReconnectTimer: the lost line's port is opened again with the
// same settings; once it opens, the log says the line is back and the open
// sequence runs as after "打开" (version, settings, test, report).
void ReconnectTimerElapsed(BoardTool& tool);

}  // namespace boardtool
