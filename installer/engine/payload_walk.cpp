// The payload walk: stored files, then the folder tree, with progress, the
// stop request and the refusal of damaged or unsafe packages.
#include "engine.h"

namespace installer {

using namespace platform;

namespace {

using formats::package::EntryKindFolder;
using formats::package::KindComponent;
using formats::package::KindMainProgram;

// The stored files fill the first half of the progress bar, the folder
// tree the second.
constexpr double ProgressHalf = 50.0;

// Reads the payload in one pass: the stored files, then the folder tree, in the order the package
// holds them. It owns the package stream, which a stop request or the end of the walk releases,
// and copied_ gathers what the registration needs.
class PayloadWalk {
public:
    PayloadWalk(Installer& app, const Destination& where, SetupView& view, RecordWriter& record,
                std::unique_ptr<ReadAhead> package)
        : app_(app), where_(where), view_(view), record_(record), package_(std::move(package)) {}

    // What was copied; nothing when the user stopped the walk.
    std::optional<Copied> run() {
        // The tree is read only after every stored file is done. A stop in either part gives
        // nothing, and the package is closed before what was copied is handed on.
        if (!storedFiles() || !folderTree()) return std::nullopt;
        package_.reset();
        return std::move(copied_);
    }

private:
    ReadAhead& pkg() { return *package_; }

    // A number the package cannot supply goes to PackageDamaged with the record, so what the
    // record holds so far is handed to that end.
    int32_t number() {
        auto v = ReadInt32(pkg());
        if (!v) PackageDamaged(app_, &record_);
        return *v;
    }
    // Zero is a valid length; a negative one is a malformed package, not a damaged one.
    int32_t length() {
        int32_t n = number();
        if (n < 0) PackageMalformed(app_, &record_);
        return n;
    }
    std::string run(int32_t n) {
        std::string bytes = ReadRaw(pkg(), n);
        if (bytes.size() != static_cast<size_t>(n)) PackageDamaged(app_, &record_);
        return bytes;
    }
    // Pending events run once and a stop request is answered. false: the
    // user quit; the package is closed before the program's end deletes it.
    bool goOn() {
        if (view_.goOn()) return true;
        package_.reset();
        return false;
    }

    // Each stored file is kind, name, parameter and size. Progress is i * 50 / n, truncated: with
    // n = 3 the bar shows 16, 33 and 50, and with n = 0 the loop does not run, so nothing is
    // divided.
    bool storedFiles() {
        int32_t n = number();
        for (int32_t i = 1; i <= n; ++i) {
            if (!goOn()) return false;
            int32_t kind = number();
            Text name = CutAtZero(run(length()));
            int32_t paramLength = length();
            Text param = CutAtZero(run(paramLength));
            int32_t size = number();
            CheckStoredFileName(app_, name, &record_);

            Text destination = where_.path(name);
            copied_.installedFiles.push_back(destination);
            view_.showRecord(destination, static_cast<int>(i * ProgressHalf / n), i == n);
            if (kind == KindMainProgram) copied_.mainProgram = destination;
            // A negative size means the package holds no bytes for this file: name is copied as a
            // path, and its size counts only if the copy can be opened.
            if (size >= 0) {
                WriteFileFromPackage(app_, record_, destination, pkg(), size);
                copied_.installedBytes += size;
            } else {
                if (!app_.sys.files().copyFile(name, destination, true))
                    FatalError(app_, fatal::CannotCopy(destination), &record_);
                if (auto copy = app_.sys.files().openRead(destination))
                    copied_.installedBytes += copy->size();
            }
            // i, the file's number from 1, becomes the key of its entry in the record's component
            // section.
            if (kind == KindComponent && paramLength > 0) RegisterComponent(app_, record_, destination, param, i);
        }
        return true;
    }

    bool folderTree() {
        int32_t m = number();
        std::vector<Text> names;
        std::vector<int32_t> parents;
        for (int32_t i = 1; i <= m; ++i) {
            if (!goOn()) return false;
            int32_t parent = number();
            int32_t kind = number();
            Text name = CutAtZero(run(length()));
            // A parent must be an earlier entry, so the walk up ends.
            if (parent < 0 || parent >= i) PackageMalformed(app_, &record_);
            CheckTreeEntryName(app_, name, parent, &record_);
            names.push_back(name);
            parents.push_back(parent);

            Text relative;
            // Walks up the parents, each putting its name and a backslash in front: entry 1 "docs"
            // (parent 0) and entry 2 "a.txt" (parent 1) give "docs\a.txt".
            for (int32_t p = parent; p > 0; p = parents[p - 1]) relative = names[p - 1] + "\\" + relative;
            Text full = where_.path(relative + name);
            // Second half of the bar: with m = 4, entry 1 shows 62 (12.5 + 50, truncated) and
            // entry 4 shows 100.
            view_.showRecord(full, static_cast<int>(i * ProgressHalf / m + ProgressHalf), i == m);
            if (kind == EntryKindFolder) {
                app_.sys.files().createFolder(full);
                copied_.treeFolders.push_back(full);
            } else {
                // Unlike a stored file, a tree file must carry its bytes, so a negative size is
                // malformed.
                int32_t size = length();
                copied_.installedFiles.push_back(full);
                WriteFileFromPackage(app_, record_, full, pkg(), size);
                copied_.installedBytes += size;
            }
        }
        return true;
    }

    Installer& app_;
    const Destination& where_;
    SetupView& view_;
    RecordWriter& record_;
    std::unique_ptr<ReadAhead> package_;
    Copied copied_;
};

}  // namespace

// A payload that cannot be opened ends with the record handed in. The stage reads Copying only
// while the walk runs and Preparing after it returns.
std::optional<Copied> CopyPayload(Installer& app, const Destination& where, SetupView& view, RecordWriter& record) {
    std::unique_ptr<ReadAhead> package = OpenPayload(app.sys.files(), app.package);
    if (!package) FatalError(app, fatal::CannotOpenPayload, &record);
    app.stage = SetupStage::Copying;
    std::optional<Copied> copied = PayloadWalk(app, where, view, record, std::move(package)).run();
    app.stage = SetupStage::Preparing;
    return copied;
}

}  // namespace installer
