/*
 * Removes the record's paths in two passes and plans what must wait. RemovePaths first deletes
 * files and empty folders and only notes the uninstaller's own files as scheduled. A second pass,
 * over the paths plus the installation folder, schedules folders that hold only scheduled things
 * and reports the rest. Leftovers walks the folder for anything not accounted for. RemoveScheduled
 * then deletes what was scheduled, and CleanupCommand builds the command line for whatever it
 * still leaves. Every comparison goes through Key, so case never matters.
 */
#include "removal.h"

#include <algorithm>
#include <set>

namespace uninstall {

namespace {

using platform::JoinPath;

Text Key(const Text& path) { return platform::LowerAscii(path); }

bool Below(const Text& path, const Text& folder) {
    // The added "\" keeps "C:\App" from counting as a folder above "C:\Apple\x"; a folder is never
    // Below itself.
    Text prefix = Key(folder) + "\\";
    return Key(path).compare(0, prefix.size(), prefix) == 0;
}

// A place for the installation folder among the paths to look at again: the
// record lists it before the folders above it.
std::vector<Text> WithOwnFolder(std::vector<Text> paths, const Text& ownFolder) {
    if (ownFolder.empty()) return paths;
    auto same = [&](const Text& p) { return Key(p) == Key(ownFolder); };
    if (std::any_of(paths.begin(), paths.end(), same)) return paths;
    // Inserted before the first path that contains it; when none does, find_if gives end and the
    // folder is appended.
    auto above = std::find_if(paths.begin(), paths.end(), [&](const Text& p) { return Below(ownFolder, p); });
    paths.insert(above, ownFolder);
    return paths;
}

}  // namespace

Removal RemovePaths(platform::Files& files, const std::vector<Text>& paths, const std::vector<Text>& ownFiles,
                    const Text& ownFolder, const std::function<void(size_t done, size_t total)>& progress) {
    Removal out;
    std::set<Text> own, scheduled;
    for (const Text& f : ownFiles) own.insert(Key(f));

    size_t done = 0;
    for (const Text& path : paths) {
        // Each call comes before the path is handled, so the calls run from 0 to total-1 of total.
        if (progress) progress(done++, paths.size());
        if (own.count(Key(path))) {
            // An own file is scheduled only if it exists, and only once even when listed twice.
            if (files.exists(path) && scheduled.insert(Key(path)).second) out.scheduledFiles.push_back(path);
            continue;
        }
        auto attributes = files.attributes(path);
        if (!attributes) continue;  // gone already
        // A folder goes only when empty; the result is not checked because the second pass sees
        // what remains.
        if (*attributes & platform::AttributeDirectory)
            files.removeFolder(path);
        else
            files.deleteFile(path);
    }

    // What is still there. A folder that holds nothing but what is
    // scheduled goes last, too.
    std::set<Text> seen;
    // Paths come in removal order, so a folder met later sees what was scheduled before it,
    // including folders scheduled at 263. If "C:\App\bin" holds only uninstall.exe, it is
    // scheduled, and "C:\App", holding only bin, is scheduled after it.
    for (const Text& path : WithOwnFolder(paths, ownFolder)) {
        if (!seen.insert(Key(path)).second || own.count(Key(path)) || !files.exists(path)) continue;
        bool onlyScheduled = false;
        if (files.findDirectory(path)) {
            std::vector<Text> inside = files.list(path);
            // An empty folder that still exists is not scheduled; it falls through to be reported.
            onlyScheduled = !inside.empty() && std::all_of(inside.begin(), inside.end(), [&](const Text& name) {
                return scheduled.count(Key(JoinPath(path, name))) > 0;
            });
        }
        if (onlyScheduled) {
            out.scheduledFolders.push_back(path);
            scheduled.insert(Key(path));
        } else if (Key(path) != Key(ownFolder) ||
                   std::any_of(paths.begin(), paths.end(), [&](const Text& p) { return Key(p) == Key(path); })) {
            out.notRemoved.push_back(path);  // what the record named
        }
    }
    return out;
}

std::vector<Text> Leftovers(platform::Files& files, const Text& folder, const Removal& removal,
                            const std::vector<Text>& ownFiles) {
    std::set<Text> accounted;
    for (const Text& f : ownFiles) accounted.insert(Key(f));
    for (const auto* list : {&removal.notRemoved, &removal.scheduledFiles, &removal.scheduledFolders})
        for (const Text& p : *list) accounted.insert(Key(p));
    std::vector<Text> left;
    // A path is covered when it is a reported path or lies below one.
    auto reported = [&](const Text& path) {
        return std::any_of(removal.notRemoved.begin(), removal.notRemoved.end(),
                           [&](const Text& r) { return Key(r) == Key(path) || Below(path, r); });
    };
    std::vector<Text> folders{folder};
    while (!folders.empty()) {
        Text here = folders.back();
        folders.pop_back();
        for (const Text& name : files.list(here)) {
            Text path = JoinPath(here, name);
            if (accounted.count(Key(path))) continue;
            // Non-empty folders are searched; files and empty folders that are unaccounted for and
            // not covered are listed.
            if (files.findDirectory(path) && !files.list(path).empty()) {
                folders.push_back(path);
            } else if (!reported(path)) {
                left.push_back(path);
            }
        }
    }
    // Sorted by Text's ordinary comparison.
    std::sort(left.begin(), left.end());
    return left;
}

LastStep RemoveScheduled(platform::Files& files, const Removal& removal, const Text& parked) {
    LastStep left;
    for (const Text& file : removal.scheduledFiles) {
        // Done when deleted, or when it is gone already.
        if (files.deleteFile(file) || !files.exists(file)) continue;
        // The running file cannot be deleted but can be moved under the parked name, which is then
        // left to the restart and the cleanup instead of the file.
        if (!parked.empty() && files.replaceFile(file, parked)) {
            files.deleteAtRestart(parked);
            left.files.push_back(parked);
        } else {
            files.deleteAtRestart(file);
            left.files.push_back(file);
        }
    }
    for (const Text& folder : removal.scheduledFolders) {
        if (files.removeFolder(folder) || !files.exists(folder)) continue;
        files.deleteAtRestart(folder);
        left.folders.push_back(folder);
    }
    return left;
}

Text CleanupCommand(const LastStep& left, const Text& windowsDirectory) {
    if (left.files.empty() && left.folders.empty()) return "";
    // A full path: never a cmd.exe that lies in the folder being removed.
    Text cmd = "cmd.exe";
    // "C:\Windows" gives "\"C:\Windows\system32\cmd.exe\"".
    if (!windowsDirectory.empty()) cmd = "\"" + JoinPath(windowsDirectory, "system32\\cmd.exe") + "\"";
    // Each file, then the folders (inner first), tried again after a pause
    // of a second while it is there: the file of a program that is still
    // ending cannot be deleted yet, nor a folder another program stands in.
    auto retried = [](const Text& steps, const Text& until) {
        // Thirty rounds. Each runs the steps, then pauses about a second while the target still
        // exists; once it is gone, the remaining rounds run without a pause.
        return "(for /l %i in (1,1,30) do (" + steps + "if exist \"" + until + "\" ping -n 2 127.0.0.1 >nul))";
    };
    std::vector<Text> loops;
    for (const Text& f : left.files) loops.push_back(retried("del /f /q \"" + f + "\" 2>nul & ", f));
    Text rd;
    for (const Text& d : left.folders) rd += "rd \"" + d + "\" 2>nul & ";
    // The folders are retried until the last of them is gone, and each round runs every rd in
    // removal order.
    if (!left.folders.empty()) loops.push_back(retried(rd, left.folders.back()));
    Text line;
    for (const Text& loop : loops) line += (line.empty() ? "" : " & ") + loop;
    // With /s, cmd strips only the outer pair of quotes, so the quoted paths inside survive.
    return cmd + " /s /c \"" + line + "\"";
}

}  // namespace uninstall
