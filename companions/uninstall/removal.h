// Removing the paths of the uninstall record: files and shortcuts are
// deleted, folders removed only when empty. The uninstaller's own files and
// the folders that hold nothing else go last, once everything else has gone.
#pragma once

#include <functional>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"

namespace uninstall {

using platform::Text;

struct Removal {
    std::vector<Text> notRemoved;        // still there at the end, first mention order
    std::vector<Text> scheduledFiles;    // the uninstaller's own files, to go last
    std::vector<Text> scheduledFolders;  // folders holding only scheduled things, removal order
};

// paths in the order to remove them; ownFiles: the uninstaller's own files.
// ownFolder, when given, is the installation folder: it is scheduled when it
// holds only scheduled things, also when the record does not name it (a
// second installation over an interrupted one finds it already there).
// progress, when given, hears of each path of paths as it is done.
Removal RemovePaths(platform::Files& files, const std::vector<Text>& paths, const std::vector<Text>& ownFiles,
                    const Text& ownFolder = Text(),
                    const std::function<void(size_t done, size_t total)>& progress = {});

// What is still in folder that the removal does not account for: its files
// and empty folders that are neither the uninstaller's own, nor scheduled
// or reported, nor inside a folder already reported; in name order.
std::vector<Text> Leftovers(platform::Files& files, const Text& folder, const Removal& removal,
                            const std::vector<Text>& ownFiles);

// What the last step could not remove at once; it goes once the
// uninstaller has ended.
struct LastStep {
    std::vector<Text> files;
    std::vector<Text> folders;
};

// The last step, run once the current directory is outside every scheduled
// folder: deletes the scheduled files and removes the scheduled folders.
// The running uninstaller's own file cannot be deleted: it is moved to
// parked (another name on its drive, in a temporary folder) so that its
// folder can go now. What stays is left to the system's next start.
LastStep RemoveScheduled(platform::Files& files, const Removal& removal, const Text& parked);

// The command that deletes what the last step left, once the uninstaller
// has ended: it tries each again every second for half a minute, run by the
// command interpreter of the Windows directory; empty when nothing is left.
Text CleanupCommand(const LastStep& left, const Text& windowsDirectory);

}  // namespace uninstall
