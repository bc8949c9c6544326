// The installation routine: the destination folder, then copying and
// registration.
#include "engine.h"
#include "formats/uninstall_record.h"

namespace installer {

using namespace platform;

void BuildFolderChain(Files& files, const Text& folder, std::vector<Text>& createdFolders) {
    Text prefix;
    for (const Text& part : SplitCharacters(folder, '\\')) {
        prefix += part;
        if (prefix.size() > 2) {  // a drive such as C: is never touched
            std::optional<uint32_t> attributes = files.attributes(prefix);
            bool isFolder = attributes && (*attributes & AttributeDirectory);
            if (!files.findDirectory(prefix) && !isFolder) {
                files.createFolder(prefix);
                createdFolders.insert(createdFolders.begin(), prefix);
            }
        }
        prefix += "\\";
    }
}

SetupOutcome RunSetup(Installer& app, const Text& folder, SetupView& view) {
    app.InstallFolder = folder;
    RefuseMenuOutside(app);
    view.copyingBegins();

    SetupLists lists;
    BuildFolderChain(app.sys.files(), app.InstallFolder, lists.CreatedFolders);
    if (!EndsWithCharacter(app.InstallFolder, '\\')) app.InstallFolder += "\\";
    // A new uninstall record is never merged with an old one.
    Text record = app.InstallFolder + formats::record::FileName;
    if (app.sys.files().exists(record)) app.sys.files().deleteFile(record);

    if (!CopyPayload(app, lists, view)) return SetupOutcome::Stopped;
    RegistrationPhase(app, lists);
    return SetupOutcome::Finished;
}

void LaunchMainProgram(Installer& app) {
    if (app.MainProgram.empty()) return;
    app.sys.files().setCurrentDirectory(app.InstallFolder);
    // The stored path is handed over as the whole command line, unquoted.
    app.sys.processes().start(app.MainProgram);
}

}  // namespace installer
