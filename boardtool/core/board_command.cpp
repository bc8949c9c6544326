/*
 * A BoardCommand sets the poll timer's period to 0 when it is built. The caller then pauses and
 * sends. It ends with finish, either directly or through awaitReport, which is what puts
 * PollPeriod back.
 */
#include "board_command.h"

#include "polling.h"

namespace boardtool {

BoardCommand::BoardCommand(BoardTool& tool) : tool_(tool) { tool_.PollTimer.setPeriod(0); }

void BoardCommand::pause(int milliseconds) { tool_.ui.sleep(milliseconds); }

void BoardCommand::send(const Text& command) { SendCommand(tool_, command); }

void BoardCommand::finish(int milliseconds) {
    pause(milliseconds);
    tool_.PollTimer.setPeriod(PollPeriod);
}

void BoardCommand::awaitReport(int milliseconds) {
    // The warning is set before the pause. The one poll afterwards goes out at once instead of a
    // timer period later.
    tool_.StatusTicks = -1;
    tool_.StatusLabel.setText(NoCommunicationWarning);
    finish(milliseconds);
    Poll(tool_);
}

void RequestFirmwareVersion(BoardTool& tool) {
    BoardCommand command(tool);
    command.pause(CommandPause);
    tool.FirmwarePrefix.clear();
    command.pause(CommandPause);
    command.send(VersionCommand);
    command.finish(AnswerPause);
}

void RequestSettings(BoardTool& tool) {
    tool.StatusLabel.setText(" ");
    BoardCommand command(tool);
    command.pause(CommandPause);
    command.send(ReadSettingsCommand);
    command.awaitReport(CommandPause);
}

}  // namespace boardtool
