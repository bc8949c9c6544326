// The wizard window: its controls, its pages and the operations its
// handlers share.
#pragma once

#include <memory>

#include "core/installer.h"
#include "engine/run_setup.h"
#include "wizard_pages.h"

namespace installer {

struct Wizard {
    // Binds every control of the window's form; a control the form lacks
    // fails here, at once.
    Wizard(Installer& app, platform::Window& window, platform::Window& background);

    Installer& app;
    platform::Window& window;
    platform::Window& background;

    platform::TabControl& PageTabs;
    platform::PictureBox& SidePicture;
    platform::Label& WelcomeLabel;
    platform::Label& HintLabel;
    platform::Edit& LicenseEdit;
    platform::RadioButton& AcceptRadio;
    platform::RadioButton& DeclineRadio;
    platform::Edit& ReadmeEdit;
    platform::Label& PathLabel;
    platform::Edit& PathEdit;
    platform::Button& BrowseButton;
    platform::Label& StartSetupLabel;
    platform::Label& FileNameLabel;
    platform::ProgressBar& CopyProgress;
    platform::Label& SuccessLabel;
    platform::CheckBox& RunAfterCheck;
    platform::Canvas& BannerCanvas;
    platform::Label& BrandLabel;
    platform::Shape& SeparatorShape;
    platform::Button& BackButton;
    platform::Button& NextButton;
    platform::Button& CancelButton;

    // What the Finish button starts, once the installation has finished.
    InstalledProgram installedProgram;
};

// Opens the wizard over the background window (modal) or alone.
std::unique_ptr<Wizard> OpenWizard(Installer& app, platform::Window& background, bool alone);

// false (quit) at once after a finished setup; otherwise asks the user and
// returns true when the wizard is to stay.
bool AskToStay(Wizard& w);
void ShowPageTitle(Wizard& w, const Text& text);
// The page's heading without its closing "：" ("" on the welcome page).
Text PageTitle(int page);
void TurnPage(Wizard& w, bool forward);
void UpdateButtons(Wizard& w);
// Gives the focus to the first control of the current page that takes
// input (the accept button, the folder, the run-after box), else to the
// button the page goes on with.
void FocusPage(Wizard& w);

// Next on the "Prepare" page: the installation, from the folder typed to
// the finish page; after a confirmed stop the wizard is destroyed.
void Install(Wizard& w);
// The Finish button's start of the installed program.
void FinishActions(Wizard& w);

// A folder as Windows uses it: "." and ".." parts resolved (never above the
// drive), the dots and blanks Windows drops from the end of a name dropped.
// A folder without such parts comes back unchanged.
Text FolderAsUsed(const Text& folder);
// The Windows folder or a folder inside it, the Program Files folder
// itself, or one of the user's or the system's special folders itself
// (desktop, documents, Programs, Startup, Start menu, fonts). A drive's root
// is none of them.
bool IsSystemFolder(platform::Shell& shell, const Text& folder);
// The folder typed on the "Setup path" page, as it will be used, is put
// back into PathEdit; false, after a message, when it is a system folder:
// the user may choose another one.
bool TakeDestination(Wizard& w);

// The initial destination folder from the package's DefaultFolder.
Text DefaultInstallFolder(const Text& defaultFolder, bool underProgramFiles,
                          const Text& windowsDirectory);

}  // namespace installer
