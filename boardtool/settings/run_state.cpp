#include "run_state.h"

#include <cmath>

#include "core/board_settings.h"
#include "core/link_state.h"
#include "core/numbers.h"
#include "firmware.h"

namespace boardtool {

using namespace platform;

Text RunStatePath(const BoardTool& tool) { return tool.files.runDirectory() + "\\port.ini"; }

namespace {

// The lines of the file, counted from 0: the mark "ok" that says the file
// is ours, the PC port and rate, the board's settings in the order of the
// settings table, the calibration weight.
const Text Mark = "ok";
constexpr size_t PortLine = 1;
constexpr size_t PcBaudLine = 2;
constexpr size_t FirstSettingLine = 3;
constexpr size_t CalWeightLine = FirstSettingLine + BoardSettings.size();
constexpr size_t LineCount = CalWeightLine + 1;
// No line the tool writes comes near this; a longer one is cut, and a file
// of any size costs no more than LineCount lines of it.
constexpr size_t MostLineBytes = 256;

// What a first run shows, without a port.ini of ours.
void ApplyDefaults(BoardTool& tool) {
    constexpr int FactoryPort = 1;
    constexpr int FactoryPcBaud = 3;  // "9600"
    tool.PortCombo.insertItem(0, "COM" + std::to_string(FactoryPort), FactoryPort);
    tool.PcBaudCombo.select(FactoryPcBaud);
    for (size_t i = 0; i < BoardSettings.size(); ++i) tool.SettingLists[i]->select(BoardSettings[i].factory);
    tool.CalWeightEdit.setText("15.000");
}

// A stored number cut toward zero; text that is not a number counts as 0.
int StoredInteger(const Text& line) {
    double v = std::trunc(NumericValue(line));
    if (v > 2147483647.0) return 2147483647;
    if (v < -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

void SelectByValue(ComboBox& combo, int value) {
    for (int i = 0; i < combo.count(); ++i)
        if (combo.itemValue(i) == value) return combo.select(i);
    combo.select(combo.count() - 1);
}

}  // namespace

void RestoreRunState(BoardTool& tool) {
    std::vector<Text> lines =
        ReadFirstLines(tool.files, RunStatePath(tool), LineCount, MostLineBytes).value_or(std::vector<Text>{});
    if (lines.empty() || lines[0] != Mark) return ApplyDefaults(tool);

    // A line missing in the middle of the file reads as empty, that is 0.
    auto line = [&lines](size_t n) { return n < lines.size() ? lines[n] : Text(); };
    // A list written without a selection stored -1; no port has a number
    // below 1, so such a line restores the placeholder entry.
    int port = StoredInteger(line(PortLine));
    if (port > 0)
        tool.PortCombo.insertItem(0, "COM" + std::to_string(port), port);
    else
        tool.PortCombo.insertItem(0, "Nop", 0);
    SelectByValue(tool.PcBaudCombo, StoredInteger(line(PcBaudLine)));
    for (size_t i = 0; i < BoardSettings.size(); ++i)
        tool.SettingLists[i]->select(StoredInteger(line(FirstSettingLine + i)));
    tool.CalWeightEdit.setText(line(CalWeightLine));
}

std::string RunStateText(const BoardTool& tool) {
    auto value = [](const ComboBox& c) {
        int s = c.selected();
        return std::to_string(s < 0 ? -1 : c.itemValue(s));
    };
    std::string text = Mark + "\r\n";
    text += value(tool.PortCombo) + "\r\n";
    text += value(tool.PcBaudCombo) + "\r\n";
    for (const ComboBox* c : tool.SettingLists) text += value(*c) + "\r\n";
    text += tool.CalWeightEdit.text() + "\r\n";
    return text;
}

void SaveRunState(BoardTool& tool) {
    CloseLinkAtExit(tool);

    // A new file swapped in whole: a failed write never leaves a torn or
    // empty port.ini behind.
    std::string text = RunStateText(tool);
    Text path = RunStatePath(tool);
    Text fresh = path + ".new";
    bool written = false;
    if (auto f = tool.files.create(fresh)) {
        written = f->write(text.data(), text.size()) && f->flush();
    }
    if (!written || !tool.files.replaceFile(fresh, path)) tool.files.deleteFile(fresh);

    tool.files.deleteFile(UpgradeCopyPath(tool));
}

}  // namespace boardtool
