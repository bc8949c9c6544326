// The check trailer at the end of every package pkgbuild builds, and what
// dump and verify say about a package's trailer.
#pragma once

#include <cstdint>
#include <string>

#include "formats/package_trailer.h"
#include "package_reader.h"

namespace pkgbuild {

// The package's bytes followed by their trailer.
std::string WithTrailer(std::string package);

struct TrailerCheck {
    bool present = false;  // the file ends with a trailer
    bool sound = false;    // the trailer and the package it covers agree
    bool absent = false;   // no trailer and no sign of one: a package without a check
    formats::package::trailer::Trailer trailer;
    uint32_t computed = 0;  // the digest of the covered bytes, when they could be read
    std::string reason;     // why the package is not sound; empty when it is
    std::string covered;    // the bytes before the trailer (the whole file without one)
};

// Checks a whole package file: its trailer, and that the bytes it covers
// read to the end of the folder tree.
TrailerCheck CheckTrailer(const std::string& file);

// The trailer's lines of the listing.
std::string DumpTrailer(const TrailerCheck& c);

}  // namespace pkgbuild
