/*
 * Binds the tool to its main window and platform services. The constructor takes the ui, files and
 * clock services from Services. It looks up each control by name in the window once, creates the
 * tool's serial port, and fills SettingLists from the BoardSettings table. SendCommand puts a
 * command on that port with its CR LF. showMessage shows a message box that belongs to the main
 * window.
 */
#include "board_tool.h"

#include "board_settings.h"

namespace boardtool {

using namespace platform;

// Every control is looked up in w by name here, once. The window must already hold all of them,
// and each reference stays bound to its control for the tool's life.
BoardTool::BoardTool(Services& s, Window& w)
    : services(s),
      ui(s.ui()),
      files(s.files()),
      clock(s.clock()),
      MainWindow(w),
      LinkGroup(w.get<GroupBox>("LinkGroup")),
      PortCombo(w.get<ComboBox>("PortCombo")),
      PcBaudCombo(w.get<ComboBox>("PcBaudCombo")),
      OpenButton(w.get<Button>("OpenButton")),
      SettingsGroup(w.get<GroupBox>("SettingsGroup")),
      BoardBaudCombo(w.get<ComboBox>("BoardBaudCombo")),
      TransmitModeCombo(w.get<ComboBox>("TransmitModeCombo")),
      ProtocolCombo(w.get<ComboBox>("ProtocolCombo")),
      DecimalsCombo(w.get<ComboBox>("DecimalsCombo")),
      CapacityCombo(w.get<ComboBox>("CapacityCombo")),
      DivisionCombo(w.get<ComboBox>("DivisionCombo")),
      ZeroTrackCombo(w.get<ComboBox>("ZeroTrackCombo")),
      ReadSettingsButton(w.get<Button>("ReadSettingsButton")),
      SaveSettingsButton(w.get<Button>("SaveSettingsButton")),
      CalibrationGroup(w.get<GroupBox>("CalibrationGroup")),
      CalZeroButton(w.get<Button>("CalZeroButton")),
      CalHighButton(w.get<Button>("CalHighButton")),
      CalWeightEdit(w.get<Edit>("CalWeightEdit")),
      CalUnitLabel(w.get<Label>("CalUnitLabel")),
      WeightGroup(w.get<GroupBox>("WeightGroup")),
      WeightDisplay(w.get<Edit>("WeightDisplay")),
      ZeroLabel(w.get<Label>("ZeroLabel")),
      NetLabel(w.get<Label>("NetLabel")),
      StableLabel(w.get<Label>("StableLabel")),
      UnitLabel(w.get<Label>("UnitLabel")),
      TareButton(w.get<Button>("TareButton")),
      ZeroButton(w.get<Button>("ZeroButton")),
      ClearTareButton(w.get<Button>("ClearTareButton")),
      InternalCodeCheck(w.get<CheckBox>("InternalCodeCheck")),
      StatusLabel(w.get<Label>("StatusLabel")),
      DetectLog(w.get<Edit>("DetectLog")),
      VersionGroup(w.get<GroupBox>("VersionGroup")),
      VersionButton(w.get<Button>("VersionButton")),
      UpgradeButton(w.get<Button>("UpgradeButton")),
      TestGroup(w.get<GroupBox>("TestGroup")),
      SentLabel(w.get<Label>("SentLabel")),
      GoodLabel(w.get<Label>("GoodLabel")),
      ErrorLabel(w.get<Label>("ErrorLabel")),
      ElapsedLabel(w.get<Label>("ElapsedLabel")),
      MinLabel(w.get<Label>("MinLabel")),
      MaxLabel(w.get<Label>("MaxLabel")),
      DiffLabel(w.get<Label>("DiffLabel")),
      ResetTestButton(w.get<Button>("ResetTestButton")),
      ReceiveBox(w.get<Edit>("ReceiveBox")),
      PollTimer(w.get<Timer>("PollTimer")),
      DetectTimer(w.get<Timer>("DetectTimer")),
      ReconnectTimer(w.get<Timer>("ReconnectTimer")),
      BoardPort(s.createSerialPort()) {
    // The lists are taken in BoardSettings order, which is SettingPositions order. Index i of a
    // settings reply or a save command therefore lands on the same list; index 0 is
    // BoardBaudCombo.
    for (size_t i = 0; i < BoardSettings.size(); ++i) SettingLists[i] = &w.get<ComboBox>(BoardSettings[i].list);
}

void BoardTool::showMessage(const Text& text, const Text& caption, Icon icon) {
    // Only an Ok button is offered, so the caller gets no choice back.
    ui.messageBox(&MainWindow, text, caption, icon, Buttons::Ok);
}

void SendCommand(BoardTool& tool, const Text& command) {
    // Each character is its own one-byte send, followed by CR and LF as two more. "P0" goes out as
    // four sends: "P", "0", "\r", "\n".
    for (char c : command) tool.BoardPort->send(Text(1, c));
    tool.BoardPort->send("\r");
    tool.BoardPort->send("\n");
}

// Starts null; nothing in this file sets it.
BoardTool* RunningTool = nullptr;

}  // namespace boardtool
