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

void SettingsReply(BoardTool& tool, const Frame& reply) {
    for (size_t i = 0; i < BoardSettings.size(); ++i) tool.SettingLists[i]->select(reply.settings[i]);
    RelabelCapacities(tool);
    tool.SettingsReceived = 1;
    StatusStep(tool);
}

void VersionReply(BoardTool& tool, const Frame& reply, const Text& weightText) {
    // A version letter outside "A" to "Z" has no letter: the prefix is empty.
    tool.FirmwarePrefix = reply.versionLetter != 0 ? tool.LetterTable[reply.versionLetter] : Text();
    tool.VersionButton.setText("固件版本：" + tool.FirmwarePrefix + Characters(weightText, 2, 1) + "." +
                               Characters(weightText, 3, 2) + "." + LastCharacters(weightText, 2));
    SwitchEdition(tool, reply.edition);
}

void ShowDifference(BoardTool& tool) {
    int places = std::max(tool.DecimalsCombo.selected(), 0);
    double diff = static_cast<double>(tool.MaxWeight - tool.MinWeight);
    tool.DiffLabel.setText("差  值：" + DecimalText(RoundHalfAway(diff, places)));
}

platform::Color FlagColour(bool on) { return on ? Black : Grey; }

void WeightReply(BoardTool& tool, const Frame& reply, const Text& weightText) {
    if (tool.WeightDisplay.text() != weightText) tool.WeightDisplay.setText(weightText);
    tool.UnitLabel.setText(reply.unit);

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
    tool.ReceivedLines += weightText + reply.unit + " " + "\r\n";
    tool.GoodLabel.setText("正常：" + std::to_string(tool.GoodCount) + "次");
    tool.ZeroLabel.setTextColor(FlagColour(reply.zero));
    tool.NetLabel.setTextColor(FlagColour(reply.net));
    tool.StableLabel.setTextColor(FlagColour(reply.stable));
    StatusStep(tool);
}

// Weight and version replies: in internal-code mode the weight text is the
// raw code less the offset, for both.
void SignLedFrame(BoardTool& tool, const Frame& reply) {
    Text weightText = reply.weightText;
    if (tool.InternalCodeCheck.checked()) {
        double value = NumericValue(weightText);
        double code = std::trunc(value);
        // Seven characters hold at most 9999999; clamp anyway so no reading
        // can overflow the conversion.
        code = std::clamp(code, -9.2e18, 9.2e18);
        tool.LastInternalCode = static_cast<int64_t>(code);
        weightText = DecimalText(value - static_cast<double>(tool.InternalCodeOffset));
    }
    if (reply.kind == FrameKind::Version) return VersionReply(tool, reply, weightText);
    WeightReply(tool, reply, weightText);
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
    Frame reply = DecodeFrame(tool.FrameWindow);
    switch (reply.kind) {
        case FrameKind::Settings: return SettingsReply(tool, reply);
        case FrameKind::Version:
        case FrameKind::Weight: return SignLedFrame(tool, reply);
        case FrameKind::Other: return StatusStep(tool);
    }
}

void ByteArrived(BoardTool& tool, int byte) {
    if (ShiftIntoFrame(tool.FrameWindow, byte)) ProcessFrame(tool);
}

void BatchArrived(BoardTool& tool) {
    if (tool.ReceivedLines.empty()) return;
    tool.ReceiveBox.append(tool.ReceivedLines);
    tool.ReceivedLines.clear();
}

}  // namespace boardtool
