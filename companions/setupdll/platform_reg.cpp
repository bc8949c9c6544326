/*
 * Runs reg on top of platform::Services. PlatformShellPlaces takes the Programs folder from the
 * current user's shell-folder registry value and the desktop from the shell service.
 * PlatformRegSystem does each folder, shortcut and record step through those services. Reg builds
 * a plan with PlanReg and hands it to CarryOut.
 */
#include "platform_reg.h"

namespace setupdll {

ShellPlaces PlatformShellPlaces(platform::Services& services) {
    ShellPlaces places;
    auto programs = services.registry().readString(platform::Hive::CurrentUser, platform::ShellFoldersKey,
                                                   platform::ProgramsFolderValue);
    // A missing registry value leaves programsFolder empty, and PlanReg then plans no Start-menu
    // folder.
    if (programs) places.programsFolder = *programs;
    places.desktopFolder = services.shell().desktopFolder();
    return places;
}

bool PlatformRegSystem::createFolder(const Text& path) { return s_.files().createFolder(path); }

bool PlatformRegSystem::folderExists(const Text& path) { return s_.files().findDirectory(path); }

bool PlatformRegSystem::makeShortcut(const Text& link, const Text& target) {
    // The shortcut is made through the WScript.Shell automation object; any failed step returns
    // false, so CarryOut leaves that link out of the record.
    auto shell = s_.shell().createObject("WScript.Shell");
    if (!shell) return false;
    auto shortcut = shell->callForObject("CreateShortcut", {platform::Variant::Of(link)});
    if (!shortcut) return false;
    return shortcut->setProperty("TargetPath", platform::Variant::Of(target)) && shortcut->call("Save", {});
}

bool PlatformRegSystem::writeRecord(const Text& file, const Text& section, const Text& key, const Text& value) {
    return s_.registry().writeProfileString(file, section, key, value);
}

void Reg(platform::Services& services, const RegRequest& request) {
    PlatformRegSystem system(services);
    CarryOut(PlanReg(request, PlatformShellPlaces(services)), system);
}

}  // namespace setupdll
