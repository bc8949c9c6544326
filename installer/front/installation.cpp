// The installation as the wizard shows it: the folder typed on the "Setup
// path" page, the copying page while the engine works, the finish page.
#include "engine/run_setup.h"
#include "wizard.h"

namespace installer {

using namespace platform;

namespace {

// The copying page as the engine sees it.
class CopyingPage : public SetupView {
public:
    explicit CopyingPage(Wizard& w) : w_(w) {}

    void copyingBegins() override {
        w_.BackButton.setVisible(false);
        w_.NextButton.setVisible(false);
        w_.PageTabs.setPage(page::Progress);
    }

    void showRecord(const Text& path, int progress, bool last) override {
        w_.CopyProgress.setPosition(progress);
        // Control does not return to the message loop while the engine
        // copies, so the page is painted here; the eye takes no more than
        // a few names a second, and painting every record of many small
        // files would cost more than copying them.
        int64_t now = w_.app.sys.clock().milliseconds();
        if (painted_ && !last && now - paintedAt_ < PaintPeriodMs) return;
        painted_ = true;
        paintDue_ = true;
        paintedAt_ = now;
        w_.FileNameLabel.setText(path);
        w_.FileNameLabel.repaint();
        // The bar moves once in a hundred; with many files most paints find
        // it where it was, and painting it costs more than the name.
        if (progress != barPainted_) w_.CopyProgress.repaint();
        barPainted_ = progress;
    }

    bool goOn() override {
        Installer& app = w_.app;
        // Asking the system whether events wait is a round trip to it (under
        // Wine a request to its server), and many small files spent more on
        // that than on writing them. Events are looked for when the page is
        // to be painted and otherwise once every EventPeriodMs: a click on
        // Cancel takes effect within that time and the record under way.
        int64_t now = app.sys.clock().milliseconds();
        if (paintDue_ || now - lookedAt_ >= EventPeriodMs) {
            lookedAt_ = now;
            // The bar's new position asks for a paint too: all that waits to
            // be painted is painted with the page, after the first record
            // and then every PaintPeriodMs, not between.
            app.sys.ui().processEvents(paintDue_ ? Ui::Paints::Now : Ui::Paints::Later);
            paintDue_ = false;
        }
        if (app.stage == SetupStage::StopAsked) {
            if (AskToStay(w_)) {
                app.stage = SetupStage::Copying;
                return true;
            }
            app.stage = SetupStage::Quitting;
        }
        return app.stage != SetupStage::Quitting;
    }

private:
    static constexpr int64_t PaintPeriodMs = 50;
    static constexpr int64_t EventPeriodMs = 10;
    Wizard& w_;
    bool painted_ = false;
    bool paintDue_ = true;  // the page has just been shown: the first record looks
    int64_t paintedAt_ = 0;
    int64_t lookedAt_ = 0;
    int barPainted_ = -1;  // the bar's position when it was last painted
};

void ShowFinished(Wizard& w) {
    if (w.app.package.RunAfterOn) w.RunAfterCheck.setVisible(true);
    w.app.stage = SetupStage::Finished;
    w.CancelButton.setText("Finish(&F)");
    w.window.setDefaultButton(&w.CancelButton);  // Enter finishes
    w.PageTabs.setPage(page::Finish);
    FocusPage(w);
    ShowPageTitle(w, PageTitle(page::Finish));
}

}  // namespace

void Install(Wizard& w) {
    if (!TakeDestination(w)) return;
    Text folder = TrimBlanks(w.PathEdit.text());
    if (EndsWithCharacter(folder, '\\')) folder.pop_back();
    if (folder.empty()) {
        w.app.sys.ui().messageBox(&w.window, "The setup path inputed incapability for empty。", "Error",
                                  Icon::Error, Buttons::Ok);
        return;
    }
    CopyingPage view(w);
    SetupResult setup = RunSetup(w.app, Destination(folder), view);
    if (setup.outcome == SetupOutcome::Stopped) return w.window.destroy();
    w.installedProgram = setup.program;
    ShowFinished(w);
}

void FinishActions(Wizard& w) {
    if (w.RunAfterCheck.checked()) LaunchMainProgram(w.app, w.installedProgram);
}

}  // namespace installer
