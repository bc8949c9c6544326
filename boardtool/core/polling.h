// The poll of PollTimer and the communication test.
#pragma once

#include "board_tool.h"

namespace boardtool {

// Polling period while the link is open.
inline constexpr int PollPeriod = 200;

// Sends the poll command and updates the sent and error counts and the
// elapsed time. Also run directly by the board commands after sending.
// While the line is lost it stops PollTimer and does nothing else.
void Poll(BoardTool& tool);
// "清空重计": clears the received lines and restarts the test.
void ResetTest(BoardTool& tool);
// The minimum and maximum start again with the next weight shown.
void RestartWeightRange(BoardTool& tool);

}  // namespace boardtool
