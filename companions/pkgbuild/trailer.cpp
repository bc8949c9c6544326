/*
 * Adds and checks the check trailer at the end of a package. WithTrailer appends an encoded
 * trailer that holds the package's length and CRC-32. CheckTrailer splits a file into the covered
 * bytes and a decoded trailer, reads the covered bytes with ReadPackage, and stores the first
 * disagreement in reason. A file is sound only when a trailer is present, agrees with the bytes
 * before it, and those bytes read to the end of the tree. DumpTrailer turns a TrailerCheck into
 * listing lines.
 */
#include "trailer.h"

#include <cstdio>

namespace pkgbuild {

namespace trailer = formats::package::trailer;

namespace {

std::string Hex(uint32_t v) {
    char buf[16];
    // Eight hex digits with leading zeros, e.g. 0x0000ABCD, so digests line up in the listing.
    std::snprintf(buf, sizeof buf, "0x%08X", v);
    return buf;
}

const unsigned char* Bytes(const std::string& s, size_t at) {
    return reinterpret_cast<const unsigned char*>(s.data()) + at;
}

}  // namespace

std::string WithTrailer(std::string package) {
    trailer::Trailer t;
    t.coveredLength = static_cast<int64_t>(package.size());
    // The digest runs over every package byte, starting from trailer::Start, the same way
    // CheckTrailer recomputes it.
    t.digest = trailer::Continue(trailer::Start, package.data(), package.size());
    return package + trailer::Encode(t);
}

TrailerCheck CheckTrailer(const std::string& file) {
    TrailerCheck c;
    c.covered = file;
    // When Decode rejects the last Size bytes, the whole file stays as covered and is read as a
    // package without a trailer.
    if (file.size() >= trailer::Size) {
        if (auto t = trailer::Decode(Bytes(file, file.size() - trailer::Size))) {
            c.present = true;
            c.trailer = *t;
            c.covered = file.substr(0, file.size() - trailer::Size);
        }
    }
    // The read outcome is needed in both branches below: for the cut-trailer test and for the
    // final completeness check.
    ReadOutcome read = ReadPackage(c.covered);
    if (c.present) {
        c.computed = trailer::Continue(trailer::Start, c.covered.data(), c.covered.size());
        // Version, then length, then digest are checked in that order, and only the first failure
        // is kept as the reason.
        if (c.trailer.version != trailer::Version)
            c.reason = "the trailer's version " + std::to_string(c.trailer.version) + " is not known (known: " +
                       std::to_string(trailer::Version) + ")";
        else if (c.trailer.coveredLength != static_cast<int64_t>(c.covered.size()))
            c.reason = "the trailer covers " + std::to_string(c.trailer.coveredLength) + " bytes, but " +
                       std::to_string(c.covered.size()) + " bytes stand before it";
        else if (c.computed != c.trailer.digest)
            c.reason = "the CRC-32 of the package is " + Hex(c.computed) + ", the trailer says " +
                       Hex(c.trailer.digest);
    } else if (read.complete && read.trailingBytes > 0 && read.trailingBytes < static_cast<int64_t>(trailer::Size) &&
               trailer::StartsCutTrailer(Bytes(file, file.size() - static_cast<size_t>(read.trailingBytes)),
                                         static_cast<size_t>(read.trailingBytes))) {
        c.reason = "the trailer is cut short: " + std::to_string(read.trailingBytes) + " of its " +
                   std::to_string(trailer::Size) + " bytes are left";
    } else {
        // Absent is set only when no trailer decoded and no cut trailer was seen; reason is still
        // set, so sound stays false.
        c.absent = true;
        c.reason = "the package has no check trailer";
    }
    // A read problem is reported only when the trailer checks found none, so a bad digest takes
    // precedence over it.
    if (c.reason.empty() && !read.complete) c.reason = "the package does not read to its end: " + read.problem;
    c.sound = c.reason.empty();
    return c;
}

std::string DumpTrailer(const TrailerCheck& c) {
    if (!c.present) {
        std::string s = "Trailer: none\n";
        if (!c.absent) s += "Trailer problem: " + c.reason + "\n";
        return s;
    }
    std::string s = "Trailer: version " + std::to_string(c.trailer.version) + ", covers " +
                    std::to_string(c.trailer.coveredLength) + " bytes, CRC-32 " + Hex(c.trailer.digest) + "\n";
    // The computed digest is only meaningful when the version is known and the length agrees;
    // otherwise reason already explains the mismatch.
    bool digestKnown = c.trailer.version == trailer::Version &&
                       c.trailer.coveredLength == static_cast<int64_t>(c.covered.size());
    if (digestKnown && c.computed == c.trailer.digest) s += "Trailer matches the package\n";
    else s += "Trailer DOES NOT MATCH: " + c.reason + "\n";
    return s;
}

}  // namespace pkgbuild
