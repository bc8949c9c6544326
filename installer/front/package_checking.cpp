#include "package_checking.h"

#include <string>

#include "core/package_check.h"

namespace installer {

using namespace platform;

namespace {

// A check that takes no longer than this shows nothing; a longer one shows
// its progress, repainted at most every ProgressPeriodMs.
constexpr int64_t QuietMs = 500;
constexpr int64_t ProgressPeriodMs = 100;
constexpr int CheckLabelWidth = 320, CheckLabelHeight = 24;

}  // namespace

void CheckPackageBeforeWizard(Installer& app, Window& background, Label& checkLabel) {
    std::unique_ptr<File> file = app.sys.files().openRead(app.package.PackagePath);
    if (!file) FatalError(app, fatal::CannotOpenPackage);

    Clock& clock = app.sys.clock();
    const int64_t started = clock.milliseconds();
    const bool wasVisible = background.visible();
    bool showing = false;
    int64_t paintedAt = 0;
    auto progress = [&](int64_t done, int64_t total) {
        int64_t now = clock.milliseconds();
        if (!showing) {
            if (now - started < QuietMs) return;
            showing = true;
            Size client = background.clientSize();
            checkLabel.setPlace({(client.width - CheckLabelWidth) / 2, (client.height - CheckLabelHeight) / 2,
                                 CheckLabelWidth, CheckLabelHeight});
            checkLabel.setBackColor(ButtonFace);
            checkLabel.setVisible(true);
            if (!wasVisible) background.show();
        } else if (now - paintedAt < ProgressPeriodMs && done < total) {
            return;
        }
        paintedAt = now;
        int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
        checkLabel.setText("Checking data document：" + std::to_string(percent) + "%");
        checkLabel.repaint();
    };
    PackageCheck checked = CheckPackage(*file, app.package.PayloadOffset, app.package.DescriptiveWhole, progress);
    file.reset();
    if (checked.damaged) PackageDamaged(app);
    // The checks of the names before the copying take them from here, not
    // from another reading of the whole package.
    app.payloadNames = std::move(checked.names);
    if (showing) {
        checkLabel.setVisible(false);
        if (!wasVisible) background.hide();
    }
}

}  // namespace installer
