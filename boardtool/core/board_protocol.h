// Every byte that crosses the serial line between the tool and the board.
//
// The PC sends short ASCII commands ended by CR LF, handed to the port in
// pieces written back to back; the board answers with 17-byte frames ended
// by CR LF. Nothing here touches the window or the port.
#pragma once

#include <array>
#include <cstdint>

#include "platform/text.h"

namespace boardtool {

using platform::Text;

// The last 17 bytes received, offset 0 the oldest.
inline constexpr int FrameLength = 17;
using FrameBytes = std::array<int32_t, FrameLength>;

// The two customer editions; a version reply names one by its mark.
enum class Edition { Rovan, Selmar };

// The board's seven settings as positions of their lists, in the order of
// the save command and the settings reply.
inline constexpr int SettingCount = 7;
using SettingPositions = std::array<int, SettingCount>;

// Offsets inside a frame.
namespace frame {
inline constexpr int Type = 0;            // "R": settings; "+" or "-": sign-led
inline constexpr int WeightFirst = 1;     // weight (or version) field, seven characters
inline constexpr int WeightLast = 7;
inline constexpr int Unit = 8;            // first unit character; "V"/"Y" in a version reply
inline constexpr int UnitSecond = 9;      // second unit character
inline constexpr int VersionMark = 8;     // "V": Rovan, "Y": Selmar
inline constexpr int VersionLetter = 9;   // "A" to "Z"
inline constexpr int ZeroFlag = 12;       // "0" off, anything else on
inline constexpr int NetFlag = 13;
inline constexpr int StableFlag = 14;
inline constexpr int Cr = 15;
inline constexpr int Lf = 16;

// A position in a settings reply: one raw byte, or two raw bytes read as
// tens and units (raw values, not ASCII digits).
struct SettingField {
    int offset;
    int digits;  // 1 or 2
};
// The settings reply's positions, in the order of SettingPositions: the
// board's rate in offset 2, the other six in two bytes each from offset 3.
inline constexpr std::array<SettingField, SettingCount> Settings = {{
    {2, 1}, {3, 2}, {5, 2}, {7, 2}, {9, 2}, {11, 2}, {13, 2},
}};
}  // namespace frame

// Commands, without their CR LF.
inline constexpr const char* PollCommand = "P0";
inline constexpr const char* InternalCodePollCommand = "N5";
inline constexpr const char* VersionCommand = "V6";
inline constexpr const char* ReadSettingsCommand = "R1";
inline constexpr const char* TareCommand = "T3";
inline constexpr const char* ZeroCommand = "Z4";
inline constexpr const char* ClearTareCommand = "Q7";

// "W", seven positions as two digits each, their sum as two digits.
Text SaveSettingsCommand(const SettingPositions& positions);

// The digits of a calibration weight: seven, the board's unit being the
// last decimal place.
inline constexpr int CalibrationDigits = 7;
// "CAL" followed by the weight's digits without its point, padded on the
// left with "0" to seven: "15.000" goes out as "CAL0015000", "0" as
// "CAL0000000". The weight is the tool's normal form of the entry, digits
// with at most one point; its capacity limit keeps it within seven digits.
Text CalibrationCommand(const Text& weight);

enum class FrameKind { Settings, Version, Weight, Other };

// Shifts a received byte into the window as its newest; true when the
// newest two bytes are then CR LF: the window holds a frame.
bool ShiftIntoFrame(FrameBytes& window, int byte);

// What a frame says. The fields of its kind are set, the others keep their
// initial values.
struct Frame {
    FrameKind kind = FrameKind::Other;
    // Weight and version replies: the weight (or version) field decoded.
    Text weightText;
    // Weight reply: the unit text ("kg", "g ", "k", or empty) and the
    // three flags, true when on.
    Text unit;
    bool zero = false;
    bool net = false;
    bool stable = false;
    // Version reply: the edition it names and its letter, 1 for "A" to 26
    // for "Z"; 0 for any other byte.
    Edition edition = Edition::Rovan;
    int versionLetter = 0;
    // Settings reply: the seven positions as the board sent them, any value
    // a byte or two can make.
    SettingPositions settings{};
};

// The frame a complete window holds, decoded field by field: its kind from
// its type byte and, for sign-led frames, its version mark.
Frame DecodeFrame(const FrameBytes& window);

}  // namespace boardtool
