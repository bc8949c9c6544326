/*
 * Describes the wizard window as data, in one FormSpec: a tab control, then for each page a tab
 * page and heading followed by that page's own controls, then the banner, separator, brand and the
 * three buttons. Tab and PageHeading take each page's tab name, caption and heading from the
 * WizardPages table. The literal parent names of the page controls (such as "LicensePage") must
 * match the tab names that table gives, or a control has no parent to sit on. The Wizard
 * constructor binds every named control of this form.
 */
#include "wizard_form.h"

#include "wizard_pages.h"

namespace installer {

using namespace platform;

namespace {
// The one font family used by all three fonts below.
constexpr const char* Song = "宋体";
// The default font of PageHeading. The finish page alone passes FinishHeading instead.
constexpr Font Heading{Song, 16, true, false};
constexpr Font FinishHeading{Song, 21, true, true};
constexpr Font Brand{Song, 12, false, false};

// A page's tab and its heading, as the page table names them.
ControlForm Tab(int p) {
    // Every tab page is a child of "PageTabs". Its control name and tab caption come from the page
    // table, so a page's number, name and caption cannot disagree.
    return {.name = WizardPages[p].tab, .kind = Kind::TabPage, .parent = "PageTabs", .text = WizardPages[p].tabText};
}
// Every heading sits at the same place, 16,10 with size 440x24, on its own tab page. Its text is
// the table's headingText, the same text PageTitle strips of its "：" for the banner.
ControlForm PageHeading(int p, Font font = Heading) {
    return {.name = WizardPages[p].heading, .kind = Kind::Label, .parent = WizardPages[p].tab,
            .place = {16, 10, 440, 24}, .text = WizardPages[p].headingText, .font = font};
}
}  // namespace

// The window starts hidden and fixed in size, centered. Several starting states match the page
// logic. DeclineRadio starts checked, as TurnPage resets it on each visit. Back starts disabled
// because the wizard opens on Welcome, where UpdateButtons keeps it off. Next is the default
// button and Cancel the escape button, so Esc on the copying page works as the StopHint label
// promises. RunAfterCheck stays hidden until ShowFinished reveals it for a package with
// RunAfterOn.
const FormSpec WizardForm = {
    .name = "WizardWindow",
    .caption = "",
    .place = {0, 0, 480, 337},
    .flags = WindowHidden | FixedSize | Centered,
    .controls =
        {
            {.name = "PageTabs", .kind = Kind::TabControl, .place = {0, 0, 473, 272}},

            Tab(page::Welcome),
            {.name = "SidePicture", .kind = Kind::PictureBox, .parent = "WelcomePage",
             .place = {0, 0, 143, 265}},
            {.name = "WelcomeFrame", .kind = Kind::Shape, .parent = "WelcomePage",
             .place = {142, 1, 332, 264}},
            {.name = "WelcomeLabel", .kind = Kind::Label, .parent = "WelcomeFrame",
             .place = {8, 8, 305, 39}, .font = Heading, .flags = WordWrap},
            {.name = "HintLabel", .kind = Kind::Label, .parent = "WelcomeFrame",
             .place = {10, 52, 310, 193}, .flags = WordWrap},

            Tab(page::License),
            PageHeading(page::License),
            {.name = "LicenseEdit", .kind = Kind::Memo, .parent = "LicensePage",
             .place = {9, 69, 454, 142}, .flags = ReadOnly},
            {.name = "AcceptRadio", .kind = Kind::RadioButton, .parent = "LicensePage",
             .place = {14, 222, 71, 13}, .text = "Accept"},
            {.name = "DeclineRadio", .kind = Kind::RadioButton, .parent = "LicensePage",
             .place = {85, 222, 131, 13}, .text = "Non - acceptance ", .flags = Checked},

            Tab(page::Readme),
            PageHeading(page::Readme),
            {.name = "ReadmeEdit", .kind = Kind::Memo, .parent = "ReadmePage",
             .place = {9, 69, 454, 180}, .flags = ReadOnly},

            Tab(page::Path),
            PageHeading(page::Path),
            {.name = "PathLabel", .kind = Kind::Label, .parent = "PathPage",
             .place = {16, 80, 440, 96}, .flags = WordWrap},
            {.name = "PathPrompt", .kind = Kind::Label, .parent = "PathPage",
             .place = {19, 208, 76, 16}, .text = "Setup Path："},
            {.name = "PathEdit", .kind = Kind::Edit, .parent = "PathPage",
             .place = {97, 206, 312, 18}},
            {.name = "BrowseButton", .kind = Kind::Button, .parent = "PathPage",
             .place = {415, 206, 32, 18}, .text = "..."},

            Tab(page::Prepare),
            PageHeading(page::Prepare),
            {.name = "StartSetupLabel", .kind = Kind::Label, .parent = "PreparePage",
             .place = {16, 80, 440, 175}, .flags = WordWrap},

            Tab(page::Progress),
            PageHeading(page::Progress),
            {.name = "CopyingCaption", .kind = Kind::Label, .parent = "ProgressPage",
             .place = {20, 71, 94, 16}, .text = "Copying："},
            {.name = "FileNameLabel", .kind = Kind::Label, .parent = "ProgressPage",
             .place = {47, 97, 407, 16}},
            {.name = "ProgressCaption", .kind = Kind::Label, .parent = "ProgressPage",
             .place = {22, 127, 80, 16}, .text = "Progress："},
            {.name = "CopyProgress", .kind = Kind::ProgressBar, .parent = "ProgressPage",
             .place = {22, 161, 428, 21}},
            {.name = "StopHint", .kind = Kind::Label, .parent = "ProgressPage",
             .place = {22, 195, 340, 16},
             .text = "You can press \"Esc\" button stoppage to copy progress。"},

            Tab(page::Finish),
            PageHeading(page::Finish, FinishHeading),
            {.name = "SuccessLabel", .kind = Kind::Label, .parent = "FinishPage",
             .place = {16, 80, 440, 116}, .flags = WordWrap},
            {.name = "RunAfterCheck", .kind = Kind::CheckBox, .parent = "FinishPage",
             .place = {248, 212, 216, 24}, .text = "Start the software after exiting",
             .flags = Hidden},

            // Drawn over the page headers, so listed after the tab control;
            // the brand sits on the separator line.
            {.name = "BannerCanvas", .kind = Kind::Canvas, .place = {-2, -2, 477, 59},
             .font = Heading},
            {.name = "SeparatorShape", .kind = Kind::Shape, .place = {10, 271, 454, 8},
             .flags = Hidden | EtchedLine},
            {.name = "BrandLabel", .kind = Kind::Label, .place = {6, 260, 90, 24},
             .text = "Software Setup", .font = Brand, .flags = Hidden},
            {.name = "BackButton", .kind = Kind::Button, .place = {181, 279, 80, 23},
             .text = "Back<<(&B)", .flags = Disabled},
            {.name = "NextButton", .kind = Kind::Button, .place = {274, 279, 80, 23},
             .text = "Next>>(&N)", .flags = DefaultButton},
            {.name = "CancelButton", .kind = Kind::Button, .place = {367, 279, 80, 23},
             .text = "Esc(&C)", .flags = EscapeButton},
        },
};

}  // namespace installer
