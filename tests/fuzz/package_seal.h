// The check trailer for the package fuzzer, spelt out here again apart from
// formats/: "BSPKCRC" and 0x1A, version 1 (Int32), the length it covers
// (64 bits) and the CRC-32 of the covered bytes, all little-endian.
//
// A trailer whose digest is 0 is an open seal: the target fills in the
// length and the digest of whatever bytes stand before it, so that mutated
// packages behind a trailer pass the check and reach the code after it.
// Any other trailer stays as the input has it and meets the check itself.
#pragma once

#include <cstdint>
#include <string>

#include <zlib.h>

namespace fuzzseal {

inline constexpr size_t TrailerSize = 24;
inline const std::string Magic("BSPKCRC\x1A", 8);

inline void PutLittle(std::string& b, size_t at, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The package followed by an open seal.
inline std::string WithOpenSeal(const std::string& package) {
    std::string t = Magic + std::string(TrailerSize - Magic.size(), '\0');
    PutLittle(t, 8, 1, 4);
    PutLittle(t, 12, package.size(), 8);
    return package + t;
}

// Fills in an open seal at the end of the bytes; other bytes stay.
inline void CloseSeal(std::string& b) {
    if (b.size() < TrailerSize) return;
    size_t at = b.size() - TrailerSize;
    if (b.compare(at, Magic.size(), Magic) != 0 || b.compare(at + 20, 4, std::string(4, '\0')) != 0) return;
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(b.data()), static_cast<uInt>(at));
    PutLittle(b, at + 12, at, 8);
    PutLittle(b, at + 20, crc, 4);
}

}  // namespace fuzzseal
