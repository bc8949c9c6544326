// The names a package may give to what it installs: one rule for pkgbuild,
// which refuses to write such a name, and for the installer, which refuses
// a package that holds one before it writes anything. Names are GBK bytes;
// a trail byte is never taken for a separator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/uninstall_record.h"

namespace formats::names {

// A GBK lead byte starts a two-byte character.
inline bool StartsTwoByteCharacter(const std::string& t, size_t i) {
    unsigned char c = static_cast<unsigned char>(t[i]);
    return c >= 0x81 && c <= 0xFE && i + 1 < t.size();
}

// Characters, as Windows counts them in a path (every GBK character is one).
inline size_t CharacterCount(const std::string& t) {
    size_t n = 0;
    for (size_t i = 0; i < t.size(); i += StartsTwoByteCharacter(t, i) ? 2 : 1) ++n;
    return n;
}

// The parts of a path: Windows takes "\" and "/" alike for a separator.
inline std::vector<std::string> PathParts(const std::string& path) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t i = 0; i < path.size(); i += StartsTwoByteCharacter(path, i) ? 2 : 1) {
        if (StartsTwoByteCharacter(path, i) || (path[i] != '\\' && path[i] != '/')) continue;
        parts.emplace_back(path, from, i - from);
        from = i + 1;
    }
    parts.emplace_back(path, from, path.size() - from);
    return parts;
}

inline std::string LowerAscii(std::string t) {
    for (size_t i = 0; i < t.size(); i += StartsTwoByteCharacter(t, i) ? 2 : 1)
        if (t[i] >= 'A' && t[i] <= 'Z') t[i] = static_cast<char>(t[i] - 'A' + 'a');
    return t;
}

// A name Windows opens as a device in whatever folder it stands: CON, PRN,
// AUX, NUL, COM0 to COM9, LPT0 to LPT9, CONIN$ and CONOUT$, in any case,
// alone or with an extension ("nul.txt", "COM1.log"), blanks before the
// dot ignored.
inline bool IsDeviceName(const std::string& part) {
    std::string base = LowerAscii(part.substr(0, part.find('.')));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    if (base == "con" || base == "prn" || base == "aux" || base == "nul" || base == "conin$" ||
        base == "conout$")
        return true;
    return base.size() == 4 && (base.compare(0, 3, "com") == 0 || base.compare(0, 3, "lpt") == 0) &&
           base[3] >= '0' && base[3] <= '9';
}

// A name Windows does not keep as written: it drops the dots and blanks at
// its end. (Neither byte is ever the second byte of a GBK character.)
inline bool EndsInDotOrBlank(const std::string& part) {
    return !part.empty() && (part.back() == '.' || part.back() == ' ');
}

// A path inside the folder it is relative to: no root, no drive, no "..".
inline bool StaysInside(const std::string& relative) {
    if (!relative.empty() && (relative[0] == '\\' || relative[0] == '/')) return false;
    for (size_t i = 0; i < relative.size(); i += StartsTwoByteCharacter(relative, i) ? 2 : 1)
        if (!StartsTwoByteCharacter(relative, i) && relative[i] == ':') return false;
    for (const std::string& part : PathParts(relative))
        if (part == "..") return false;
    return true;
}

// Every part of the path is a name Windows keeps as written and opens as a
// file: no device name, no dot or blank at the end.
inline bool NamesOnlyFiles(const std::string& relative) {
    for (const std::string& part : PathParts(relative))
        if (IsDeviceName(part) || EndsInDotOrBlank(part)) return false;
    return true;
}

// The uninstaller and its record, which the installer writes itself into
// the installation folder.
inline constexpr const char* OwnFiles[] = {record::FileName, record::UninstallerName};

// Windows may give a long name a short alias: "UNINST~1.INI" on Windows,
// "UNIN~K3B.INI" under Wine. One that could stand for the uninstaller or
// its record opens that file when it is there.
inline bool MayBeAliasOf(const std::string& lowerName, const std::string& target) {
    size_t dot = lowerName.rfind('.');
    size_t targetDot = target.rfind('.');
    if (dot == std::string::npos || lowerName.substr(dot) != target.substr(targetDot)) return false;
    std::string base = lowerName.substr(0, dot);
    return base.size() <= 8 && base.find('~') != std::string::npos && base.compare(0, 2, target, 0, 2) == 0;
}

inline bool IsUninstallerFileName(const std::string& name) {
    std::string lower = LowerAscii(name);
    for (const char* own : OwnFiles)
        if (lower == own || MayBeAliasOf(lower, own)) return true;
    return false;
}

// Windows' path limits for programs that do not opt into long paths, in
// characters: a file's full path, and a folder's (room is left for a name
// of 8.3 characters in it).
inline constexpr size_t MostFilePath = 259;
inline constexpr size_t MostFolderPath = 247;
// The shortest folder a package can be installed into: a drive's root,
// "C:\" (the paths below it are the folder, then the relative path).
inline constexpr size_t ShortestFolder = 3;

// Why a name is refused.
enum class Fault {
    None,
    Empty,            // no name at all
    Outside,          // it leaves the folder it belongs in
    NotAFileName,     // a device name, or one Windows would not keep as written
    UninstallerFile,  // it would write the uninstaller or its record
    TooLong,          // no folder is short enough for Windows to make it
};

// The path below the installation folder fits Windows' limit in a folder
// of folderLength characters ("C:\Apps" is 7; the "\" after it counts too).
inline bool FitsBelow(size_t folderLength, size_t relativeLength, bool isFolder) {
    size_t full = folderLength + (folderLength > 0 && relativeLength > 0 ? 1 : 0) + relativeLength;
    return full <= (isFolder ? MostFolderPath : MostFilePath);
}

// A stored file's name: a path relative to the installation folder.
inline Fault StoredFileNameFault(const std::string& name) {
    if (name.empty()) return Fault::Empty;
    if (!StaysInside(name)) return Fault::Outside;
    if (!NamesOnlyFiles(name)) return Fault::NotAFileName;
    std::vector<std::string> named;
    for (const std::string& part : PathParts(name))
        if (!part.empty()) named.push_back(part);  // Windows reads "a\\b" as "a\b"
    if (named.size() == 1 && IsUninstallerFileName(named[0])) return Fault::UninstallerFile;
    if (!FitsBelow(ShortestFolder, CharacterCount(name), false)) return Fault::TooLong;
    return Fault::None;
}

// A tree entry's own name (one path part); parent 0: it lies in the
// installation folder itself. relativeLength: its path below the
// installation folder, in characters.
inline Fault TreeEntryNameFault(const std::string& name, int32_t parent, bool isFolder, size_t relativeLength) {
    if (name.empty()) return Fault::Empty;
    if (PathParts(name).size() != 1 || !StaysInside(name)) return Fault::Outside;
    if (!NamesOnlyFiles(name)) return Fault::NotAFileName;
    if (parent == 0 && IsUninstallerFileName(name)) return Fault::UninstallerFile;
    if (!FitsBelow(ShortestFolder, relativeLength, isFolder)) return Fault::TooLong;
    return Fault::None;
}

// The last part of a menu link that marks the uninstall entry.
inline constexpr const char* UninstallMarker = " 卸载文件 ";

// Where the last "\" of a path stands; npos when there is none.
inline size_t LastSeparator(const std::string& path) {
    size_t at = std::string::npos;
    for (size_t i = 0; i < path.size(); i += StartsTwoByteCharacter(path, i) ? 2 : 1)
        if (!StartsTwoByteCharacter(path, i) && path[i] == '\\') at = i;
    return at;
}

// A menu entry, made below the Programs folder: a folder (its link and its
// target are both folders there) or a shortcut (its link and ".lnk"; the
// target is only pointed at). The uninstall marker (a link whose last part
// is the marker, in a package without an uninstaller) makes no file of its
// own: the uninstall shortcut goes into the folder above it. refused: the
// text that is at fault.
inline Fault MenuEntryFault(const std::string& link, const std::string& target, bool isFolder, bool uninstallerOn,
                            std::string& refused) {
    refused = link;
    if (!StaysInside(link)) return Fault::Outside;
    if (isFolder && !StaysInside(target)) return refused = target, Fault::Outside;
    size_t last = LastSeparator(link);
    std::string lastPart = last == std::string::npos ? link : link.substr(last + 1);
    bool marker = lastPart == UninstallMarker && !uninstallerOn;
    bool hasExtension = link.size() >= 4 && LowerAscii(link.substr(link.size() - 4)) == ".lnk";
    std::string made = marker   ? (last == std::string::npos ? std::string() : link.substr(0, last))
                       : isFolder ? link
                       : hasExtension ? link
                                      : link + ".lnk";
    if (!NamesOnlyFiles(made)) return Fault::NotAFileName;
    if (isFolder && !NamesOnlyFiles(target)) return refused = target, Fault::NotAFileName;
    return Fault::None;
}

}  // namespace formats::names
