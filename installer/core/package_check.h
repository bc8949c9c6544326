// The check of the whole package at start-up, before anything is written:
// a check trailer, when the package ends with one, must cover the file and
// match its bytes, and the payload's counts and lengths must fit the file.
// A package without a trailer whose descriptive part was cut short is left
// to the wizard and the payload walk, as such a package always was.
#pragma once

#include <cstdint>
#include <functional>

#include "package.h"
#include "platform/files.h"

namespace installer {

struct PackageCheck {
    bool trailer = false;  // the package ends with a check trailer
    bool damaged = false;  // the package cannot be installed as it is
    // The payload's names, met on the way, up to where the payload is
    // damaged (the copying reports that when it gets there).
    PayloadNames names;
};

// Reads the file once from its start, in large blocks. progress is told the
// bytes read so far and the file's size after each block.
PackageCheck CheckPackage(platform::File& package, int64_t payloadOffset, bool descriptiveWhole,
                          const std::function<void(int64_t done, int64_t total)>& progress = {});

// The payload's names alone, read as the check reads them, for a caller
// the check has not given them to; empty when the package cannot be opened.
PayloadNames ReadPayloadNames(platform::Files& files, const PackageInfo& info);

}  // namespace installer
