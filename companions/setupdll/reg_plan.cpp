/*
 * Splits reg into deciding and doing. PlanReg turns the request and the shell folders into a plan:
 * an optional menu folder, its shortcuts, the desktop shortcut and the record file. CarryOut then
 * makes them through a RegSystem and numbers what succeeded in the record's reg section. No system
 * calls happen in PlanReg, so a plan can be checked on its own.
 */
#include "reg_plan.h"

#include <string>

#include "formats/destination.h"

namespace setupdll {

using platform::JoinPath;

RegPlan PlanReg(const RegRequest& request, const ShellPlaces& places) {
    RegPlan plan;
    Text product = platform::TrimBlanks(request.product);
    // Only the product name is trimmed; a blank product or an empty folder gives an empty plan,
    // and CarryOut then makes and records nothing.
    if (product.empty() || request.folder.empty()) return plan;  // nothing to name the entries after
    formats::Destination where(request.folder);
    plan.recordFile = where.recordFile();
    bool hasProgram = request.mainProgram && !request.mainProgram->empty();

    // The menu flag needs a known Programs folder. For example, Programs "C:\P" and product "Foo"
    // give the folder C:\P\Foo and the shortcut C:\P\Foo\Foo.lnk.
    if (request.menuFlag != 0 && !places.programsFolder.empty()) {
        plan.menuFolder = JoinPath(places.programsFolder, product);
        if (hasProgram) plan.shortcuts.push_back({JoinPath(plan.menuFolder, product + ".lnk"), *request.mainProgram});
        if (request.uninstallFlag != 0)
            plan.shortcuts.push_back(
                {JoinPath(plan.menuFolder, Text(formats::record::UninstallShortcut) + ".lnk"), where.uninstaller()});
    }
    // The uninstall record names this file as desktop + ProductName + ".lnk".
    if (request.desktopFlag != 0 && hasProgram && !places.desktopFolder.empty())
        plan.shortcuts.push_back({JoinPath(places.desktopFolder, product + ".lnk"), *request.mainProgram});
    return plan;
}

void CarryOut(const RegPlan& plan, RegSystem& system) {
    std::vector<Text> made;
    bool menuFolderReady = false;
    if (!plan.menuFolder.empty())
        menuFolderReady = system.createFolder(plan.menuFolder) || system.folderExists(plan.menuFolder);
    for (const Shortcut& s : plan.shortcuts) {
        // Links under the menu folder are skipped when it could not be readied; other shortcuts,
        // such as the desktop one, are still tried.
        bool inMenu = !plan.menuFolder.empty() && s.link.rfind(plan.menuFolder + "\\", 0) == 0;
        if (inMenu && !menuFolderReady) continue;
        if (system.makeShortcut(s.link, s.target)) made.push_back(s.link);
    }
    // The folder is listed after its shortcuts.
    if (menuFolderReady) made.push_back(plan.menuFolder);
    int key = 0;
    // Keys run 1, 2, 3… in the order things were made; write failures are ignored.
    for (const Text& path : made) system.writeRecord(plan.recordFile, RegSection, std::to_string(++key), path);
}

}  // namespace setupdll
