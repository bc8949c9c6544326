#include "serial_link.h"

#include "core/board_command.h"
#include "core/link_state.h"
#include "core/polling.h"

namespace boardtool {

namespace {
// The connection report follows every open attempt after this long.
constexpr int ReportDelay = 500;

// The state of an open attempt: the port's rate and number from the
// window, the flags of the report, a fresh log and test.
void BeginOpenAttempt(BoardTool& tool) {
    TakePortChoice(tool);
    tool.PortOpened = 0;
    tool.SettingsReceived = 0;
    tool.OpenAttempts += 1;
    tool.DetectLog.setText("");
    tool.DetectTimer.setPeriod(ReportDelay);
    tool.GoodCount = 0;
    tool.SentCount = 0;
    tool.TestStart = tool.clock.dateTimeSeconds();
}

// The port is open: polling starts, the window switches to the open link,
// and the board is asked for its version and settings.
void LinkOpened(BoardTool& tool) {
    tool.PollTimer.setPeriod(PollPeriod);
    ShowLink(tool, LinkState::Open);
    tool.StatusLabel.setText(NoCommunicationWarning);
    tool.PortOpened = 1;
    RequestFirmwareVersion(tool);
    RequestSettings(tool);
    ResetTest(tool);
}
}  // namespace

void OpenButtonClicked(BoardTool& tool) {
    if (tool.Link != LinkState::Closed) return CloseLink(tool);
    tool.StatusLabel.setText(LinkSwitchStatus);

    tool.BoardPort->close();
    BeginOpenAttempt(tool);
    if (tool.BoardPort->open() == 1) {
        LinkOpened(tool);
    } else {
        ShowLink(tool, LinkState::Closed);
        tool.PortOpened = 0;
        ShowPortWontOpen(tool);
    }
}

void LineLost(BoardTool& tool) {
    if (tool.Link != LinkState::Open) return;
    tool.PollTimer.setPeriod(0);
    tool.BoardPort->close();
    ShowLink(tool, LinkState::Lost);
    Text port = tool.PortCombo.selectedText();
    tool.StatusLabel.setText(port + "通讯端口已断开，等待重新连接，请检查通讯线路!");
    tool.DetectLog.append(">>>" + port + "通讯端口连接已断开，正在等待重新连接；\r\n");
    tool.ReconnectTimer.setPeriod(ReconnectPeriod);
}

void ReconnectTimerElapsed(BoardTool& tool) {
    if (tool.Link != LinkState::Lost) return StopReconnecting(tool);
    if (tool.BoardPort->open() != 1) return;  // still gone: the next tick tries again
    StopReconnecting(tool);
    tool.StatusLabel.setText(LinkSwitchStatus);
    BeginOpenAttempt(tool);
    tool.DetectLog.append(">>>" + tool.PortCombo.selectedText() + "通讯端口已重新连接；\r\n");
    LinkOpened(tool);
}

}  // namespace boardtool
