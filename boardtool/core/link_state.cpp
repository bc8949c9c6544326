#include "link_state.h"

#include <cmath>

#include "numbers.h"

namespace boardtool {

void TakePortChoice(BoardTool& tool) {
    tool.BoardPort->setBaudRate(static_cast<int>(std::trunc(NumericValue(tool.PcBaudCombo.selectedText()))));
    int port = tool.PortCombo.selected();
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
    bool open = state == LinkState::Open;
    tool.PortCombo.setEnabled(!open);
    tool.PcBaudCombo.setEnabled(!open);
    EnablePortGroups(tool, open);
    tool.OpenButton.setText(open ? "关闭" : "打开");
    tool.Link = state;
}

void CloseLink(BoardTool& tool) {
    tool.StatusLabel.setText(LinkSwitchStatus);
    ShowLink(tool, LinkState::Closed);
    tool.ui.pumpFor(CloseSettlePause);
    tool.BoardPort->close();
    tool.PollTimer.setPeriod(0);
}

}  // namespace boardtool
