// Inside the installation engine: the copying, the registration and what
// they hand each other.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/package_names.h"
#include "record_writer.h"
#include "setup_view.h"

namespace installer {

// What the copying learned, for the registration.
struct Copied {
    Text mainProgram;                  // its full path; empty when the package has none
    std::vector<Text> installedFiles;  // in the order written
    std::vector<Text> treeFolders;     // in payload order
    int64_t installedBytes = 0;
};

// Splits folder at its separators and creates each missing level past the
// drive, noting the created ones at the front of createdFolders.
void BuildFolderChain(platform::Files& files, const Text& folder,
                      std::vector<Text>& createdFolders);

// Copying phase into where; nothing when the user stopped it.
std::optional<Copied> CopyPayload(Installer& app, const Destination& where, SetupView& view, RecordWriter& record);

// Registration of a kind-6 component; number: its stored-file record.
void RegisterComponent(Installer& app, RecordWriter& record, const Text& destination, const Text& param,
                       int number);
// Registers the product installed in where; takes the paths out of copied
// and createdFolders (newest first) into the record.
void RegistrationPhase(Installer& app, const Destination& where, Copied& copied,
                       std::vector<Text>& createdFolders, RecordWriter& record);

Text GetProgramsFolder(Installer& app);
void MakeShortcut(Installer& app, const Text& link, const Text& target);

// Copies n bytes from the package's read position into a new file at path
// in bounded chunks. A file that cannot be created or written ends the
// installer with the create-file or the write-file message.
void WriteFileFromPackage(Installer& app, RecordWriter& record, const Text& path, ReadAhead& package,
                          int64_t n);

// A path inside the folder it is relative to: no root, no drive, no "..".
bool StaysInside(const Text& relative);
// Every part of the path is a name Windows keeps as written and opens as a
// file: no device name (CON, NUL, COM1, "nul.txt", ...), no dot or blank at
// the end.
bool NamesOnlyFiles(const Text& relative);
// (Both are the rule of formats/package_names.h, which pkgbuild follows too.)

// Why a name in the package is refused.
enum class NameFault {
    Outside,          // it leaves the folder it belongs in
    NotAFileName,     // a device name, or one Windows would not keep as written
    UninstallerFile,  // it would write the uninstaller or its record
    TooLong,          // its path would pass Windows' path limit
};
// record: the uninstall record, once it is being written (else null).
[[noreturn]] void RefuseName(Installer& app, const Text& name, NameFault fault, WrittenBeforeEnd* record);
// The checks of a stored file's name, and of a tree entry's name (parent 0:
// it lies in the installation folder itself). A refused name ends the
// installer.
void CheckStoredFileName(Installer& app, const Text& name, WrittenBeforeEnd* record);
void CheckTreeEntryName(Installer& app, const Text& name, int32_t parent, WrittenBeforeEnd* record);
// Ends the installer when a menu entry or a payload name is refused, or a
// path the installation makes in where would pass Windows' path limit;
// runs before anything is written.
void RefuseUnsafeNames(Installer& app, const Destination& where);

}  // namespace installer
