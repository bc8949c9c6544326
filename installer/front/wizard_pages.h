// The wizard's pages, in the order the wizard walks them: each page's tab
// and its heading. The form makes the tabs and headings from this table, and
// the banner above a page shows the page's heading as its title.
#pragma once

#include <cstddef>
#include <iterator>

namespace installer {

// The current page is PageTabs' current tab.
namespace page {
inline constexpr int Welcome = 0;
inline constexpr int License = 1;
inline constexpr int Readme = 2;
inline constexpr int Path = 3;
inline constexpr int Prepare = 4;
inline constexpr int Progress = 5;
inline constexpr int Finish = 6;
}  // namespace page

struct WizardPage {
    int page;
    const char* tab;          // the page's TabPage control
    const char* tabText;
    const char* heading;      // its heading label; "" for none
    const char* headingText;  // the title is this without a closing "："
};

inline constexpr WizardPage WizardPages[] = {
    {page::Welcome, "WelcomePage", "Welcome", "", ""},
    {page::License, "LicensePage", "Approbation", "LicenseHeading", "Approbation："},
    {page::Readme, "ReadmePage", "Self-statement", "ReadmeHeading", "Self-statement："},
    {page::Path, "PathPage", "Setup path", "PathHeading", "Setup path："},
    {page::Prepare, "PreparePage", "Prepare", "PrepareHeading", "Start setup"},
    {page::Progress, "ProgressPage", "Progress", "ProgressHeading", "Copying file..."},
    {page::Finish, "FinishPage", "Information", "FinishHeading", "Setup finish!"},
};

// Row p is page p, so a page's row is WizardPages[p].
inline constexpr bool PagesInOrder() {
    for (size_t i = 0; i < std::size(WizardPages); ++i)
        if (WizardPages[i].page != static_cast<int>(i)) return false;
    return true;
}
static_assert(PagesInOrder() && std::size(WizardPages) == page::Finish + 1, "WizardPages lists every page in order");

}  // namespace installer
