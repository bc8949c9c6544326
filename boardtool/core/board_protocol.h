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
Text SaveSettingsCommand(const std::array<int, 7>& positions);
// "CAL" followed by the seven weight digits.
Text CalibrationCommand(const Text& weightDigits);

enum class FrameKind { Settings, Version, Weight, Other };

// True when the newest two bytes are CR LF: the window holds a frame.
bool FrameComplete(const FrameBytes& frame);

// The frame type from its type byte and, for sign-led frames, the version
// mark.
FrameKind ClassifyFrame(const FrameBytes& frame);

// The weight text of a sign-led frame, decoded from its weight field.
Text DecodeWeightText(const FrameBytes& frame);

// A position in a settings reply: one raw byte, or two raw bytes read as
// tens and units.
struct SettingsField {
    int offset;
    int digits;  // 1 or 2
};
int SettingsPosition(const FrameBytes& frame, SettingsField field);

// The letter code of a version reply: 1 for "A" to 26 for "Z"; anything
// else is outside that range.
int VersionLetterCode(const FrameBytes& frame);

}  // namespace boardtool
