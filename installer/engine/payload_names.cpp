// The names a package may give to what it installs. Every name is checked
// before the first file is written: the payload's names are read ahead of
// the copying, and the menu entries with them. The copy loop checks each
// name once more as it writes it.

#include "engine.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "core/package_check.h"
#include "formats/package_names.h"
#include "formats/uninstall_record.h"
#include "run_setup.h"

namespace installer {

using namespace platform;
using formats::package::MenuKindFolder;

namespace {

namespace names = formats::names;

// The payload's names (read once, PayloadNames) as the checks take them:
// storedFile gets each stored file's name, kind and parameter; treeEntry
// each tree entry: its name, parent, kind, its path below the installation
// folder (made when asked for) and that path's length in characters.
struct TreeName {
    const Text& name;
    int32_t parent;
    bool folder;
    size_t length;  // characters
    size_t bytes;   // of the same path
    std::function<Text()> path;
};
const PayloadNames& NamesOf(Installer& app) {
    if (!app.payloadNames) app.payloadNames = ReadPayloadNames(app.sys.files(), app.package);
    return *app.payloadNames;
}
void WalkNames(const PayloadNames& names,
               const std::function<void(const Text& name, int32_t kind, const Text& param)>& storedFile,
               const std::function<void(const TreeName&)>& treeEntry) {
    for (const PayloadNames::StoredFile& file : names.storedFiles) storedFile(file.name, file.kind, file.param);

    const std::vector<PayloadNames::TreeEntry>& tree = names.tree;
    std::vector<size_t> lengths, byteLengths;  // of each entry's path below the installation folder
    lengths.reserve(tree.size());
    byteLengths.reserve(tree.size());
    for (size_t i = 0; i < tree.size(); ++i) {
        const PayloadNames::TreeEntry& entry = tree[i];
        int32_t parent = entry.parent;
        lengths.push_back((parent > 0 ? lengths[parent - 1] + 1 : 0) + names::CharacterCount(entry.name));
        byteLengths.push_back((parent > 0 ? byteLengths[parent - 1] + 1 : 0) + entry.name.size());
        treeEntry({entry.name, parent, entry.folder, lengths.back(), byteLengths.back(), [&tree, i] {
                       Text path = tree[i].name;
                       for (int32_t p = tree[i].parent; p > 0; p = tree[p - 1].parent) path = tree[p - 1].name + "\\" + path;
                       return path;
                   }});
    }
}

// The uninstall record the installation writes, counted from above: one
// line of "key=path" for every path, and what is not counted line by line
// (sections, [Info], [reg], [unreg], the folders made on the way to the
// installation folder) within a fixed allowance.
struct RecordSize {
    RecordSize(Installer& app, const Destination& where) : where_(where) {
        constexpr int64_t Allowance = 128 << 10;
        const PackageInfo& p = app.package;
        bytes = Allowance + 4 * static_cast<int64_t>(p.ProductName.size());
        size_t programs = GetProgramsFolder(app).size();
        // Each menu entry gives at most two lines; the program and the
        // uninstall shortcuts two more.
        for (size_t i = 0; i < p.MenuEntryLink.size(); ++i)
            line(2 * (programs + std::max(p.MenuEntryLink[i].size(), p.MenuEntryTarget[i].size()) + 5), 2);
        line(2 * (programs + (p.MenuEntryLink.empty() ? 0 : p.MenuEntryLink[0].size()) + p.ProductName.size() + 16), 2);
        path(std::strlen(formats::record::UninstallerName));
        path(std::strlen(formats::record::FileName));
    }
    // A line of a value of n bytes (lines: how many keys it takes).
    void line(size_t n, int lines = 1) {
        for (int i = 0; i < lines; ++i) bytes += static_cast<int64_t>(std::to_string(++keys_).size() + 1 + 2);
        bytes += static_cast<int64_t>(n);
    }
    // A path of n bytes below the installation folder.
    void path(size_t n) { line(where_.withSeparator().size() + n); }

    int64_t bytes = 0;

private:
    const Destination& where_;
    int64_t keys_ = 0;
};

NameFault FaultOf(names::Fault f) {
    switch (f) {
        case names::Fault::Outside: return NameFault::Outside;
        case names::Fault::UninstallerFile: return NameFault::UninstallerFile;
        case names::Fault::TooLong: return NameFault::TooLong;
        default: return NameFault::NotAFileName;
    }
}

// The rule's faults, but for an empty name: the copying writes it to the
// installation folder itself, which ends with the create-file message.
void Refuse(Installer& app, const Text& name, names::Fault fault, WrittenBeforeEnd* record) {
    if (fault != names::Fault::None && fault != names::Fault::Empty) RefuseName(app, name, FaultOf(fault), record);
}

}  // namespace

bool StaysInside(const Text& relative) { return names::StaysInside(relative); }

bool NamesOnlyFiles(const Text& relative) { return names::NamesOnlyFiles(relative); }

[[noreturn]] void RefuseName(Installer& app, const Text& name, NameFault fault, WrittenBeforeEnd* record) {
    const Text& package = app.package.PackagePath;
    switch (fault) {
        case NameFault::Outside: FatalError(app, fatal::NameOutside(package, name), record);
        case NameFault::NotAFileName: FatalError(app, fatal::NotAFileName(package, name), record);
        case NameFault::UninstallerFile: FatalError(app, fatal::NameOfUninstallerFile(package, name), record);
        case NameFault::TooLong: FatalError(app, fatal::NameTooLong(package, name), record);
    }
    PackageMalformed(app, record);
}

void CheckStoredFileName(Installer& app, const Text& name, WrittenBeforeEnd* record) {
    Refuse(app, name, names::StoredFileNameFault(name), record);
}

void CheckTreeEntryName(Installer& app, const Text& name, int32_t parent, WrittenBeforeEnd* record) {
    // The length is checked ahead, where the whole path is known.
    Refuse(app, name, names::TreeEntryNameFault(name, parent, true, 0), record);
}

PayloadReach LongestPaths(Installer& app) {
    PayloadReach reach;
    // The uninstaller and its record lie in the installation folder.
    for (const char* own : names::OwnFiles) reach.longestFile = std::max(reach.longestFile, Text(own).size());
    WalkNames(
        NamesOf(app),
        [&](const Text& name, int32_t, const Text&) {
            reach.longestFile = std::max(reach.longestFile, names::CharacterCount(name));
        },
        [&](const TreeName& entry) {
            size_t& longest = entry.folder ? reach.longestFolder : reach.longestFile;
            longest = std::max(longest, entry.length);
        });
    return reach;
}

void RefuseUnsafeNames(Installer& app, const Destination& where) {
    // Nothing is written yet: a refusal has no record to hand over.
    WrittenBeforeEnd* const noRecord = nullptr;
    const PackageInfo& p = app.package;
    for (size_t i = 0; i < p.MenuEntryLink.size(); ++i) {
        // Links and menu folders are made below the Programs folder; the
        // target of a shortcut is only pointed at, never written.
        Text refused;
        names::Fault fault = names::MenuEntryFault(p.MenuEntryLink[i], p.MenuEntryTarget[i],
                                                   p.MenuEntryKind[i] == MenuKindFolder, p.UninstallerOn, refused);
        if (fault != names::Fault::None) RefuseName(app, refused, FaultOf(fault), noRecord);
    }
    // Every path the installation makes fits Windows' limit in the folder
    // chosen (the path page has made sure the folder leaves room where the
    // package allows it).
    size_t folder = names::CharacterCount(where.folder());
    RecordSize record(app, where);
    WalkNames(
        NamesOf(app),
        [&](const Text& name, int32_t kind, const Text& param) {
            CheckStoredFileName(app, name, noRecord);
            if (!names::FitsBelow(folder, names::CharacterCount(name), false))
                RefuseName(app, name, NameFault::TooLong, noRecord);
            record.path(name.size());
            if (kind == formats::package::KindComponent && !param.empty()) record.line(param.size());
        },
        [&](const TreeName& entry) {
            names::Fault fault = names::TreeEntryNameFault(entry.name, entry.parent, entry.folder, entry.length);
            if (fault == names::Fault::TooLong || !names::FitsBelow(folder, entry.length, entry.folder))
                RefuseName(app, entry.path(), NameFault::TooLong, noRecord);
            Refuse(app, entry.name, fault, noRecord);
            record.path(entry.bytes);
        });
    if (record.bytes > formats::record::MostRecordBytes)
        FatalError(app, fatal::RecordTooLarge(app.package.PackagePath, formats::record::MostRecordBytes));
}

}  // namespace installer
