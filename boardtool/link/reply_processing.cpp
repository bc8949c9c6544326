#include "reply_processing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/board_protocol.h"
#include "core/board_settings.h"
#include "core/capacity_list.h"
#include "core/edition.h"
#include "core/numbers.h"

namespace boardtool {

using platform::Black;
using platform::Grey;

namespace {

// Characters of a text counted from 1; a range beyond the text yields what
// exists of it.
Text Characters(const Text& t, size_t from, size_t count) {
    if (from < 1 || from > t.size()) return Text();
    return t.substr(from - 1, count);
}

Text LastCharacters(const Text& t, size_t count) {
    return t.size() <= count ? t : t.substr(t.size() - count);
}

// The status animation wraps every this many frames.
constexpr int StatusWrap = 40;

void SettingsReply(BoardTool& tool) {
    for (size_t i = 0; i < BoardSettings.size(); ++i)
        tool.SettingLists[i]->select(SettingsPosition(tool.FrameWindow, BoardSettings[i].reply));
    RelabelCapacities(tool);
    tool.SettingsReceived = 1;
    StatusStep(tool);
}

void VersionReply(BoardTool& tool, const Text& weightText, Edition edition) {
    // A version letter outside "A" to "Z" has no letter: the prefix is empty.
    int letter = VersionLetterCode(tool.FrameWindow);
    tool.FirmwarePrefix = letter >= 1 && letter <= 26 ? tool.LetterTable[letter] : Text();
    tool.VersionButton.setText("固件版本：" + tool.FirmwarePrefix + Characters(weightText, 2, 1) + "." +
                               Characters(weightText, 3, 2) + "." + LastCharacters(weightText, 2));
    SwitchEdition(tool, edition);
}

void ShowDifference(BoardTool& tool) {
    int places = std::max(tool.DecimalsCombo.selected(), 0);
    double diff = static_cast<double>(tool.MaxWeight - tool.MinWeight);
    tool.DiffLabel.setText("差  值：" + DecimalText(RoundHalfAway(diff, places)));
}

platform::Color FlagColour(int32_t flag) { return flag == '0' ? Grey : Black; }

void WeightReply(BoardTool& tool, const Text& weightText) {
    const FrameBytes& f = tool.FrameWindow;
    if (tool.WeightDisplay.text() != weightText) tool.WeightDisplay.setText(weightText);

    Text unit;
    int first = f[frame::Unit], second = f[frame::UnitSecond];
    if (first == 'k' || first == 'l' || first == 'g') unit += static_cast<char>(first);
    if (second == 'g' || second == 'b' || second == ' ') unit += static_cast<char>(second);
    tool.UnitLabel.setText(unit);

    double v = NumericValue(weightText);
    if (static_cast<double>(tool.MinWeight) - v > NumberTolerance) {
        tool.MinWeight = static_cast<float>(v);
        tool.MinLabel.setText("最小值：" + weightText);
        ShowDifference(tool);
    }
    if (v - static_cast<double>(tool.MaxWeight) > NumberTolerance) {
        tool.MaxWeight = static_cast<float>(v);
        tool.MaxLabel.setText("最大值：" + weightText);
        ShowDifference(tool);
    }

    tool.GoodCount += 1;
    tool.ReceivedLines += weightText + unit + " " + "\r\n";
    tool.GoodLabel.setText("正常：" + std::to_string(tool.GoodCount) + "次");
    tool.ZeroLabel.setTextColor(FlagColour(f[frame::ZeroFlag]));
    tool.NetLabel.setTextColor(FlagColour(f[frame::NetFlag]));
    tool.StableLabel.setTextColor(FlagColour(f[frame::StableFlag]));
    StatusStep(tool);
}

void SignLedFrame(BoardTool& tool) {
    Text weightText = DecodeWeightText(tool.FrameWindow);
    if (tool.InternalCodeCheck.checked()) {
        double value = NumericValue(weightText);
        double code = std::trunc(value);
        // Seven characters hold at most 9999999; clamp anyway so no reading
        // can overflow the conversion.
        code = std::clamp(code, -9.2e18, 9.2e18);
        tool.LastInternalCode = static_cast<int64_t>(code);
        weightText = DecimalText(value - static_cast<double>(tool.InternalCodeOffset));
    }
    switch (tool.FrameWindow[frame::VersionMark]) {
        case 'V': return VersionReply(tool, weightText, Edition::Rovan);
        case 'Y': return VersionReply(tool, weightText, Edition::Selmar);
        default: return WeightReply(tool, weightText);
    }
}

}  // namespace

void StatusStep(BoardTool& tool) {
    // One change of the label per frame: it is repainted for each.
    bool wraps = tool.StatusTicks == -1 || tool.StatusTicks % StatusWrap == 0;
    tool.StatusLabel.setText(wraps ? Text(">>>") : "   " + tool.StatusLabel.text());
    // Wraps to 0 instead of overflowing after years of frames.
    tool.StatusTicks = tool.StatusTicks == std::numeric_limits<int32_t>::max() ? 0 : tool.StatusTicks + 1;
}

void ProcessFrame(BoardTool& tool) {
    switch (ClassifyFrame(tool.FrameWindow)) {
        case FrameKind::Settings: return SettingsReply(tool);
        case FrameKind::Version:
        case FrameKind::Weight: return SignLedFrame(tool);
        case FrameKind::Other: return StatusStep(tool);
    }
}

void ByteArrived(BoardTool& tool, int byte) {
    auto& w = tool.FrameWindow;
    std::copy(w.begin() + 1, w.end(), w.begin());
    w[FrameLength - 1] = byte;  // the newest byte
    if (FrameComplete(w)) ProcessFrame(tool);
}

void BatchArrived(BoardTool& tool) {
    if (tool.ReceivedLines.empty()) return;
    tool.ReceiveBox.append(tool.ReceivedLines);
    tool.ReceivedLines.clear();
}

}  // namespace boardtool
