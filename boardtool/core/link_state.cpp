/*
 * Moves the window between the closed, open and lost link states and closes the port. ShowLink
 * sets the controls and records the state in tool.Link. CloseLink and CloseLinkAtExit both stop
 * reconnection first, then pump events for a pause before closing the port.
 */
#include "link_state.h"

#include <cmath>

#include "numbers.h"

namespace boardtool {

void TakePortChoice(BoardTool& tool) {
    // A text that is not a number gives rate 0; "9600" gives 9600.
    tool.BoardPort->setBaudRate(static_cast<int>(std::trunc(NumericValue(tool.PcBaudCombo.selectedText()))));
    int port = tool.PortCombo.selected();
    // The port number is the item's value, not its position in the list.
    tool.BoardPort->setPortNumber(port < 0 ? -1 : tool.PortCombo.itemValue(port));
}

void EnablePortGroups(BoardTool& tool, bool on) {
    tool.CalibrationGroup.setEnabled(on);
    tool.SettingsGroup.setEnabled(on);
    tool.WeightGroup.setEnabled(on);
    tool.VersionGroup.setEnabled(on);
    tool.TestGroup.setEnabled(on);
}

void ShowLink(BoardTool& tool, LinkState state) {
    bool closed = state == LinkState::Closed;
    tool.PortCombo.setEnabled(closed);
    tool.PcBaudCombo.setEnabled(closed);
    EnablePortGroups(tool, state == LinkState::Open);
    tool.OpenButton.setText(closed ? "打开" : "关闭");
    tool.Link = state;
}

void StopReconnecting(BoardTool& tool) { tool.ReconnectTimer.setPeriod(0); }

namespace {
// Bytes already on their way are still processed, then the port closes.
void SettleAndClosePort(BoardTool& tool) {
    tool.ui.pumpFor(CloseSettlePause);
    tool.BoardPort->close();
}
}  // namespace

void CloseLink(BoardTool& tool) {
    // Reconnection stops first, so ReconnectTimer cannot reopen the port while the pause below
    // runs events.
    StopReconnecting(tool);
    tool.StatusLabel.setText(LinkSwitchStatus);
    ShowLink(tool, LinkState::Closed);
    SettleAndClosePort(tool);
    // Polling stops only after the port closes. Link already reads Closed, so a poll that fires
    // during the pause still sends.
    tool.PollTimer.setPeriod(0);
}

void CloseLinkAtExit(BoardTool& tool) {
    StopReconnecting(tool);  // a lost line is not taken up again while closing
    SettleAndClosePort(tool);
}

void ShowPortWontOpen(BoardTool& tool) {
    tool.showMessage("端口无法打开，请重新选择端口！", "错误", platform::Icon::Information);
}

}  // namespace boardtool
