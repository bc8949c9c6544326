// Inside the installation engine: the copying, the registration and what
// they hand each other.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "run_setup.h"

namespace installer {

// What the copying hands to the registration phase.
struct SetupLists {
    std::vector<Text> InstalledFiles;  // in the order written
    std::vector<Text> CreatedFolders;  // newest (deepest) first
    std::vector<Text> TreeFolders;     // in payload order
    int64_t InstalledBytes = 0;
};

// Splits folder at its separators and creates each missing level past the
// drive, noting the created ones at the front of createdFolders.
void BuildFolderChain(platform::Files& files, const Text& folder,
                      std::vector<Text>& createdFolders);

// Copying phase; false when the user stopped it.
bool CopyPayload(Installer& app, SetupLists& lists, SetupView& view);

// Registration of a kind-6 component, stored-file record number i.
void RegisterComponent(Installer& app, const Text& destination, const Text& param, int i);
void RegistrationPhase(Installer& app, const SetupLists& lists);

Text GetProgramsFolder(Installer& app);
void MakeShortcut(Installer& app, const Text& link, const Text& target);

// Copies n bytes from the package's read position into a new file at path
// in bounded chunks. A file that cannot be created or written ends the
// installer with the create-file or the write-file message.
void WriteFileFromPackage(Installer& app, const Text& path, platform::File& package, int64_t n);

// A path inside the folder it is relative to: no root, no drive, no "..".
bool StaysInside(const Text& relative);
// Ends the installer when a menu entry would be made outside the Programs
// folder; run before anything is written.
void RefuseMenuOutside(Installer& app);

}  // namespace installer
