#include "installer.h"

#include <cstdlib>

namespace installer {

[[noreturn]] void FatalError(Installer& app, const Text& message, WrittenBeforeEnd* last) {
    if (last) last->writeBeforeEnd();
    app.sys.ui().messageBox(nullptr, message, "错误", platform::Icon::Error, platform::Buttons::Ok);
    // A failed installation must not look like a successful one.
    app.sys.processes().exit(1);
    std::abort();  // exit does not return
}

void PackageDamaged(Installer& app, WrittenBeforeEnd* last) {
    FatalError(app, fatal::PackageDamaged(app.package.PackagePath), last);
}

void PackageMalformed(Installer& app, WrittenBeforeEnd* last) {
    FatalError(app, fatal::PackageMalformed(app.package.PackagePath), last);
}

}  // namespace installer
