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
const Text UninstallLinkName = "uninstall";

class Registration {
public:
    Registration(Installer& app, SetupLists& lists, RecordWriter& writer)
        : app_(app), lists_(lists), record_(writer), p_(app.package), I(app.InstallFolder),
          recordFile_(I + record::FileName), uninstaller_(I + record::UninstallerName) {}

    void run() {
        int m = static_cast<int>(p_.MenuEntryLink.size());
        bool menuCase = false;
        int32_t menuFlag = p_.MenuShortcutsOn, uninstallFlag = p_.UninstallerOn;
        if (p_.FormatVersion >= 3 && m == 0) {
            menuFlag = p_.MenuShortcutsOn && p_.ProgramShortcutOn;
        } else if (p_.FormatVersion >= 3 && p_.MenuShortcutsOn) {
            menuFlag = uninstallFlag = 0;
            menuCase = true;
        }
        record_.handOver();  // reg adds its own section to the record
        app_.setupDll.reg(app_, p_.ProductName.c_str(), I.c_str(),
                          app_.MainProgram.empty() ? nullptr : app_.MainProgram.c_str(), menuFlag,
                          p_.DesktopShortcutOn, uninstallFlag);

        if (menuCase) programMenu(m);
        if (uninstallLinkSeen_ || p_.UninstallerOn) moveUninstaller();

        // The paths move into the record: with many files the lists are
        // the larger part of the installer's memory.
        for (Text& file : lists_.InstalledFiles) addUninstall(std::move(file));
        addUninstall(uninstaller_);
        addUninstall(recordFile_);
        for (auto it = lists_.TreeFolders.rbegin(); it != lists_.TreeFolders.rend(); ++it)
            addUninstall(*it);
        for (const Text& folder : lists_.CreatedFolders) addUninstall(folder);

        if (p_.UninstallerOn) systemEntry();
    }

private:
    const Text& L(int d) const { return p_.MenuEntryLink[d - 1]; }
    const Text& T(int d) const { return p_.MenuEntryTarget[d - 1]; }
    int32_t K(int d) const { return p_.MenuEntryKind[d - 1]; }

    void addUninstall(Text path) {
        ++app_.UninstallKey;
        record_.write(record::Uninstall, std::to_string(app_.UninstallKey), std::move(path));
    }
    void info(const Text& key, const Text& value) { record_.write(record::Info, key, value); }

    void programMenu(int m) {
        Text P = GetProgramsFolder(app_);
        const Text uninstallLink = "\\" + UninstallLinkName;
        for (int d = 1; d <= m; ++d) {
            if (PathLastPart(L(d)) == UninstallMarker && !p_.UninstallerOn) {
                uninstallLinkSeen_ = true;
                Text folder = P + PathParentPart(L(d));
                MakeShortcut(app_, folder + uninstallLink, uninstaller_);
                addUninstall(folder + uninstallLink + ".lnk");
                addUninstall(folder);
            } else if (K(d) == MenuKindFolder) {
                app_.sys.files().createFolder(P + T(d));
            } else {
                MakeShortcut(app_, P + L(d), I + T(d));
            }
        }
        if (p_.ProgramShortcutOn) {
            MakeShortcut(app_, P + L(1) + "\\" + p_.ProductName, app_.MainProgram);
            addUninstall(P + L(1) + "\\" + p_.ProductName + ".lnk");
        }
        if (uninstallLinkSeen_ || p_.UninstallerOn) {
            if (p_.UninstallerOn) {
                if (K(1) == MenuKindFolder)
                    MakeShortcut(app_, P + L(1) + uninstallLink, uninstaller_);
                else
                    MakeShortcut(app_, P + UninstallLinkName, uninstaller_);
            }
            info(record::Title, p_.ProductName);
            info(record::InstallDir, I.substr(0, I.size() - 1));
            if (p_.DesktopShortcutOn) {
                Text desktop = app_.sys.shell().desktopFolder();
                if (!EndsWithCharacter(desktop, '\\')) desktop += "\\";
                info(record::LinkFileName, desktop + p_.ProductName + ".lnk");
            }
            for (int d = m; d >= 1; --d) addUninstall(K(d) == MenuKindFolder ? P + T(d) : P + L(d) + ".lnk");
            if (p_.UninstallerOn) {
                if (K(1) == MenuKindFolder) {
                    addUninstall(P + L(1) + uninstallLink + ".lnk");
                    addUninstall(P + L(1));
                } else {
                    addUninstall(P + UninstallLinkName + ".lnk");
                }
            }
        }
        Text opened = K(1) == MenuKindFolder ? P + L(1) : P;
        app_.sys.processes().start("explorer.exe \"" + opened + "\"");
    }

    void moveUninstaller() {
        // The record so far is on disk before the copy, which may fill it.
        record_.handOver();
        Files& files = app_.sys.files();
        // From the installer's current folder.
        if (!files.copyFile(record::UninstallerName, uninstaller_, true))
            FatalError(app_, fatal::CannotCopy(uninstaller_));
        files.deleteFile(record::UninstallerName);
    }

    void systemEntry() {
        Text key = record::UninstallRoot + p_.ProductName;
        record_.write(record::Unreg, "1", key);
        Registry& reg = app_.sys.registry();
        reg.writeString(Hive::LocalMachine, key, record::DisplayIcon, app_.MainProgram + ",-0");
        reg.writeString(Hive::LocalMachine, key, record::DisplayName, p_.ProductName);
        reg.writeString(Hive::LocalMachine, key, record::UninstallString, uninstaller_);
        reg.writeString(Hive::LocalMachine, key, record::InstallLocation, I.substr(0, I.size() - 1));
        reg.writeDword(Hive::LocalMachine, key, record::EstimatedSize,
                       static_cast<uint32_t>((lists_.InstalledBytes + 1023) / 1024));
    }

    Installer& app_;
    SetupLists& lists_;
    RecordWriter& record_;
    const PackageInfo& p_;
    const Text I;
    const Text recordFile_;
    const Text uninstaller_;
    bool uninstallLinkSeen_ = false;
};

}  // namespace

void RegisterComponent(Installer& app, RecordWriter& writer, const Text& destination, const Text& param,
                       int i) {
    writer.handOver();  // the component's registration may look at the record
    if (app.setupDll.regocx(app, destination.c_str(), param.c_str()) == 0) return;
    size_t hash = FindFirstCharacter(param, '#');
    writer.write(record::Ocx, std::to_string(i), hash == Text::npos ? param : param.substr(0, hash));
    // The registration is a change to the system that only the record
    // lets the uninstaller undo: on disk at once, before a later file can
    // fill the disk.
    writer.handOver();
}

void RegistrationPhase(Installer& app, SetupLists& lists, RecordWriter& writer) {
    Registration(app, lists, writer).run();
}

Text GetProgramsFolder(Installer& app) {
    auto v = app.sys.registry().readString(Hive::CurrentUser, ShellFoldersKey, ProgramsFolderValue);
    if (!v || v->empty()) return Text();
    return EndsWithCharacter(*v, '\\') ? *v : *v + "\\";
}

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
