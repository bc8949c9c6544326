// The link as the window shows it: closed or open. The one place that
// switches the controls between the two, that closes the link, and that
// tells the operator a port would not open.
#pragma once

#include "board_tool.h"

namespace boardtool {

// StatusLabel while the link opens or closes.
inline constexpr const char* LinkSwitchStatus = " >>>";

// Event-pumping pause before the port closes: bytes already on their way
// are still processed.
inline constexpr int CloseSettlePause = 100;

// The port's rate and number from what PcBaudCombo and PortCombo select:
// the rate the entry spells, cut toward zero; -1 when no port is selected.
void TakePortChoice(BoardTool& tool);

// Enables or disables the five groups that need an open port.
void EnablePortGroups(BoardTool& tool, bool on);

// Closed: the port can be chosen and the groups are off; open: the other
// way round; lost: neither the port nor the groups can be used.
// OpenButton's caption says whether the link is closed.
void ShowLink(BoardTool& tool, LinkState state);

// The port of a lost line is tried no more.
void StopReconnecting(BoardTool& tool);

// The link closes, as OpenButton closes it, open or lost: the window returns
// to the closed state, then, after a pause that still handles events, the
// port closes and polling stops.
void CloseLink(BoardTool& tool);

// The main window is about to close: a lost line is tried no more and, after
// the same pause, the port closes; the window is left as it is.
void CloseLinkAtExit(BoardTool& tool);

// The error box of an open that failed: "端口无法打开，请重新选择端口！".
void ShowPortWontOpen(BoardTool& tool);

}  // namespace boardtool
