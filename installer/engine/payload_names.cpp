// The names a package may give to what it installs. Every name is checked
// before the first file is written: the payload's names are read ahead of
// the copying, and the menu entries with them. The copy loop checks each
// name once more as it writes it.

#include "engine.h"
#include "formats/uninstall_record.h"

namespace installer {

using namespace platform;
using formats::package::MenuKindFolder;

namespace {

// Windows may give a long name a short alias: "UNINST~1.INI" on Windows,
// "UNIN~K3B.INI" under Wine. One that could stand for the uninstaller or
// its record opens that file when it is there.
bool MayBeAliasOf(const Text& lowerName, const char* recordName) {
    Text target = recordName;
    size_t dot = lowerName.rfind('.');
    size_t targetDot = target.rfind('.');
    if (dot == Text::npos || lowerName.substr(dot) != target.substr(targetDot)) return false;
    Text base = lowerName.substr(0, dot);
    return base.size() <= 8 && base.find('~') != Text::npos && base.compare(0, 2, target, 0, 2) == 0;
}

bool IsUninstallerFileName(const Text& name) {
    Text lower = LowerAscii(name);
    for (const char* own : {formats::record::FileName, formats::record::UninstallerName})
        if (lower == own || MayBeAliasOf(lower, own)) return true;
    return false;
}

// The parts of a path that name something: Windows reads "a\\b" as "a\b".
std::vector<Text> NamedParts(const Text& path) {
    std::vector<Text> parts;
    for (const Text& part : PathParts(path))
        if (!part.empty()) parts.push_back(part);
    return parts;
}

// A file's path as MakeShortcut saves it.
Text ShortcutFile(const Text& link) {
    bool hasExtension = link.size() >= 4 && LowerAscii(link.substr(link.size() - 4)) == ".lnk";
    return hasExtension ? link : link + ".lnk";
}

// Walks the payload's records as the copying does, only for their names,
// and stops quietly where the payload is damaged: the copying reports that
// when it gets there. The payload is read ahead in blocks (OpenPayload), so
// its names cost few calls to the system.
void CheckPayloadAhead(Installer& app, File& f) {
    auto skip = [&](int64_t n) { return n <= f.size() - f.position() && f.seek(f.position() + n); };
    auto text = [&](Text& out) {
        auto n = ReadInt32(f);
        if (!n || *n < 0) return false;
        std::string bytes = ReadRaw(f, *n);
        out = CutAtZero(bytes);
        return bytes.size() == static_cast<size_t>(*n);
    };

    auto n = ReadInt32(f);
    for (int32_t i = 1; n && i <= *n; ++i) {
        Text name, param;
        if (!ReadInt32(f) || !text(name) || !text(param)) return;
        auto size = ReadInt32(f);
        if (!size) return;
        CheckStoredFileName(app, name);
        if (*size >= 0 && !skip(*size)) return;
    }

    auto m = ReadInt32(f);
    for (int32_t i = 1; m && i <= *m; ++i) {
        auto parent = ReadInt32(f);
        auto kind = ReadInt32(f);
        Text name;
        if (!parent || !kind || !text(name) || *parent < 0 || *parent >= i) return;
        CheckTreeEntryName(app, name, *parent);
        if (*kind != formats::package::EntryKindFolder) {
            auto size = ReadInt32(f);
            if (!size || *size < 0 || !skip(*size)) return;
        }
    }
}

}  // namespace

// A path inside the folder it is relative to: no root, no drive, no "..".
bool StaysInside(const Text& relative) {
    if (!relative.empty() && (relative[0] == '\\' || relative[0] == '/')) return false;
    if (FindFirstCharacter(relative, ':') != Text::npos) return false;
    for (const Text& part : PathParts(relative))
        if (part == "..") return false;
    return true;
}

// Every part of the path is a name Windows keeps as written and opens as a
// file: no device name, no dot or blank at the end.
bool NamesOnlyFiles(const Text& relative) {
    for (const Text& part : PathParts(relative))
        if (IsDeviceName(part) || EndsInDotOrBlank(part)) return false;
    return true;
}

[[noreturn]] void RefuseName(Installer& app, const Text& name, NameFault fault) {
    const Text in = "数据文件“" + app.package.PackagePath + "”中的";
    switch (fault) {
        case NameFault::Outside: FatalError(app, in + "路径“" + name + "”不在安装目录内!");
        case NameFault::NotAFileName: FatalError(app, in + "文件名“" + name + "”无效!");
        case NameFault::UninstallerFile: FatalError(app, in + "文件“" + name + "”与卸载程序或卸载记录同名!");
    }
    PackageMalformed(app);
}

void CheckStoredFileName(Installer& app, const Text& name) {
    if (!StaysInside(name)) RefuseName(app, name, NameFault::Outside);
    if (!NamesOnlyFiles(name)) RefuseName(app, name, NameFault::NotAFileName);
    std::vector<Text> parts = NamedParts(name);
    if (parts.size() == 1 && IsUninstallerFileName(parts[0])) RefuseName(app, name, NameFault::UninstallerFile);
}

void CheckTreeEntryName(Installer& app, const Text& name, int32_t parent) {
    // An entry's name is one path part of its own.
    if (PathParts(name).size() != 1 || !StaysInside(name)) RefuseName(app, name, NameFault::Outside);
    if (!NamesOnlyFiles(name)) RefuseName(app, name, NameFault::NotAFileName);
    if (parent == 0 && IsUninstallerFileName(name)) RefuseName(app, name, NameFault::UninstallerFile);
}

void RefuseUnsafeNames(Installer& app) {
    const PackageInfo& p = app.package;
    for (size_t i = 0; i < p.MenuEntryLink.size(); ++i) {
        // Links and menu folders are made below the Programs folder; the
        // target of a shortcut is only pointed at, never written.
        const Text& link = p.MenuEntryLink[i];
        bool folder = p.MenuEntryKind[i] == MenuKindFolder;
        if (!StaysInside(link)) RefuseName(app, link, NameFault::Outside);
        if (folder && !StaysInside(p.MenuEntryTarget[i])) RefuseName(app, p.MenuEntryTarget[i], NameFault::Outside);
        // The uninstall marker names no file of its own: the uninstall
        // shortcut goes into the folder above it (a marker without one is
        // that folder's name, where nothing is made unless it is there).
        bool marker = PathLastPart(link) == UninstallMarker && !p.UninstallerOn;
        Text made = marker ? (PathLastPart(link) == link ? Text() : PathParentPart(link))
                    : folder ? link
                             : ShortcutFile(link);
        if (!NamesOnlyFiles(made)) RefuseName(app, link, NameFault::NotAFileName);
        if (folder && !NamesOnlyFiles(p.MenuEntryTarget[i]))
            RefuseName(app, p.MenuEntryTarget[i], NameFault::NotAFileName);
    }
    std::unique_ptr<File> payload = OpenPayload(app.sys.files(), app.package);
    if (payload) CheckPayloadAhead(app, *payload);
}

}  // namespace installer
