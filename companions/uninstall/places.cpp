/*
 * Decides what the uninstaller may delete. FindPlaces gathers the install folder (the run
 * directory), the Programs, desktop and Windows folders, each with trailing separators removed.
 * MayRemove, Follows and OwnFolderMayGo test paths against these places, comparing with ASCII-only
 * lowercasing. A path passes only if it is a plain drive path and lies in or around the install
 * folder or below a shell folder.
 */
#include "places.h"

#include <algorithm>

namespace uninstall {

using namespace platform;

namespace {

// Length alone decides: "C:" and "C:\" count as roots.
bool IsDriveRoot(const Text& path) { return path.size() <= 3; }

bool SameOrBelow(const Text& path, const Text& folder) {
    return !folder.empty() && (LowerAscii(path) == LowerAscii(folder) || IsBelowFolder(path, folder));
}

}  // namespace

Places FindPlaces(Services& s) {
    Places p;
    p.installFolder = WithoutTrailingSeparators(s.files().runDirectory());
    p.programsFolder =
        WithoutTrailingSeparators(s.registry().readString(Hive::CurrentUser, ShellFoldersKey, ProgramsFolderValue).value_or(""));
    p.desktopFolder = WithoutTrailingSeparators(s.shell().desktopFolder());
    p.windowsFolder = WithoutTrailingSeparators(s.shell().windowsDirectory());
    return p;
}

bool IsPlainFullPath(const Text& path) {
    // Only drive paths such as C:\A pass; UNC and rooted forms starting with a separator do not.
    if (!IsFullyQualified(path) || path[0] == '\\' || path[0] == '/') return false;  // a drive, not a share
    // Forward slashes, and any colon after the drive letter's, are refused.
    if (FindFirstCharacter(path, '/') != Text::npos || FindFirstCharacter(path.substr(2), ':') != Text::npos)
        return false;
    // The parts after "C:\"; a lone empty part means the path is the drive root.
    std::vector<Text> parts = SplitCharacters(path.substr(3), '\\');
    if (parts.size() == 1 && parts[0].empty()) return true;  // the root itself
    return std::none_of(parts.begin(), parts.end(), [](const Text& part) {
        // A part that is empty or made only of dots and spaces, such as "..", is refused, as is a
        // device name.
        return part.find_first_not_of(". ") == Text::npos || IsDeviceName(part);
    });
}

bool MayRemove(const Places& places, const Text& path) {
    // If the install folder itself is not plain, nothing may be removed.
    if (!IsPlainFullPath(path) || !IsPlainFullPath(places.installFolder)) return false;
    // The Windows folder test comes first, so it wins even when the install folder lies inside it.
    if (SameOrBelow(path, places.windowsFolder)) return false;
    if (SameOrBelow(path, places.installFolder)) return true;
    // Only strictly below the shell folders, never the shell folders themselves.
    if (IsBelowFolder(path, places.programsFolder) || IsBelowFolder(path, places.desktopFolder)) return true;
    return !IsDriveRoot(WithoutTrailingSeparators(path)) && IsBelowFolder(places.installFolder, WithoutTrailingSeparators(path));
}

bool IsInShellFolder(const Places& places, const Text& path) {
    return IsBelowFolder(path, places.programsFolder) || IsBelowFolder(path, places.desktopFolder);
}

bool Follows(const Places& places, Shell& shell, Files& files, const Text& path) {
    if (!MayRemove(places, path)) return false;
    // Outside the shell folders, when the path is missing, or when it is a directory, MayRemove
    // alone decides.
    if (!IsInShellFolder(places, path) || !files.exists(path) || files.findDirectory(path)) return true;
    // A file in a shell folder must be a .lnk whose target is a plain path in or below the install
    // folder.
    bool shortcut = path.size() > 4 && LowerAscii(path.substr(path.size() - 4)) == ".lnk";
    if (!shortcut) return false;
    std::optional<Text> target = shell.shortcutTarget(path);
    return target && IsPlainFullPath(*target) && SameOrBelow(*target, places.installFolder);
}

bool OwnFolderMayGo(const Places& places, const Text& windowsDirectory) {
    const Text& own = places.installFolder;
    if (IsDriveRoot(own) || !IsPlainFullPath(own)) return false;
    // The folder may not be removed if it holds or equals the Programs, desktop or given Windows
    // folder; empty entries are skipped.
    for (const Text& kept : {places.programsFolder, places.desktopFolder, WithoutTrailingSeparators(windowsDirectory)})
        if (!kept.empty() && SameOrBelow(kept, own)) return false;
    return true;
}

}  // namespace uninstall
