#include "serial_link.h"

#include "core/board_command.h"
#include "core/link_state.h"
#include "core/polling.h"

namespace boardtool {

namespace {
// The connection report follows every open attempt after this long.
constexpr int ReportDelay = 500;
}  // namespace

void OpenButtonClicked(BoardTool& tool) {
    if (tool.Link == LinkState::Open) return CloseLink(tool);
    tool.StatusLabel.setText(LinkSwitchStatus);

    tool.BoardPort->close();
    TakePortChoice(tool);
    tool.PortOpened = 0;
    tool.SettingsReceived = 0;
    tool.OpenAttempts += 1;
    tool.DetectLog.setText("");
    tool.DetectTimer.setPeriod(ReportDelay);
    tool.GoodCount = 0;
    tool.SentCount = 0;
    tool.TestStart = tool.clock.dateTimeSeconds();

    if (tool.BoardPort->open() == 1) {
        tool.PollTimer.setPeriod(PollPeriod);
        ShowLink(tool, LinkState::Open);
        tool.StatusLabel.setText(NoCommunicationWarning);
        tool.PortOpened = 1;
        RequestFirmwareVersion(tool);
        RequestSettings(tool);
        ResetTest(tool);
    } else {
        ShowLink(tool, LinkState::Closed);
        tool.PortOpened = 0;
        tool.showMessage("端口无法打开，请重新选择端口！", "错误", platform::Icon::Information);
    }
}

}  // namespace boardtool
