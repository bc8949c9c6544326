// Moving between the wizard's pages, the button states and the quit
// question.
#include <algorithm>

#include "wizard.h"

namespace installer {

using namespace platform;

// Reads the page's heading from WizardPages and, using CharacterStarts, finds where its last
// character begins: the entry before the final one, since the final entry is the length. If that
// character is the full-width "：", it is cut off, so "Setup path：" becomes "Setup path". An empty
// heading gives a single entry, so last is 0, the compare fails and "" comes back.
Text PageTitle(int p) {
    Text title = WizardPages[p].headingText;
    const Text colon = "：";
    std::vector<size_t> starts = CharacterStarts(title);  // the last entry is the length
    size_t last = starts.size() > 1 ? starts[starts.size() - 2] : 0;
    if (title.compare(last, Text::npos, colon) == 0) title.resize(last);
    return title;
}

void ShowPageTitle(Wizard& w, const Text& text) {
    // Clears first, so the title drawn before this one does not show through the new one.
    w.BannerCanvas.clearDrawing();
    w.BannerCanvas.drawText(20, 15, text);
}

bool AskToStay(Wizard& w) {
    // Once setup has finished there is nothing to lose, so the wizard quits without asking.
    if (w.app.SetupFinished()) return false;
    constexpr int NoIsDefault = 1;
    Answer a = w.app.sys.ui().messageBox(
        &w.window,
        "Do you want to exit？\r\n\r\nThe setup hasn't completed, if you exit to setup program now, "
        "this software  won't can setup your computer。\r\n\r\nYou hereafter can also install。"
        "\r\n\r\nTo go on a setup, please press a“No”button。\r\nTo exit a setup, please press a"
        "“Yes”button。",
        "Inquire", Icon::Question, Buttons::YesNo, NoIsDefault);
    return a == Answer::No;
}

void TurnPage(Wizard& w, bool forward) {
    const PackageInfo& p = w.app.package;
    int a = w.PageTabs.page(), n = a;
    // Pages without a text are passed over either way.
    do {
        n += forward ? 1 : -1;
    } while ((n == page::License && p.LicenseText.empty()) || (n == page::Readme && p.ReadmeText.empty()));
    // The clamp means TurnPage never goes below Welcome or past Progress. The finish page is
    // reached only through ShowFinished.
    n = std::clamp(n, page::Welcome, page::Progress);
    if (n == a) return;
    // The page stays where it is either way. It only destroys the window when the user confirms
    // quitting.
    if (a == page::License && !w.AcceptRadio.checked()) {
        // Leaving the licence page without acceptance, either way.
        if (!AskToStay(w)) w.window.destroy();
        return;
    }
    // Each arrival at the licence resets the choice to decline, so acceptance must be given again
    // on every visit.
    if (n == page::License) {
        w.AcceptRadio.setChecked(false);
        w.DeclineRadio.setChecked(true);
    }
    w.PageTabs.setPage(n);
    FocusPage(w);
}

void FocusPage(Wizard& w) {
    switch (w.PageTabs.page()) {
        case page::License: w.AcceptRadio.setFocus(); break;
        case page::Path: w.PathEdit.setFocus(); break;
        case page::Progress: break;  // the focus leaves with the hidden Next
        case page::Finish:
            if (w.RunAfterCheck.visible())
                w.RunAfterCheck.setFocus();
            else
                w.CancelButton.setFocus();
            break;
        default: w.NextButton.setFocus();
    }
}

void UpdateButtons(Wizard& w) {
    int current = w.PageTabs.page();
    // Back is off on Welcome and on every page after Prepare. Next is off on Progress, and on the
    // licence until Accept is checked.
    bool backOn = !(current == page::Welcome || current > page::Prepare);
    bool nextOn = !(current == page::Progress || (current == page::License && !w.AcceptRadio.checked()));
    // Each button is touched only when its state differs, so calling this repeatedly does nothing
    // while nothing changes.
    if (w.BackButton.enabled() != backOn) w.BackButton.setEnabled(backOn);
    if (w.NextButton.enabled() != nextOn) w.NextButton.setEnabled(nextOn);
}

}  // namespace installer
