// The board's seven settings.
//
// The lists on the main window are the only copy of the settings: each is
// the position selected in its list. This table is the one place that
// says which list holds which setting, in the order of the save command,
// the settings reply (SettingPositions, board_protocol.h) and lines 4 to 10
// of port.ini.
#pragma once

#include <array>

#include "board_protocol.h"

namespace boardtool {

struct BoardSetting {
    const char* list;       // the list on the main window
    const char* missing;    // what the operator is told when a save finds nothing selected
    int factory;            // the position selected when port.ini is not taken
};

inline constexpr std::array<BoardSetting, SettingCount> BoardSettings = {{
    {"BoardBaudCombo", "请先选择通讯波特率，再保存设置！", 3},
    {"TransmitModeCombo", "通讯方式未知，请先读取设置，再保存设置！", 2},
    {"ProtocolCombo", "请先选择通讯协议，再保存设置！", 0},
    {"ZeroTrackCombo", "请先选择零点跟踪，再保存设置！", 2},
    {"DecimalsCombo", "请先选择小数点位置，再保存设置！", 3},
    {"CapacityCombo", "请先选择最大称量，再保存设置！", 3},
    {"DivisionCombo", "请先选择显示分度值，再保存设置！", 3},
}};

}  // namespace boardtool
