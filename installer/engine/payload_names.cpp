// The names a package may give to what it installs. Every name is checked
// before the first file is written: the payload's names are read ahead of
// the copying, and the menu entries with them. The copy loop checks each
// name once more as it writes it.

#include "engine.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "formats/package_names.h"
#include "formats/uninstall_record.h"
#include "run_setup.h"

namespace installer {

using namespace platform;
using formats::package::MenuKindFolder;

namespace {

namespace names = formats::names;

// Walks the payload's records as the copying does, only for their names,
// and stops quietly where the payload is damaged: the copying reports that
// when it gets there. The payload is read ahead in blocks (OpenPayload), so
// its names cost few calls to the system. storedFile gets each stored file's
// name, kind and parameter; treeEntry each tree entry: its name, parent, kind, its path below the
// installation folder (made when asked for) and that path's length in
// characters.
struct TreeName {
    const Text& name;
    int32_t parent;
    bool folder;
    size_t length;  // characters
    size_t bytes;   // of the same path
    std::function<Text()> path;
};
void ReadNamesAhead(File& f, const std::function<void(const Text& name, int32_t kind, const Text& param)>& storedFile,
                    const std::function<void(const TreeName&)>& treeEntry) {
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
        auto kind = ReadInt32(f);
        if (!kind || !text(name) || !text(param)) return;
        auto size = ReadInt32(f);
        if (!size) return;
        storedFile(name, *kind, param);
        if (*size >= 0 && !skip(*size)) return;
    }

    auto m = ReadInt32(f);
    std::vector<Text> entryNames;
    std::vector<int32_t> parents;
    std::vector<size_t> lengths, byteLengths;  // of each entry's path below the installation folder
    for (int32_t i = 1; m && i <= *m; ++i) {
        auto parent = ReadInt32(f);
        auto kind = ReadInt32(f);
        Text name;
        if (!parent || !kind || !text(name) || *parent < 0 || *parent >= i) return;
        size_t length = (*parent > 0 ? lengths[*parent - 1] + 1 : 0) + names::CharacterCount(name);
        entryNames.push_back(name);
        parents.push_back(*parent);
        lengths.push_back(length);
        byteLengths.push_back((*parent > 0 ? byteLengths[*parent - 1] + 1 : 0) + name.size());
        bool folder = *kind == formats::package::EntryKindFolder;
        treeEntry({name, *parent, folder, length, byteLengths.back(), [&, i] {
                       Text path = entryNames[i - 1];
                       for (int32_t p = parents[i - 1]; p > 0; p = parents[p - 1]) path = entryNames[p - 1] + "\\" + path;
                       return path;
                   }});
        if (!folder) {
            auto size = ReadInt32(f);
            if (!size || *size < 0 || !skip(*size)) return;
        }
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
    std::unique_ptr<File> payload = OpenPayload(app.sys.files(), app.package);
    if (!payload) return reach;
    ReadNamesAhead(
        *payload,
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
    std::unique_ptr<File> payload = OpenPayload(app.sys.files(), app.package);
    if (!payload) return;
    // Every path the installation makes fits Windows' limit in the folder
    // chosen (the path page has made sure the folder leaves room where the
    // package allows it).
    size_t folder = names::CharacterCount(where.folder());
    RecordSize record(app, where);
    ReadNamesAhead(
        *payload,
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
