// The installation routine as the wizard calls it: the payload copied into
// the destination folder, the product registered, and at the end the start
// of the installed program. The engine touches no control; what it shows
// and when it lets the user stop goes through SetupView.
#pragma once

#include "setup_view.h"

namespace installer {

enum class SetupOutcome {
    Finished,  // copied and registered; the finish page is next
    Stopped,   // the user quit while copying; the package is closed
};

// What the Finish button starts: the installed main program, from the
// installation folder.
struct InstalledProgram {
    Text path;    // empty: the package installs no main program
    Text folder;  // the installation folder, with its "\"
};

struct SetupResult {
    SetupOutcome outcome = SetupOutcome::Stopped;
    InstalledProgram program;  // when finished
};

// where: the destination as typed, without blanks around it, not empty.
// Refuses a package whose menu entries or payload names would write where
// they must not, before anything is written.
SetupResult RunSetup(Installer& app, const Destination& where, SetupView& view);

// The longest paths below the installation folder that the package makes,
// in characters (its files, the uninstaller's among them, and its folders);
// 0 for none. A damaged payload gives what was read before the damage.
struct PayloadReach {
    size_t longestFile = 0;
    size_t longestFolder = 0;
};
PayloadReach LongestPaths(Installer& app);

// The Finish button's start of the installed program, when there is one:
// from the installation folder, its path as the whole command line.
void LaunchMainProgram(Installer& app, const InstalledProgram& program);

}  // namespace installer
