// The list of usable serial ports, rebuilt whenever PortCombo drops down.
#pragma once

#include "core/board_tool.h"

namespace boardtool {

inline constexpr int ScannedPorts = 100;
// Every port is tried at this rate; the rate does not matter to an open.
inline constexpr int ScanBaudRate = 1200;

// Tries ports 1 to 100 and lists those that open.
void ScanPorts(BoardTool& tool);

}  // namespace boardtool
