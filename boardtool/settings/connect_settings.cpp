// Handlers of the settings subsystem on the main window.
#include "calibration.h"
#include "core/board_command.h"
#include "core/capacity_list.h"
#include "firmware.h"
#include "save_settings.h"
#include "settings.h"
#include "zero_tare.h"

namespace boardtool {

// Every handler captures tool by reference, so tool has to outlive the window's handlers;
// BoardToolMain keeps it alive until the message loop ends.
void ConnectSettings(BoardTool& tool) {
    // Both picking an entry and closing the decimals list relabel the capacities.
    tool.DecimalsCombo.Picked = [&tool] { RelabelCapacities(tool); };
    tool.DecimalsCombo.ClosedUp = [&tool] { RelabelCapacities(tool); };
    tool.ReadSettingsButton.Clicked = [&tool] { RequestSettings(tool); };
    tool.SaveSettingsButton.Clicked = [&tool] { SaveSettings(tool); };
    // In internal-code mode, tare, zero and clear tare only change InternalCodeOffset and send
    // nothing to the board.
    tool.TareButton.Clicked = [&tool] { Tare(tool); };
    tool.ZeroButton.Clicked = [&tool] { Zero(tool); };
    tool.ClearTareButton.Clicked = [&tool] { ClearTare(tool); };
    tool.InternalCodeCheck.Clicked = [&tool] { InternalCodeSwitched(tool); };
    tool.CalZeroButton.Clicked = [&tool] { CalibrateZero(tool); };
    tool.CalHighButton.Clicked = [&tool] { CalibrateHigh(tool); };
    tool.UpgradeButton.Clicked = [&tool] { StartFirmwareUpgrade(tool); };
}

}  // namespace boardtool
