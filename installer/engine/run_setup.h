// The installation routine as the wizard calls it: the payload copied into
// the destination folder, the product registered, and at the end the start
// of the installed program. The engine touches no control; what it shows
// and when it lets the user stop goes through SetupView.
#pragma once

#include "core/installer.h"

namespace installer {

// What the engine asks of the window that shows the installation.
class SetupView {
public:
    virtual ~SetupView() = default;
    // The copying is about to begin: its page shows.
    virtual void copyingBegins() = 0;
    // The record being installed (its full path) and the progress, 0 to 100.
    virtual void showRecord(const Text& path, int progress) = 0;
    // Lets pending window events run once and answers a stop request;
    // false when the user confirmed quitting.
    virtual bool goOn() = 0;
};

enum class SetupOutcome {
    Finished,  // copied and registered; the finish page is next
    Stopped,   // the user quit while copying; the package is closed
};

// folder: the destination as typed, without blanks around it and without
// a trailing "\", not empty. Refuses a package whose menu entries leave the
// Programs folder before anything is written.
SetupOutcome RunSetup(Installer& app, const Text& folder, SetupView& view);

// The Finish button's start of the installed program, when there is one:
// from the installation folder, its path as the whole command line.
void LaunchMainProgram(Installer& app);

}  // namespace installer
