// What the engine asks of the window that shows the installation, and the
// destination it installs into: what the front hands the engine and every
// part of the engine sees.
#pragma once

#include "core/installer.h"
#include "formats/destination.h"

namespace installer {

using formats::Destination;

// What the engine asks of the window that shows the installation.
class SetupView {
public:
    virtual ~SetupView() = default;
    // The copying is about to begin: its page shows.
    virtual void copyingBegins() = 0;
    // The record being installed (its full path) and the progress, 0 to
    // 100; last: the last record of the stored files or of the tree.
    virtual void showRecord(const Text& path, int progress, bool last) = 0;
    // Lets pending window events run once and answers a stop request;
    // false when the user confirmed quitting.
    virtual bool goOn() = 0;
};

}  // namespace installer
