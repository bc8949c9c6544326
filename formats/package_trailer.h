// The check trailer at the very end of a package file.
//
// No reader reads past the folder tree, so a package may end with this
// record of fixed size without any reader noticing it: Magic (8 bytes),
// TrailerVersion (Int32), CoveredLength (64-bit little-endian: every byte
// from the start of the file up to the trailer) and Digest (the CRC-32 of
// those bytes, as zlib's crc32 computes it, little-endian 32-bit). A
// package whose last bytes are not a trailer has no check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "formats/crc32.h"

namespace formats::package::trailer {

inline constexpr char Magic[8] = {'B', 'S', 'P', 'K', 'C', 'R', 'C', '\x1A'};
inline constexpr int32_t Version = 1;
inline constexpr size_t Size = 24;
inline constexpr size_t VersionAt = 8, CoveredAt = 12, DigestAt = 20;

struct Trailer {
    int32_t version = Version;
    int64_t coveredLength = 0;
    uint32_t digest = 0;
};

// The digest of a run of bytes, continued from the digest of the bytes
// before it (Start for none).
inline constexpr uint32_t Start = 0;
inline uint32_t Continue(uint32_t digest, const void* bytes, size_t n) {
    return crc::Continue(digest, bytes, n);
}

inline std::string Encode(const Trailer& t) {
    std::string b(Magic, sizeof Magic);
    auto put = [&b](uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put(static_cast<uint32_t>(t.version), 4);
    put(static_cast<uint64_t>(t.coveredLength), 8);
    put(t.digest, 4);
    return b;
}

// The trailer in the last Size bytes of a file, nullopt when they do not
// start with Magic.
inline std::optional<Trailer> Decode(const unsigned char* last) {
    if (std::memcmp(last, Magic, sizeof Magic) != 0) return std::nullopt;
    auto get = [last](size_t at, int bytes) {
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(last[at + i]) << (8 * i);
        return v;
    };
    Trailer t;
    t.version = static_cast<int32_t>(static_cast<uint32_t>(get(VersionAt, 4)));
    t.coveredLength = static_cast<int64_t>(get(CoveredAt, 8));
    t.digest = static_cast<uint32_t>(get(DigestAt, 4));
    return t;
}

// True when the n bytes (n < Size) are the start of a trailer cut short:
// they begin as Magic does, as far as they go.
inline bool StartsCutTrailer(const unsigned char* bytes, size_t n) {
    if (n == 0 || n >= Size) return false;
    return std::memcmp(bytes, Magic, n < sizeof Magic ? n : sizeof Magic) == 0;
}

}  // namespace formats::package::trailer
