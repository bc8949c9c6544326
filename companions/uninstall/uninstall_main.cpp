#include "uninstall_main.h"

#include <algorithm>

#include "components.h"
#include "formats/destination.h"
#include "places.h"
#include "removal.h"
#include "reg_plan.h"
#include "record_reading.h"

namespace uninstall {

namespace {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

const char* const Caption = "Uninstall";
// Lines of paths in the final message, over all of its lists.
constexpr size_t MostLinesShown = 30;

using platform::JoinPath;
namespace record = formats::record;

// What the run found that the user must hear of.
struct Report {
    std::vector<Text> failures;   // named by the record, still there
    std::vector<Text> leftovers;  // in the installation folder, not in the record
    std::vector<Text> leftAlone;  // named by the record, not this product's to remove
    bool recordWhole = true;
};

// The installed files are the record's entries inside the installation
// folder that come before its uninstall.exe entry, in the order the
// installer wrote them; the stored-file records come first among them, so
// component number i is the i-th of these paths.
Text ComponentPath(const UninstallRecord& rec, const Places& places, int number) {
    Text uninstaller = platform::LowerAscii(formats::Destination(places.installFolder).uninstaller());
    int seen = 0;
    for (const Text& path : rec.uninstall) {
        if (platform::LowerAscii(path) == uninstaller) break;
        if (platform::IsBelowFolder(path, places.installFolder) && MayRemove(places, path) && ++seen == number) return path;
    }
    return "";
}

void UnregisterComponents(platform::Services& s, const UninstallRecord& rec, const Places& places, Report& report) {
    for (const auto& [number, name] : rec.ocx) {
        Text path = ComponentPath(rec, places, number);
        setupdll::ServerCall result = setupdll::ServerCall::NotLoaded;
        if (!path.empty() && s.files().exists(path))
            result = setupdll::CallServerEntry(s.libraries(), path, "DllUnregisterServer");
        if (result != setupdll::ServerCall::Done)
            report.failures.push_back("component “" + name + "” (" +
                                      (path.empty() ? Text("no file recorded") : path) + "): not unregistered");
    }
}

Text Unquoted(const Text& command) {
    Text t = platform::TrimBlanks(command);
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
    return platform::LowerAscii(t);
}

// A product's own entry is the one that starts this uninstaller; one that
// names another program's is left alone.
void DeleteUninstallEntries(platform::Services& s, const UninstallRecord& rec, const Text& uninstaller,
                            Report& report) {
    auto& r = s.registry();
    for (const Text& key : rec.unreg) {
        Text name = "registry key HKEY_LOCAL_MACHINE\\" + key;
        if (!IsProductUninstallKey(key)) {
            report.leftAlone.push_back(name);
            continue;
        }
        auto command = r.readString(platform::Hive::LocalMachine, key, record::UninstallString);
        if (!command) {
            // Nothing to delete, or an entry that does not start this uninstaller.
            if (r.readString(platform::Hive::LocalMachine, key, record::DisplayName)) report.leftAlone.push_back(name);
            continue;
        }
        if (Unquoted(*command) != platform::LowerAscii(uninstaller))
            report.leftAlone.push_back(name);
        else if (!r.deleteKey(platform::Hive::LocalMachine, key))
            report.failures.push_back(name);
    }
}

// The paths of a list, at most `budget` lines of them over the message.
Text PathList(const std::vector<Text>& lines, size_t& budget) {
    Text list;
    size_t shown = std::min(lines.size(), budget);
    for (size_t i = 0; i < shown; ++i) list += "\r\n" + lines[i];
    if (lines.size() > shown) list += "\r\n… and " + std::to_string(lines.size() - shown) + " more";
    budget -= shown;
    return list;
}

Text FinalMessage(const Report& report, const Text& title, const Text& recordFile, const Text& installFolder,
                  bool productGone) {
    size_t budget = MostLinesShown;
    std::vector<Text> paragraphs;
    if (!report.recordWhole)
        paragraphs.push_back("The uninstall record “" + recordFile +
                             "” is incomplete: the installation did not finish, so “" + title +
                             "” may not have been removed completely.");
    if (!report.failures.empty())
        paragraphs.push_back("“" + title + "” has been removed, except for the following, which could not be removed:\r\n" +
                             PathList(report.failures, budget));
    if (!report.leftovers.empty())
        paragraphs.push_back("The following are still in “" + installFolder +
                             "”; the uninstall record does not name them:\r\n" + PathList(report.leftovers, budget));
    if (!report.leftAlone.empty())
        paragraphs.push_back("The uninstall record also names the following, which are not this program's to remove; "
                             "they were left alone:\r\n" +
                             PathList(report.leftAlone, budget));
    if (!productGone)
        paragraphs.push_back("The uninstaller and its record stay in “" + installFolder +
                             "”, so that it can be run again.");
    Text text;
    for (const Text& p : paragraphs) text += (text.empty() ? "" : "\r\n\r\n") + p;
    return text;
}

// A name on the Windows folder's drive for the running uninstaller's own
// file, so that its folder can go at once.
Text ParkingName(platform::Services& s, const Text& windows) {
    if (windows.empty()) return "";
    Text base = JoinPath(windows, "Temp\\uninstall-" + std::to_string(s.clock().dateTimeSeconds()));
    Text name = base + ".tmp";
    for (int n = 2; s.files().exists(name) && n < 100; ++n) name = base + "-" + std::to_string(n) + ".tmp";
    return name;
}

// The window that shows a long removal working.
const platform::FormSpec ProgressForm = {
    .name = "UninstallProgress",
    .caption = Caption,
    .place = {0, 0, 400, 130},
    .flags = platform::WindowHidden | platform::FixedSize | platform::Centered,
    .controls =
        {
            {.name = "ProgressLabel", .kind = platform::Kind::Label, .place = {16, 14, 360, 34},
             .flags = platform::WordWrap},
            {.name = "RemovalProgress", .kind = platform::Kind::ProgressBar, .place = {16, 54, 360, 20}},
        },
};

// A removal that takes longer than a second shows that it is working: a
// window with how many of the record's paths are done, kept up to date a
// few times a second.
class RemovalProgress {
public:
    RemovalProgress(platform::Services& s, Text title)
        : s_(s), title_(std::move(title)), start_(s.clock().milliseconds()) {}
    ~RemovalProgress() { close(); }
    RemovalProgress(const RemovalProgress&) = delete;

    void operator()(size_t done, size_t total) {
        int64_t now = s_.clock().milliseconds();
        if (!window_) {
            if (now - start_ < ShowAfterMs) return;
            window_ = &s_.ui().createWindow(ProgressForm);
            window_->show();
        } else if (now - shownAt_ < ShowEveryMs) {
            return;
        }
        shownAt_ = now;
        window_->get<platform::Label>("ProgressLabel")
            .setText("Removing “" + title_ + "” from this computer: " + std::to_string(done) + " of " +
                     std::to_string(total) + " done.");
        window_->get<platform::ProgressBar>("RemovalProgress").setPosition(static_cast<int>(done * 100 / total));
        s_.ui().processEvents();
    }
    void close() {
        if (window_) window_->destroy();
        window_ = nullptr;
    }

private:
    static constexpr int64_t ShowAfterMs = 1000;
    static constexpr int64_t ShowEveryMs = 200;
    platform::Services& s_;
    Text title_;
    int64_t start_;
    int64_t shownAt_ = 0;
    platform::Window* window_ = nullptr;
};

// The name that only one uninstaller of the folder holds at a time.
Text ClaimName(const Text& folder) {
    Text name = "BoardSuite uninstall";
    for (const Text& part : platform::PathParts(platform::LowerAscii(folder))) name += "/" + part;
    return name;
}

}  // namespace

int UninstallMain(platform::Services& s) {
    platform::Ui& ui = s.ui();
    Places places = FindPlaces(s);
    const Text& ownFolder = places.installFolder;
    const formats::Destination own(ownFolder);
    const Text& recordFile = own.recordFile();
    const Text& uninstaller = own.uninstaller();
    // One uninstaller at a time for a folder: a second one would find the
    // record and the folder going under it.
    if (!s.processes().claim(ClaimName(ownFolder))) {
        ui.messageBox(nullptr,
                      "Another uninstaller is already removing the program in “" + ownFolder +
                          "”. Wait until it has finished; run this one again only if something is left.",
                      Caption, Icon::Warning, Buttons::Ok);
        return 1;
    }
    if (!s.files().exists(recordFile)) {
        ui.messageBox(nullptr, "The uninstall record “" + recordFile + "” was not found, so nothing can be removed.",
                      Caption, Icon::Error, Buttons::Ok);
        return 1;
    }
    std::optional<UninstallRecord> read = ReadUninstallRecord(s.files(), s.registry(), recordFile);
    if (!read) {
        ui.messageBox(nullptr,
                      "The uninstall record “" + recordFile + "” is larger than " +
                          std::to_string(MostRecordBytes >> 20) + " MB, more than any installation writes, so nothing was removed.",
                      Caption, Icon::Error, Buttons::Ok);
        return 1;
    }
    const UninstallRecord& rec = *read;
    Text title = ProductTitle(rec, ownFolder);

    if (ui.messageBox(nullptr, "Do you want to remove “" + title + "” and all of its components from this computer？",
                      Caption, Icon::Question, Buttons::YesNo, 1) != Answer::Yes)
        return 2;

    Report report;
    UnregisterComponents(s, rec, places, report);

    // Only what lies in the product's own places is removed.
    std::vector<Text> paths;
    auto follow = [&](const Text& path) {
        (Follows(places, s.shell(), s.files(), path) ? paths : report.leftAlone).push_back(path);
    };
    for (const Text& p : rec.uninstall) follow(p);
    for (const Text& p : rec.reg) follow(p);
    if (!rec.linkFileName.empty()) follow(rec.linkFileName);

    Text windows = s.shell().windowsDirectory();
    RemovalProgress progress(s, title);
    Removal removal = RemovePaths(s.files(), paths, {uninstaller, recordFile},
                                  OwnFolderMayGo(places, windows) ? ownFolder : Text(),
                                  [&progress](size_t done, size_t total) { progress(done, total); });
    progress.close();
    // A folder below the Programs folder or the desktop that still holds
    // something once the product's shortcuts are gone holds what is not the
    // product's: it is left alone.
    for (const Text& path : removal.notRemoved)
        (IsInShellFolder(places, path) && s.files().findDirectory(path) ? report.leftAlone : report.failures)
            .push_back(path);
    DeleteUninstallEntries(s, rec, uninstaller, report);
    report.recordWhole = ListsItsOwnFiles(rec, uninstaller, recordFile);
    report.leftovers = Leftovers(s.files(), ownFolder, removal, {uninstaller, recordFile});

    // The uninstaller and its record go only with the rest of the product;
    // otherwise they stay for another run.
    bool productGone = report.failures.empty() && report.leftovers.empty() && report.recordWhole;
    LastStep left;
    if (productGone) {
        s.files().setCurrentDirectory(windows.empty() ? Text("C:\\") : windows);
        left = RemoveScheduled(s.files(), removal, ParkingName(s, windows));
    }

    if (productGone && report.leftAlone.empty()) {
        ui.messageBox(nullptr, "“" + title + "” has been removed from this computer.", Caption, Icon::Information,
                      Buttons::Ok);
    } else {
        ui.messageBox(nullptr, FinalMessage(report, title, recordFile, ownFolder, productGone), Caption, Icon::Warning,
                      Buttons::Ok);
    }
    // Started last, so that it finds this program ended or ending; what it
    // cannot delete goes when the system next starts.
    Text cleanup = CleanupCommand(left, windows);
    if (!cleanup.empty()) s.processes().start(cleanup, windows.empty() ? Text("C:\\") : windows);
    return productGone && report.leftAlone.empty() ? 0 : 1;
}

}  // namespace uninstall
