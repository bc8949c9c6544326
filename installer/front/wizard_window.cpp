// The wizard window: its set-up, the page texts, the default destination
// folder and the handlers of its buttons and close box.
#include <algorithm>

#include "wizard.h"
#include "wizard_form.h"

namespace installer {

using namespace platform;

// Each member is bound to the window's control of the same name, so these names have to match the
// wizard's form.
Wizard::Wizard(Installer& a, Window& w, Window& bg)
    : app(a),
      window(w),
      background(bg),
      PageTabs(w.get<TabControl>("PageTabs")),
      SidePicture(w.get<PictureBox>("SidePicture")),
      WelcomeLabel(w.get<Label>("WelcomeLabel")),
      HintLabel(w.get<Label>("HintLabel")),
      LicenseEdit(w.get<Edit>("LicenseEdit")),
      AcceptRadio(w.get<RadioButton>("AcceptRadio")),
      DeclineRadio(w.get<RadioButton>("DeclineRadio")),
      ReadmeEdit(w.get<Edit>("ReadmeEdit")),
      PathLabel(w.get<Label>("PathLabel")),
      PathEdit(w.get<Edit>("PathEdit")),
      BrowseButton(w.get<Button>("BrowseButton")),
      StartSetupLabel(w.get<Label>("StartSetupLabel")),
      FileNameLabel(w.get<Label>("FileNameLabel")),
      CopyProgress(w.get<ProgressBar>("CopyProgress")),
      SuccessLabel(w.get<Label>("SuccessLabel")),
      RunAfterCheck(w.get<CheckBox>("RunAfterCheck")),
      BannerCanvas(w.get<Canvas>("BannerCanvas")),
      BrandLabel(w.get<Label>("BrandLabel")),
      SeparatorShape(w.get<Shape>("SeparatorShape")),
      BackButton(w.get<Button>("BackButton")),
      NextButton(w.get<Button>("NextButton")),
      CancelButton(w.get<Button>("CancelButton")) {}

namespace {

// The caption and every page's wording are built around the package's product name, while the
// license and readme boxes show the package's own texts.
void SetTexts(Wizard& w) {
    const PackageInfo& p = w.app.package;
    const Text& P = p.ProductName;
    w.window.setCaption(P);
    w.WelcomeLabel.setText("Welcome the use“" + P + "”software！");
    w.HintLabel.setText(
        "This program will install“" + P +
        "”the software arrive your computer，Severely suggest that you exit all programs in other "
        "run - times before circulating this setup program。\r\n\r\nPress“Esc”exit to setup "
        "program。\r\nPress“Next”will go on to carry on a setup。\r\n\r\n\r\n\r\n");
    w.LicenseEdit.setText(p.LicenseText);
    w.ReadmeEdit.setText(p.ReadmeText);
    w.PathLabel.setText(
        "Installing the program will install“" + P +
        "”to arrive the nether catalog amid。\r\n\r\nIf want to install different catalog， please "
        "directly at edit to input new catalog path in the frame。\r\n\r\nYou can select that“Esc”"
        "exit to setup program“" + P + "”");
    w.StartSetupLabel.setText(
        "The reserve setup now“" + P +
        "”。\r\n\r\nPress“Next” to start installing or press“Back”to reinput a setup information。");
    w.SuccessLabel.setText("“" + P +
                           "”Have already been successfully setup。\r\n\r\nPress"
                           "“Finish”end setup program。");
}

// The banner, the brand and the separator show on every page but the first.
void ShowBanner(Wizard& w, bool on) {
    w.BannerCanvas.setVisible(on);
    w.BrandLabel.setVisible(on);
    w.SeparatorShape.setVisible(on);
}

// On the Path page the destination must be accepted first, or nothing happens. Pages before
// Prepare turn forward, and Prepare starts the install. Example: on Welcome (0), TurnPage moves to
// License (1), and the banner comes on with License's title.
void NextClicked(Wizard& w) {
    int current = w.PageTabs.page();
    if (current == page::Path && !TakeDestination(w)) return;
    if (current < page::Prepare)
        TurnPage(w, true);
    else if (current == page::Prepare)
        Install(w);
    // The window may have been destroyed by TurnPage or Install, and then none of its controls are
    // touched.
    if (w.window.destroyed()) return;
    w.BannerCanvas.setVisible(true);
    ShowPageTitle(w, PageTitle(w.PageTabs.page()));
    w.BrandLabel.setVisible(true);
    w.SeparatorShape.setVisible(true);
}

// Back turns pages only up to Prepare, so Progress and Finish stay where they are. Welcome has no
// heading, so reaching it hides the banner instead of setting a title.
void BackClicked(Wizard& w) {
    if (w.PageTabs.page() <= page::Prepare) TurnPage(w, false);
    if (w.window.destroyed()) return;
    if (w.PageTabs.page() == page::Welcome)
        ShowBanner(w, false);
    else
        ShowPageTitle(w, PageTitle(w.PageTabs.page()));
}

// While files are copying, Cancel only raises the stop request for the copy loop. Otherwise the
// user is asked, and a finished setup runs FinishActions before the window goes.
void CancelClicked(Wizard& w) {
    if (w.app.stage == SetupStage::Copying) {
        w.app.stage = SetupStage::StopAsked;  // the copy loop asks the user
        return;
    }
    if (AskToStay(w)) return;
    if (w.app.SetupFinished()) FinishActions(w);
    w.window.destroy();
}

// ViewDir gets 256 blanks plus a terminator to write into. The terminator is set again afterwards
// so the text always ends inside the buffer. The path box changes only for a non-empty result, and
// it gets the focus either way.
void BrowseClicked(Wizard& w) {
    constexpr size_t Blanks = 256;
    char buffer[Blanks + 1];
    std::fill(buffer, buffer + Blanks, ' ');
    buffer[Blanks] = '\0';
    w.app.setupDll.ViewDir(w.window.handle(), "Please input to setup path:", buffer);
    buffer[Blanks] = '\0';
    Text chosen(buffer);
    if (!chosen.empty()) w.PathEdit.setText(chosen);
    w.PathEdit.setFocus();
}

// The user is asked first. During a copy the close is refused but recorded, so the copy loop can
// end things itself.
bool CanBeClosed(Wizard& w) {
    if (AskToStay(w)) return false;
    SetupStage& stage = w.app.stage;
    if (stage == SetupStage::Copying || stage == SetupStage::StopAsked) {
        // The copy loop is on the stack below us: it closes the package
        // and the wizard goes at its next stop check.
        stage = SetupStage::Quitting;
        return false;
    }
    return true;
}

}  // namespace

// Only the first letter of the Windows directory is used. Example: "MyApp" under Program Files
// with "C:\Windows" gives "C:\Program Files\MyApp". "\Apps\X" gives "c:\Apps\X", and "MyApp" not
// under Program Files gives "c:\MyApp".
Text DefaultInstallFolder(const Text& defaultFolder, bool underProgramFiles,
                          const Text& windowsDirectory) {
    Text folder = defaultFolder;
    bool hasDrive = FindFirstCharacter(defaultFolder, ':') != Text::npos;
    bool rooted = !defaultFolder.empty() && defaultFolder[0] == '\\';
    if (underProgramFiles && !hasDrive && !rooted && !windowsDirectory.empty())
        folder = windowsDirectory.substr(0, 1) + ":\\Program Files\\" + defaultFolder;
    if (FindFirstCharacter(folder, ':') == Text::npos)
        folder = (!folder.empty() && folder[0] == '\\' ? "c:" : "c:\\") + folder;
    return folder;
}

// The handlers hold a reference to the Wizard, so the returned object must outlive the window's
// events. When alone is false, the wizard is shown modal over the background window.
std::unique_ptr<Wizard> OpenWizard(Installer& app, Window& background, bool alone) {
    auto wizard = std::make_unique<Wizard>(app, app.sys.ui().createWindow(WizardForm), background);
    Wizard& w = *wizard;

    // Created handler, before the wizard is first shown.
    w.window.setMinimizeButton(!background.visible());
    w.SidePicture.setPicture(app.package.SideImage);
    // The first page is Welcome, which has no banner.
    w.BannerCanvas.setVisible(false);
    w.BrandLabel.setBackColor(ButtonFace);
    SetTexts(w);
    w.PathEdit.setText(FolderAsUsed(DefaultInstallFolder(app.package.DefaultFolder, app.package.UnderProgramFiles,
                                                         app.sys.shell().windowsDirectory())));

    w.NextButton.Clicked = [&w] { NextClicked(w); };
    w.BackButton.Clicked = [&w] { BackClicked(w); };
    w.CancelButton.Clicked = [&w] { CancelClicked(w); };
    w.BrowseButton.Clicked = [&w] { BrowseClicked(w); };
    // Enter in the path box acts like Next, and returning true marks the key as handled.
    w.PathEdit.KeyPressed = [&w](int key) {
        constexpr int Enter = 13;
        if (key != Enter) return false;
        NextClicked(w);
        return true;
    };
    w.window.Idle = [&w] {
        if (!w.window.destroyed()) UpdateButtons(w);
    };
    w.window.CloseQuery = [&w] { return CanBeClosed(w); };
    // Closing the wizard also takes down the background window.
    w.window.Destroying = [&w] { w.background.destroy(); };

    FocusPage(w);
    if (alone)
        w.window.show();
    else
        w.window.showModal(&background);
    return wizard;
}

}  // namespace installer
