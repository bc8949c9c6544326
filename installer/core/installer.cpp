/*
 * Ends the installer fatally through EndFatally with the installer's own services; the two package
 * messages name the package by its path, and none of these calls returns.
 */
#include "installer.h"

namespace installer {

[[noreturn]] void FatalError(Installer& app, const Text& message, WrittenBeforeEnd* last) {
    EndFatally(app.sys, message, last);
}

void PackageDamaged(Installer& app, WrittenBeforeEnd* last) {
    FatalError(app, fatal::PackageDamaged(app.package.PackagePath), last);
}

void PackageMalformed(Installer& app, WrittenBeforeEnd* last) {
    FatalError(app, fatal::PackageMalformed(app.package.PackagePath), last);
}

}  // namespace installer
