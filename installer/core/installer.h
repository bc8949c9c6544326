// The installer's program-wide state and what every part of it uses: the
// package, the installation's stage, the outside library and the fatal end.
#pragma once

#include <string>

#include "fatal_end.h"
#include "fatal_messages.h"
#include "package.h"
#include "platform/services.h"
#include "setup_library.h"

namespace installer {

// Where the installation stands. The wizard's Cancel button and close box
// ask the copy loop to stop through it, and the quit question knows from it
// that the setup has finished.
enum class SetupStage {
    Preparing,  // before the copying, and during the registration
    Copying,    // the payload is being walked
    StopAsked,  // Cancel was pressed while copying: the copy loop asks the user
    Quitting,   // the user confirmed quitting while copying: the copy loop ends
    Finished,   // the finish page shows
};

struct Installer {
    explicit Installer(platform::Services& s) : sys(s), setupDll(s) {}
    platform::Services& sys;
    PackageInfo package;

    SetupStage stage = SetupStage::Preparing;
    SetupLibrary setupDll;

    // The payload's names once read for the checks before the copying; let
    // go when the copying begins.
    std::optional<PayloadNames> payloadNames;

    // True while the payload is walked and no stop was asked for.
    bool CopyRunning() const { return stage == SetupStage::Copying; }
    bool SetupFinished() const { return stage == SetupStage::Finished; }
};

// Shows the message (one of fatal_messages.h) and ends the installer at
// once with exit code 1.
// last: what must be on disk when the installer ends there, written before
// the message shows; the installation hands its uninstall record in to
// every call that may end the installer while the record is being written.
[[noreturn]] void FatalError(Installer& app, const Text& message, WrittenBeforeEnd* last = nullptr);

// The payload does not hold what its counts and lengths promise.
[[noreturn]] void PackageDamaged(Installer& app, WrittenBeforeEnd* last = nullptr);
// The payload holds a value no package builder writes.
[[noreturn]] void PackageMalformed(Installer& app, WrittenBeforeEnd* last = nullptr);

}  // namespace installer
