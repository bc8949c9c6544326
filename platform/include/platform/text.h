// Texts of the suite are byte strings in the system code page (GBK).
// Lengths and positions count bytes; the helpers here never split a
// double-byte character.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "formats/package_names.h"

namespace platform {

using Text = std::string;

// A GBK lead byte starts a two-byte character (0x81..0xFE).
inline bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Offsets at which characters start; the last entry is the text's length.
inline std::vector<size_t> CharacterStarts(const Text& t) {
    std::vector<size_t> starts;
    size_t i = 0;
    while (i < t.size()) {
        starts.push_back(i);
        i += (IsLeadByte(static_cast<unsigned char>(t[i])) && i + 1 < t.size()) ? 2 : 1;
    }
    starts.push_back(t.size());
    return starts;
}

// The bytes of the character that starts at byte i (1 or 2).
inline size_t CharacterLength(const Text& t, size_t i) {
    return (IsLeadByte(static_cast<unsigned char>(t[i])) && i + 1 < t.size()) ? 2 : 1;
}

// Whether the character at byte i, of len bytes, is the single byte c.
inline bool IsCharacter(const Text& t, size_t i, size_t len, char c) { return len == 1 && t[i] == c; }

// Removes ASCII spaces and ideographic spaces (A1 A1) at both ends.
inline Text TrimBlanks(const Text& t) {
    size_t first = Text::npos, end = 0;  // the first and past the last other character
    for (size_t i = 0, len; i < t.size(); i += len) {
        len = CharacterLength(t, i);
        bool blank = len == 1 ? t[i] == ' '
                              : static_cast<unsigned char>(t[i]) == 0xA1 &&
                                    static_cast<unsigned char>(t[i + 1]) == 0xA1;
        if (blank) continue;
        if (first == Text::npos) first = i;
        end = i + len;
    }
    return first == Text::npos ? Text() : t.substr(first, end - first);
}

// Splits at every single-byte character for which isSeparator answers true;
// a GBK trail byte is never taken for one.
template <class IsSeparator>
std::vector<Text> SplitWhere(const Text& t, IsSeparator isSeparator) {
    std::vector<Text> parts;
    size_t from = 0;
    for (size_t i = 0, len; i < t.size(); i += len) {
        len = CharacterLength(t, i);
        if (len != 1 || !isSeparator(t[i])) continue;
        parts.emplace_back(t, from, i - from);
        from = i + 1;
    }
    parts.emplace_back(t, from, t.size() - from);
    return parts;
}

// Splits at every single-byte separator that is a character of its own
// (a GBK trail byte may equal '\\' and is never taken for one).
inline std::vector<Text> SplitCharacters(const Text& t, char sep) {
    return SplitWhere(t, [sep](char c) { return c == sep; });
}

// Byte offset of the last character equal to sep, or npos.
inline size_t FindLastCharacter(const Text& t, char sep) {
    size_t found = Text::npos;
    for (size_t i = 0, len; i < t.size(); i += len) {
        len = CharacterLength(t, i);
        if (IsCharacter(t, i, len, sep)) found = i;
    }
    return found;
}

// Byte offset of the first character equal to sep, or npos.
inline size_t FindFirstCharacter(const Text& t, char sep) {
    for (size_t i = 0, len; i < t.size(); i += len) {
        len = CharacterLength(t, i);
        if (IsCharacter(t, i, len, sep)) return i;
    }
    return Text::npos;
}

inline bool EndsWithCharacter(const Text& t, char c) {
    return !t.empty() && FindLastCharacter(t, c) == t.size() - 1;
}

// Windows path texts. A folder and a name joined with one "\" between
// them; the name alone when there is no folder.
inline Text JoinPath(const Text& folder, const Text& name) {
    if (folder.empty()) return name;
    return EndsWithCharacter(folder, '\\') ? folder + name : folder + "\\" + name;
}

// The part after the last "\"; the whole text when there is none.
inline Text PathLastPart(const Text& path) {
    size_t at = FindLastCharacter(path, '\\');
    return at == Text::npos ? path : path.substr(at + 1);
}

// The part before the last "\"; the whole text when there is none.
inline Text PathParentPart(const Text& path) {
    size_t at = FindLastCharacter(path, '\\');
    return at == Text::npos ? path : path.substr(0, at);
}

// A folder without the "\" after its last name; a drive's root ("C:\")
// keeps its own.
inline Text WithoutTrailingSeparators(Text folder) {
    while (folder.size() > 3 && EndsWithCharacter(folder, '\\')) folder.pop_back();
    return folder;
}

// A path that names its place on its own: a drive and its root ("D:\...")
// or a share ("\\server\..."). Any other path is looked up against the
// current directory (or, for a library, the search path).
inline bool IsFullyQualified(const Text& path) {
    auto slash = [](char c) { return c == '\\' || c == '/'; };
    bool letter = !path.empty() && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    if (letter && path.size() >= 3 && path[1] == ':' && slash(path[2])) return true;
    return path.size() >= 3 && slash(path[0]) && slash(path[1]) && !slash(path[2]);
}

// ASCII letters in lower case; double-byte characters stay as they are.
inline Text LowerAscii(const Text& t) {
    Text out = t;
    for (size_t i = 0, len; i < t.size(); i += len) {
        len = CharacterLength(t, i);
        if (len == 1 && out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] - 'A' + 'a');
    }
    return out;
}

// path lies below folder: it starts with folder and a "\" (ASCII letters
// in any case) and goes on after them.
inline bool IsBelowFolder(const Text& path, const Text& folder) {
    if (folder.empty()) return false;
    Text prefix = LowerAscii(EndsWithCharacter(folder, '\\') ? folder : folder + "\\");
    Text lower = LowerAscii(path);
    return lower.size() > prefix.size() && lower.compare(0, prefix.size(), prefix) == 0;
}

// The parts of a path: Windows takes "\\" and "/" alike for a separator.
inline std::vector<Text> PathParts(const Text& path) {
    return SplitWhere(path, [](char c) { return c == '\\' || c == '/'; });
}

// Names Windows opens as a device, and names it does not keep as written:
// the rule that package names follow.
using formats::names::EndsInDotOrBlank;
using formats::names::IsDeviceName;

}  // namespace platform
