// Handlers of the link subsystem on the main window.
#include "connection_report.h"
#include "core/polling.h"
#include "link.h"
#include "port_scan.h"
#include "reply_processing.h"
#include "serial_link.h"

namespace boardtool {

// Each handler captures tool by reference, so tool must outlive the controls, timers and port that
// hold these handlers.
void ConnectLink(BoardTool& tool) {
    tool.PortCombo.DroppingDown = [&tool] { ScanPorts(tool); };
    tool.OpenButton.Clicked = [&tool] { OpenButtonClicked(tool); };
    tool.DetectTimer.Elapsed = [&tool] { ConnectionReport(tool); };
    tool.ReconnectTimer.Elapsed = [&tool] { ReconnectTimerElapsed(tool); };
    tool.PollTimer.Elapsed = [&tool] { Poll(tool); };
    tool.ResetTestButton.Clicked = [&tool] { ResetTest(tool); };
    // DataArrived runs once per byte; BatchDelivered follows each batch, letting the collected
    // ReceivedLines reach ReceiveBox in one edit.
    tool.BoardPort->DataArrived = [&tool](int byte) { ByteArrived(tool, byte); };
    tool.BoardPort->BatchDelivered = [&tool] { BatchArrived(tool); };
    tool.BoardPort->LineLost = [&tool] { LineLost(tool); };
}

}  // namespace boardtool
