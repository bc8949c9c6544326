#include "board_protocol.h"

#include <string>

namespace boardtool {

namespace {
Text TwoDigits(int n) {
    // Tens and units of a position or sum; positions are 0 to 99 here.
    return Text{static_cast<char>('0' + (n / 10) % 10), static_cast<char>('0' + n % 10)};
}
}  // namespace

Text SaveSettingsCommand(const std::array<int, 7>& positions) {
    Text command = "W";
    int sum = 0;
    for (int p : positions) {
        command += TwoDigits(p);
        sum += p;
    }
    return command + TwoDigits(sum);
}

Text CalibrationCommand(const Text& weightDigits) { return "CAL" + weightDigits; }

bool FrameComplete(const FrameBytes& f) { return f[frame::Cr] == '\r' && f[frame::Lf] == '\n'; }

FrameKind ClassifyFrame(const FrameBytes& f) {
    int type = f[frame::Type];
    if (type == 'R') return FrameKind::Settings;
    if (type == '+' || type == '-') {
        int mark = f[frame::VersionMark];
        return (mark == 'V' || mark == 'Y') ? FrameKind::Version : FrameKind::Weight;
    }
    return FrameKind::Other;
}

Text DecodeWeightText(const FrameBytes& f) {
    Text text = f[frame::Type] == '-' ? "-" : "";
    bool significant = false;  // a byte other than "." has been appended
    for (int k = frame::WeightFirst; k <= frame::WeightLast; ++k) {
        int c = f[k];
        if (c == '.') {
            text += '.';
            continue;
        }
        bool skip = !significant && c == '0' && k < frame::WeightLast && f[k + 1] != '.';
        if (skip) continue;
        // The digit's value, also for a byte that is no digit at all.
        text += std::to_string(c - '0');
        significant = true;
    }
    return text;
}

int SettingsPosition(const FrameBytes& f, SettingsField field) {
    if (field.digits == 1) return f[field.offset];
    return 10 * f[field.offset] + f[field.offset + 1];
}

int VersionLetterCode(const FrameBytes& f) { return f[frame::VersionLetter] - ('A' - 1); }

}  // namespace boardtool
