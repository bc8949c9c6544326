// The firmware upgrade behind the advanced permission.
#pragma once

#include "core/board_tool.h"

namespace boardtool {

// "启动固件升级": behind the advanced permission, copies the upgrade program
// of the board's firmware beside the tool to UpgradeFolder, starts it and
// hands it the serial port.
void StartFirmwareUpgrade(BoardTool& tool);
// The copy of the upgrade program that is started; removed when the tool
// closes.
Text UpgradeCopyPath(const BoardTool& tool);

}  // namespace boardtool
