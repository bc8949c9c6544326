// The destination folder: resolved as Windows resolves it, and never one of
// the system's own folders.
#include "engine/run_setup.h"
#include "formats/package_names.h"
#include "wizard.h"

namespace installer {

using namespace platform;

namespace {

bool OnlyDotsAndBlanks(const Text& part) {
    return !part.empty() && part.find_first_not_of(". ") == Text::npos;
}

bool Same(const Text& a, const Text& b) {
    return !b.empty() && LowerAscii(WithoutTrailingSeparators(a)) == LowerAscii(WithoutTrailingSeparators(b));
}

bool SameOrInside(const Text& folder, const Text& outer) {
    return Same(folder, outer) || IsBelowFolder(folder, WithoutTrailingSeparators(outer));
}

// Every path the package makes fits Windows' limit below the folder, where
// the package's own paths fit below a drive's root: a package that passes
// the limit wherever it goes is refused by the installation, before it
// writes anything.
bool LeavesRoomForThePackage(Installer& app, const Text& folder) {
    namespace names = formats::names;
    size_t length = names::CharacterCount(Destination(folder).folder());
    if (!names::FitsBelow(length, 0, true)) return false;
    PayloadReach reach = LongestPaths(app);
    auto fits = [&](size_t relative, bool isFolder) {
        return !names::FitsBelow(names::ShortestFolder, relative, isFolder) ||
               names::FitsBelow(length, relative, isFolder);
    };
    return fits(reach.longestFile, false) && fits(reach.longestFolder, true);
}

}  // namespace

Text FolderAsUsed(const Text& folder) {
    std::vector<Text> parts = SplitCharacters(folder, '\\');
    bool changes = false;
    for (const Text& part : parts) changes = changes || OnlyDotsAndBlanks(part) || EndsInDotOrBlank(part);
    if (!changes) return folder;
    // The first part is the drive ("C:") or, for "\..." and "\\server",
    // empty: ".." never climbs above it.
    std::vector<Text> kept;
    for (size_t i = 0; i < parts.size(); ++i) {
        const Text& part = parts[i];
        if (i == 0) {
            kept.push_back(part);
        } else if (OnlyDotsAndBlanks(part)) {
            Text dots = part;
            while (dots.back() == ' ') dots.pop_back();
            // ".." is the folder above; "." and other runs of dots are this one.
            if (dots == ".." && kept.size() > 1) kept.pop_back();
        } else {
            Text name = part;
            while (EndsInDotOrBlank(name)) name.pop_back();
            kept.push_back(name);
        }
    }
    Text out;
    for (size_t i = 0; i < kept.size(); ++i) out += (i ? "\\" : "") + kept[i];
    if (kept.size() == 1) out += "\\";  // the drive's root
    return out;
}

bool IsSystemFolder(Shell& shell, const Text& folder) {
    Text windows = shell.windowsDirectory();
    if (SameOrInside(folder, windows)) return true;
    // The Program Files folder as the default path names it, on the
    // Windows folder's drive.
    if (!windows.empty() && Same(folder, windows.substr(0, 1) + ":\\Program Files")) return true;
    for (SpecialFolder which : AllSpecialFolders)
        if (Same(folder, shell.specialFolder(which))) return true;
    return false;
}

bool TakeDestination(Wizard& w) {
    Text typed = TrimBlanks(w.PathEdit.text());
    Text folder = FolderAsUsed(typed);
    if (folder != typed) w.PathEdit.setText(folder);
    if (folder.empty()) return true;
    // Why the folder cannot be taken, in the words of the path page.
    Text why;
    if (IsSystemFolder(w.app.sys.shell(), folder))
        why = "is a folder of the system，can't setup the software to it。\r\n\r\nPlease input another catalog path。";
    else if (!LeavesRoomForThePackage(w.app, folder))
        why = "is too long，the files of the software can't setup to it。\r\n\r\nPlease input a shorter catalog path。";
    if (why.empty()) return true;
    w.app.sys.ui().messageBox(&w.window, "The setup path“" + folder + "”" + why, "Error", Icon::Error, Buttons::Ok);
    return false;
}

}  // namespace installer
