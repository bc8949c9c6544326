// The installation routine: the destination folder, then copying and
// registration.
#include "run_setup.h"

#include "engine.h"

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

SetupResult RunSetup(Installer& app, const Destination& where, SetupView& view) {
    RefuseUnsafeNames(app, where);
    app.payloadNames.reset();  // the copying reads the payload itself
    view.copyingBegins();

    std::vector<Text> createdFolders;  // newest (deepest) first
    BuildFolderChain(app.sys.files(), where.folder(), createdFolders);
    // A new uninstall record is never merged with an old one.
    if (app.sys.files().exists(where.recordFile())) app.sys.files().deleteFile(where.recordFile());

    RecordWriter record(app, where);
    std::optional<Copied> copied = CopyPayload(app, where, view, record);
    if (copied) RegistrationPhase(app, where, *copied, createdFolders, record);
    // A stopped installation keeps what the copying wrote ("ocx").
    record.handOver();
    if (!copied) return {};
    return {SetupOutcome::Finished, {copied->mainProgram, where.withSeparator()}};
}

void LaunchMainProgram(Installer& app, const InstalledProgram& program) {
    if (program.path.empty()) return;
    app.sys.files().setCurrentDirectory(program.folder);
    // The stored path is handed over as the whole command line, unquoted.
    app.sys.processes().start(program.path);
}

}  // namespace installer
