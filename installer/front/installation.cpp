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

    void showRecord(const Text& path, int progress) override {
        // Control does not return to the message loop while the engine
        // copies: both are painted at once.
        w_.FileNameLabel.setText(path);
        w_.FileNameLabel.repaint();
        w_.CopyProgress.setPosition(progress);
        w_.CopyProgress.repaint();
    }

    bool goOn() override {
        Installer& app = w_.app;
        app.sys.ui().processEvents();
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
    Wizard& w_;
};

void ShowFinished(Wizard& w) {
    if (w.app.package.RunAfterOn) w.RunAfterCheck.setVisible(true);
    w.app.stage = SetupStage::Finished;
    w.CancelButton.setText("Finish(&F)");
    w.PageTabs.setPage(page::Finish);
    ShowPageTitle(w, "Setup finish!");
}

}  // namespace

void Install(Wizard& w) {
    Text folder = TrimBlanks(w.PathEdit.text());
    if (EndsWithCharacter(folder, '\\')) folder.pop_back();
    if (folder.empty()) {
        w.app.sys.ui().messageBox(&w.window, "The setup path inputed incapability for empty。", "Error",
                                  Icon::Error, Buttons::Ok);
        return;
    }
    CopyingPage view(w);
    if (RunSetup(w.app, folder, view) == SetupOutcome::Stopped) return w.window.destroy();
    ShowFinished(w);
}

void FinishActions(Wizard& w) {
    if (w.RunAfterCheck.checked()) LaunchMainProgram(w.app);
}

}  // namespace installer
