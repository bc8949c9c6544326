/*
 * Creates the main window and the tool state around it, and hooks both subsystems to them. The
 * start-up runs on first activation and the run is saved at close, while the message loop runs
 * until the window is destroyed.
 */
#include "board_tool_main.h"

#include "core/board_tool.h"
#include "core/main_window_form.h"
#include "link/link.h"
#include "settings/run_state.h"
#include "settings/settings.h"
#include "start_up.h"

namespace boardtool {

int BoardToolMain(platform::Services& services) {
    platform::Window& window = services.ui().createWindow(MainWindowForm);
    BoardTool tool(services, window);
    ConnectLink(tool);
    ConnectSettings(tool);
    // RunningTool points at tool only while it exists: running is destroyed before tool, so the
    // pointer is cleared first.
    struct Running {
        explicit Running(BoardTool& t) { RunningTool = &t; }
        ~Running() { RunningTool = nullptr; }
    } running(tool);
    window.FirstActivated = [&tool] { StartUp(tool); };
    window.CloseQuery = [&tool] {
        SaveRunState(tool);
        return true;
    };
    services.ui().runUntilDestroyed(window);
    return 0;
}

}  // namespace boardtool
