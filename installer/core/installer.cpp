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
    FatalError(app, "数据文件“" + app.package.PackagePath + "”已损坏或不完整!", last);
}

void PackageMalformed(Installer& app, WrittenBeforeEnd* last) {
    FatalError(app, "数据文件“" + app.package.PackagePath + "”格式错误!", last);
}

}  // namespace installer
