// Opening and closing the link with OpenButton.
#pragma once

#include "core/board_tool.h"

namespace boardtool {

// "打开" opens the selected port and starts polling; "关闭" closes it.
void OpenButtonClicked(BoardTool& tool);

}  // namespace boardtool
