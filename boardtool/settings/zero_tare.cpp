/*
 * Zero, tare and clear tare. In internal-code mode they only set InternalCodeOffset, which
 * SignLedFrame subtracts from each raw reading. Otherwise WeightDisplay is blanked with hyphens
 * and the command goes to the board through a BoardCommand.
 */
#include "zero_tare.h"

#include "core/board_command.h"
#include "core/polling.h"

namespace boardtool {

namespace {

// Blanks the weight until the board reports again, then sends the command
// with polling stopped around it.
void SendWeighingCommand(BoardTool& tool, const Text& blank, const char* text) {
    tool.WeightDisplay.setText(blank);
    BoardCommand command(tool);
    command.pause(CommandPause);
    command.pause(CommandPause);
    command.send(text);
    command.finish(AnswerPause);
}

const Text EightHyphens = "--------";
const Text NineHyphens = "---------";

}  // namespace

void Tare(BoardTool& tool) {
    if (tool.InternalCodeCheck.checked())
        tool.InternalCodeOffset = tool.LastInternalCode;
    else
        SendWeighingCommand(tool, NineHyphens, TareCommand);
}

void Zero(BoardTool& tool) {
    if (tool.InternalCodeCheck.checked())
        tool.InternalCodeOffset = tool.LastInternalCode;
    else
        SendWeighingCommand(tool, EightHyphens, ZeroCommand);
}

void ClearTare(BoardTool& tool) {
    if (tool.InternalCodeCheck.checked())
        tool.InternalCodeOffset = 0;
    else
        SendWeighingCommand(tool, NineHyphens, ClearTareCommand);
}

void InternalCodeSwitched(BoardTool& tool) { RestartWeightRange(tool); }

}  // namespace boardtool
