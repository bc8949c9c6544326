#include "installer.h"

#include <cstdlib>

namespace installer {

[[noreturn]] void FatalError(Installer& app, const Text& message) {
    if (app.beforeFatalEnd) {
        std::function<void()> last = std::move(app.beforeFatalEnd);
        app.beforeFatalEnd = nullptr;
        last();
    }
    app.sys.ui().messageBox(nullptr, message, "错误", platform::Icon::Error, platform::Buttons::Ok);
    // A failed installation must not look like a successful one.
    app.sys.processes().exit(1);
    std::abort();  // exit does not return
}

void PackageDamaged(Installer& app) {
    FatalError(app, fatal::PackageDamaged(app.package.PackagePath));
}

void PackageMalformed(Installer& app) {
    FatalError(app, fatal::PackageMalformed(app.package.PackagePath));
}

}  // namespace installer
