// How every board command goes out: polling stops, the command is sent
// between blocking pauses (nothing is handled meanwhile; bytes that arrive
// wait and are processed afterwards in order), polling starts again.
#pragma once

#include "board_tool.h"

namespace boardtool {

// The blocking pauses of the commands, in milliseconds.
inline constexpr int CommandPause = 10;          // before and after most commands
inline constexpr int AnswerPause = 200;          // after a command whose answer comes before the next poll
inline constexpr int CalibrationPause = 100;     // around a calibration
inline constexpr int SaveCopyPause = 50;         // before the save command and each of its two copies

class BoardCommand {
public:
    // Polling stops.
    explicit BoardCommand(BoardTool& tool);
    // A blocking pause.
    void pause(int milliseconds);
    void send(const Text& command);
    // The command is done: after the pause, polling starts again.
    void finish(int milliseconds);
    // The command expects the board to report again: the no-communication
    // warning stands until the next frame; after the pause polling starts
    // again and one poll goes out at once.
    void awaitReport(int milliseconds);

private:
    BoardTool& tool_;
};

// The firmware version request "V6"; run at every open.
void RequestFirmwareVersion(BoardTool& tool);
// The settings request "R1": "读取设置", and run at every open.
void RequestSettings(BoardTool& tool);

}  // namespace boardtool
