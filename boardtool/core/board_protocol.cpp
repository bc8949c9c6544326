/*
 * Encodes the tool's commands and decodes the board's 17-byte frames. Received bytes go through
 * ShiftIntoFrame one at a time. When it reports CR LF at the end, the window goes to DecodeFrame.
 * DecodeFrame picks the kind from the type byte and, for sign-led frames, the mark at offset 8. It
 * then fills only that kind's fields from fixed offsets. The save and calibration commands are
 * built from settings positions and weight text, without their CR LF.
 */
#include "board_protocol.h"

#include <algorithm>
#include <string>

namespace boardtool {

namespace {
Text TwoDigits(int n) {
    // Tens and units of a position or sum; positions are 0 to 99 here.
    return Text{static_cast<char>('0' + (n / 10) % 10), static_cast<char>('0' + n % 10)};
}

FrameKind KindOf(const FrameBytes& f) {
    int type = f[frame::Type];
    if (type == 'R') return FrameKind::Settings;
    if (type == '+' || type == '-') {
        int mark = f[frame::VersionMark];
        return (mark == 'V' || mark == 'Y') ? FrameKind::Version : FrameKind::Weight;
    }
    return FrameKind::Other;
}

// The weight text of a sign-led frame, from its sign and weight field.
Text WeightText(const FrameBytes& f) {
    Text text = f[frame::Type] == '-' ? "-" : "";
    bool significant = false;  // a byte other than "." has been appended
    for (int k = frame::WeightFirst; k <= frame::WeightLast; ++k) {
        int c = f[k];
        if (c == '.') {
            text += '.';
            continue;
        }
        // A leading zero is dropped unless it is the last byte or comes just before the point. For
        // "0001.50", offsets 1 to 3 are skipped and the result is "1.50". For "0000.50", the zero
        // before "." stays, giving "0.50".
        bool skip = !significant && c == '0' && k < frame::WeightLast && f[k + 1] != '.';
        if (skip) continue;
        // The digit's value, also for a byte that is no digit at all.
        text += std::to_string(c - '0');
        significant = true;
    }
    return text;
}

// "k", "l" or "g" first, then "g", "b" or a blank; any other byte adds
// nothing.
Text UnitText(const FrameBytes& f) {
    Text unit;
    int first = f[frame::Unit], second = f[frame::UnitSecond];
    if (first == 'k' || first == 'l' || first == 'g') unit += static_cast<char>(first);
    if (second == 'g' || second == 'b' || second == ' ') unit += static_cast<char>(second);
    return unit;
}

// Only the byte '0' is off; any other value, including a raw 0, counts as on.
bool FlagOn(int32_t flag) { return flag != '0'; }

SettingPositions Positions(const FrameBytes& f) {
    SettingPositions positions{};
    for (size_t i = 0; i < positions.size(); ++i) {
        frame::SettingField field = frame::Settings[i];
        // Two-byte fields are raw tens and units: the bytes 0 and 2 give position 2, and 1 and 3
        // give 13.
        positions[i] = field.digits == 1 ? f[field.offset] : 10 * f[field.offset] + f[field.offset + 1];
    }
    return positions;
}
}  // namespace

Text SaveSettingsCommand(const SettingPositions& positions) {
    Text command = "W";
    int sum = 0;
    // For positions 3,2,0,2,3,3,3 the command is "W03020002030303" followed by the sum "16". A sum
    // of 100 or more keeps only its last two digits.
    for (int p : positions) {
        command += TwoDigits(p);
        sum += p;
    }
    return command + TwoDigits(sum);
}

Text CalibrationCommand(const Text& weight) {
    Text digits;
    for (char c : weight)
        if (c != '.') digits += c;
    // Padding only ever lengthens the digits; a weight of more than seven digits goes out whole.
    if (digits.size() < CalibrationDigits) digits.insert(0, CalibrationDigits - digits.size(), '0');
    return "CAL" + digits;
}

bool ShiftIntoFrame(FrameBytes& w, int byte) {
    // The oldest byte at offset 0 drops out and the rest move down one place.
    std::copy(w.begin() + 1, w.end(), w.begin());
    w[FrameLength - 1] = byte;
    // Only the last two offsets are checked, so the earlier bytes may still be left over from
    // older traffic.
    return w[frame::Cr] == '\r' && w[frame::Lf] == '\n';
}

Frame DecodeFrame(const FrameBytes& f) {
    Frame decoded;
    decoded.kind = KindOf(f);
    switch (decoded.kind) {
        case FrameKind::Settings:
            decoded.settings = Positions(f);
            break;
        case FrameKind::Version: {
            decoded.weightText = WeightText(f);
            decoded.edition = f[frame::VersionMark] == 'Y' ? Edition::Selmar : Edition::Rovan;
            // 'A' gives 1 and 'Z' gives 26; any other byte falls outside 1..26 and becomes 0.
            int letter = f[frame::VersionLetter] - ('A' - 1);
            decoded.versionLetter = letter >= 1 && letter <= 26 ? letter : 0;
            break;
        }
        case FrameKind::Weight:
            decoded.weightText = WeightText(f);
            decoded.unit = UnitText(f);
            decoded.zero = FlagOn(f[frame::ZeroFlag]);
            decoded.net = FlagOn(f[frame::NetFlag]);
            decoded.stable = FlagOn(f[frame::StableFlag]);
            break;
        case FrameKind::Other:
            break;
    }
    return decoded;
}

}  // namespace boardtool
