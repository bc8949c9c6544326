#include "save_settings.h"

#include "core/board_command.h"
#include "core/board_settings.h"
#include "core/link_state.h"

namespace boardtool {

namespace {

constexpr int MostReopens = 5;
// Blocking pause on each side of the close after a failed re-open.
constexpr int ReopenPause = 20;
// The save command goes out twice.
constexpr int SaveCopies = 2;

// Re-opens the port, up to five times; true when one open succeeded.
bool ReopenPort(BoardTool& tool) {
    for (int attempt = 1; attempt <= MostReopens; ++attempt) {
        if (tool.BoardPort->open() == 1) return true;
        tool.ui.sleep(ReopenPause);
        tool.BoardPort->close();
        tool.ui.sleep(ReopenPause);
    }
    return false;
}

// The positions selected now, in the order of the settings table.
SettingPositions SelectedPositions(const BoardTool& tool) {
    SettingPositions positions{};
    for (size_t i = 0; i < positions.size(); ++i) positions[i] = tool.SettingLists[i]->selected();
    return positions;
}

}  // namespace

void SaveSettings(BoardTool& tool) {
    // A list without a selection has no position to send; nothing goes out
    // and polling carries on.
    for (size_t i = 0; i < BoardSettings.size(); ++i)
        if (tool.SettingLists[i]->selected() < 0) return tool.showMessage(BoardSettings[i].missing);

    tool.StatusLabel.setText(" ");
    BoardCommand command(tool);
    command.pause(SaveCopyPause);
    for (int copy = 0; copy < SaveCopies; ++copy) {
        command.pause(SaveCopyPause);
        command.send(SaveSettingsCommand(SelectedPositions(tool)));
    }
    command.pause(CommandPause);

    // The PC side follows the rate just sent to the board.
    tool.PcBaudCombo.select(tool.BoardBaudCombo.selected());
    TakePortChoice(tool);
    command.pause(CommandPause);

    if (!ReopenPort(tool)) {
        // The window must not go on claiming an open port: it returns to
        // the closed state and says so, as a failed open does. Polling
        // stays stopped.
        if (tool.Link == LinkState::Open) CloseLink(tool);
        return ShowPortWontOpen(tool);
    }
    command.awaitReport(CommandPause);
}

}  // namespace boardtool
