// Registering the product: setup.dll, the program-menu entries, the
// uninstaller, the uninstall record and the system's uninstall entry.
#include "engine.h"
#include "formats/uninstall_record.h"

namespace installer {

using namespace platform;
namespace record = formats::record;
using formats::names::UninstallMarker;
using formats::package::MenuKindFolder;

namespace {

// The shortcut to the uninstaller, without its ".lnk".
const Text UninstallLinkName = record::UninstallShortcut;

// Used once, through run(): setup.dll, then the menu, the uninstaller, every path in the uninstall
// section, then the system entry. The uninstall keys count up from 1 across all of these steps, so
// the order of the addUninstall calls is the order of the keys.
class Registration {
public:
    Registration(Installer& app, const Destination& where, Copied& copied, std::vector<Text>& createdFolders,
                 RecordWriter& writer)
        : app_(app), where_(where), copied_(copied), createdFolders_(createdFolders), record_(writer),
          package_(app.package) {}

    void run() {
        int entries = static_cast<int>(package_.MenuEntryLink.size());
        bool menuCase = false;
        int32_t menuFlag = package_.MenuShortcutsOn, uninstallFlag = package_.UninstallerOn;
        // From format 3 on, with no menu entries, setup.dll makes the menu only when program
        // shortcuts are on too. With entries and menu shortcuts on, the installer builds the menu
        // itself, and setup.dll gets 0 for menu and uninstaller. Before format 3 the package flags
        // pass unchanged.
        if (package_.FormatVersion >= 3 && entries == 0) {
            menuFlag = package_.MenuShortcutsOn && package_.ProgramShortcutOn;
        } else if (package_.FormatVersion >= 3 && package_.MenuShortcutsOn) {
            menuFlag = uninstallFlag = 0;
            menuCase = true;
        }
        record_.handOver();  // reg adds its own section to the record
        const Text& mainProgram = copied_.mainProgram;
        // An empty main program path goes in as null.
        app_.setupDll.reg(record_, package_.ProductName.c_str(), where_.withSeparator().c_str(),
                          mainProgram.empty() ? nullptr : mainProgram.c_str(), menuFlag,
                          package_.DesktopShortcutOn, uninstallFlag);

        if (menuCase) programMenu(entries);
        // programMenu has to run first, because it is what sets uninstallLinkSeen_.
        if (uninstallLinkSeen_ || package_.UninstallerOn) moveUninstaller();

        // The paths move into the record: with many files the lists are
        // the larger part of the installer's memory.
        for (Text& file : copied_.installedFiles) addUninstall(std::move(file));
        addUninstall(where_.uninstaller());
        addUninstall(where_.recordFile());
        // A tree entry's parent comes before it, so the reversed list puts each folder after what
        // it contains; the created chain follows, deepest first.
        for (auto it = copied_.treeFolders.rbegin(); it != copied_.treeFolders.rend(); ++it)
            addUninstall(std::move(*it));
        for (Text& folder : createdFolders_) addUninstall(std::move(folder));

        if (package_.UninstallerOn) systemEntry();
    }

private:
    // Menu entry number entry, from 1.
    const Text& link(int entry) const { return package_.MenuEntryLink[entry - 1]; }
    const Text& target(int entry) const { return package_.MenuEntryTarget[entry - 1]; }
    int32_t kind(int entry) const { return package_.MenuEntryKind[entry - 1]; }

    void addUninstall(Text path) {
        ++uninstallKey_;
        record_.write(record::Uninstall, std::to_string(uninstallKey_), std::move(path));
    }
    void info(const Text& key, const Text& value) { record_.write(record::Info, key, value); }

    // Called only with at least one entry, so link(1) and kind(1) exist. It builds the entries
    // below Programs, then the product shortcut, then, with an uninstaller, the record's info and
    // the menu paths to remove.
    void programMenu(int entries) {
        Text programs = GetProgramsFolder(app_);
        const Text uninstallLink = "\\" + UninstallLinkName;
        const Text& uninstaller = where_.uninstaller();
        const Text& mainProgram = copied_.mainProgram;
        for (int entry = 1; entry <= entries; ++entry) {
            // When the package has no uninstaller of its own, an entry named by the uninstall
            // marker becomes a shortcut to the uninstaller in that entry's folder, and both the
            // link and the folder go into the record.
            if (PathLastPart(link(entry)) == UninstallMarker && !package_.UninstallerOn) {
                uninstallLinkSeen_ = true;
                Text folder = programs + PathParentPart(link(entry));
                MakeShortcut(app_, folder + uninstallLink, uninstaller);
                addUninstall(folder + uninstallLink + ".lnk");
                addUninstall(folder);
            } else if (kind(entry) == MenuKindFolder) {
                app_.sys.files().createFolder(programs + target(entry));
            } else {
                MakeShortcut(app_, programs + link(entry), where_.path(target(entry)));
            }
        }
        if (package_.ProgramShortcutOn) {
            // The first entry's link serves as a folder, and the shortcut inside it is named after
            // the product.
            MakeShortcut(app_, programs + link(1) + "\\" + package_.ProductName, mainProgram);
            addUninstall(programs + link(1) + "\\" + package_.ProductName + ".lnk");
        }
        if (uninstallLinkSeen_ || package_.UninstallerOn) {
            if (package_.UninstallerOn) {
                if (kind(1) == MenuKindFolder)
                    MakeShortcut(app_, programs + link(1) + uninstallLink, uninstaller);
                else
                    MakeShortcut(app_, programs + UninstallLinkName, uninstaller);
            }
            info(record::Title, package_.ProductName);
            info(record::InstallDir, where_.folder());
            if (package_.DesktopShortcutOn) {
                Text desktop = app_.sys.shell().desktopFolder();
                if (!EndsWithCharacter(desktop, '\\')) desktop += "\\";
                info(record::LinkFileName, desktop + package_.ProductName + ".lnk");
            }
            // Entries go in from last to first: a folder entry records its folder, any other entry
            // its .lnk file.
            for (int entry = entries; entry >= 1; --entry)
                addUninstall(kind(entry) == MenuKindFolder ? programs + target(entry) : programs + link(entry) + ".lnk");
            if (package_.UninstallerOn) {
                // The uninstall shortcut lies in the first entry's folder when that entry is a
                // folder, and that folder is recorded with it; otherwise the shortcut lies in
                // Programs itself.
                if (kind(1) == MenuKindFolder) {
                    addUninstall(programs + link(1) + uninstallLink + ".lnk");
                    addUninstall(programs + link(1));
                } else {
                    addUninstall(programs + UninstallLinkName + ".lnk");
                }
            }
        }
        // Opens the first entry's folder, or Programs, in Explorer; the launch's result is not
        // looked at.
        Text opened = kind(1) == MenuKindFolder ? programs + link(1) : programs;
        app_.sys.processes().start("explorer.exe \"" + opened + "\"");
    }

    // A failed copy ends with the record handed in; the source is deleted afterwards, and that
    // result is not looked at.
    void moveUninstaller() {
        // The record so far is on disk before the copy, which may fill it.
        record_.handOver();
        Files& files = app_.sys.files();
        // From the installer's current folder.
        if (!files.copyFile(record::UninstallerName, where_.uninstaller(), true))
            FatalError(app_, fatal::CannotCopy(where_.uninstaller()), &record_);
        files.deleteFile(record::UninstallerName);
    }

    // The system key is written to the record before the registry, so the uninstaller can remove
    // it. EstimatedSize is in kibibytes, rounded up: 1500 bytes gives (1500 + 1023) / 1024 = 2.
    // With no main program the icon value is just ",-0".
    void systemEntry() {
        Text key = record::UninstallRoot + package_.ProductName;
        record_.write(record::Unreg, "1", key);
        Registry& reg = app_.sys.registry();
        reg.writeString(Hive::LocalMachine, key, record::DisplayIcon, copied_.mainProgram + ",-0");
        reg.writeString(Hive::LocalMachine, key, record::DisplayName, package_.ProductName);
        reg.writeString(Hive::LocalMachine, key, record::UninstallString, where_.uninstaller());
        reg.writeString(Hive::LocalMachine, key, record::InstallLocation, where_.folder());
        reg.writeDword(Hive::LocalMachine, key, record::EstimatedSize,
                       static_cast<uint32_t>((copied_.installedBytes + 1023) / 1024));
    }

    Installer& app_;
    const Destination& where_;
    Copied& copied_;
    std::vector<Text>& createdFolders_;
    RecordWriter& record_;
    const PackageInfo& package_;
    int uninstallKey_ = 0;  // the last key of [uninstall]
    bool uninstallLinkSeen_ = false;
};

}  // namespace

// When regocx returns 0, nothing is added to the record. Otherwise the parameter, cut at its first
// '#', goes in under the file's number, so "Grid#x" is stored as "Grid".
void RegisterComponent(Installer& app, RecordWriter& writer, const Text& destination, const Text& param,
                       int number) {
    writer.handOver();  // the component's registration may look at the record
    if (app.setupDll.regocx(writer, destination.c_str(), param.c_str()) == 0) return;
    size_t hash = FindFirstCharacter(param, '#');
    writer.write(record::Ocx, std::to_string(number), hash == Text::npos ? param : param.substr(0, hash));
    // The registration is a change to the system that only the record
    // lets the uninstaller undo: on disk at once, before a later file can
    // fill the disk.
    writer.handOver();
}

void RegistrationPhase(Installer& app, const Destination& where, Copied& copied,
                       std::vector<Text>& createdFolders, RecordWriter& writer) {
    Registration(app, where, copied, createdFolders, writer).run();
}

// Reads the current user's Programs folder from the shell folders key. A missing or empty value
// gives empty text; any other value ends with one backslash, so C:\Menu becomes C:\Menu\.
Text GetProgramsFolder(Installer& app) {
    auto programs = app.sys.registry().readString(Hive::CurrentUser, ShellFoldersKey, ProgramsFolderValue);
    if (!programs || programs->empty()) return Text();
    return EndsWithCharacter(*programs, '\\') ? *programs : *programs + "\\";
}

// Adds .lnk unless the name already ends with it in any case, so "A.LNK" stays as it is. The
// shortcut is made through the WScript.Shell automation object. If either object cannot be made,
// no shortcut is made, and the result of Save is not looked at.
void MakeShortcut(Installer& app, const Text& link, const Text& target) {
    Text path = link;
    if (path.size() < 4 || LowerAscii(path.substr(path.size() - 4)) != ".lnk") path += ".lnk";
    std::unique_ptr<AutomationObject> shell = app.sys.shell().createObject("WScript.Shell");
    if (!shell) return;
    std::unique_ptr<AutomationObject> shortcut =
        shell->callForObject("CreateShortcut", {Variant::Of(path)});
    if (!shortcut) return;
    shortcut->setProperty("TargetPath", Variant::Of(target));
    shortcut->call("Save", {});
}

}  // namespace installer
