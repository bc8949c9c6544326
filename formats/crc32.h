// CRC-32 as zlib's crc32 computes it (reflected, polynomial 0x04C11DB7,
// the register inverted before and after), fast on processors that
// multiply without carries (PCLMULQDQ, in every x86 processor since about
// 2010) and zlib's own tables on the others: the installer reads its whole
// package through this once before its first page, so on a package of
// hundreds of MiB it is most of the start-up.
//
// The fast path folds 64 bytes at a time in four 128-bit lanes, then the
// lanes into one, then reduces 128 bits to 32 (Barrett). Its constants are
// powers of x modulo the polynomial, bit-reflected:
//   x^(4*128+32), x^(4*128-32): folding 512 bits ahead
//   x^(128+32),   x^(128-32):   folding 128 bits ahead
//   x^64:                       the last 64 bits to 32
//   the polynomial with its top bit, and floor(x^64 / polynomial).
#pragma once

#include <cstddef>
#include <cstdint>

#include <zlib.h>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define FORMATS_CRC32_FOLDING 1
#endif

namespace formats::crc {

// zlib's crc32, fed in pieces of what its unsigned int counts.
inline uint32_t Tables(uint32_t crc, const unsigned char* p, size_t n) {
    while (n > 0) {
        uInt piece = n > 0x40000000u ? 0x40000000u : static_cast<uInt>(n);
        crc = static_cast<uint32_t>(::crc32(crc, p, piece));
        p += piece;
        n -= piece;
    }
    return crc;
}

#ifdef FORMATS_CRC32_FOLDING

#define FORMATS_CRC32_TARGET __attribute__((target("pclmul,sse2")))

FORMATS_CRC32_TARGET inline __m128i Load(const unsigned char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// A lane carried k bits ahead (k: the two constants of that distance) and
// the next bytes added.
FORMATS_CRC32_TARGET inline __m128i Ahead(__m128i lane, __m128i k, __m128i next) {
    __m128i lo = _mm_clmulepi64_si128(lane, k, 0x00);
    __m128i hi = _mm_clmulepi64_si128(lane, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(lo, hi), next);
}

// The register (not inverted) after n bytes, n a multiple of 16 and at
// least 64; the bytes need no alignment. A 32-bit Windows thread's stack
// is aligned to 4 bytes only, so the 32-bit build realigns it here for
// the 128-bit values it may keep there.
#if defined(__i386__)
__attribute__((force_align_arg_pointer))
#endif
FORMATS_CRC32_TARGET inline uint32_t Fold(uint32_t reg, const unsigned char* p, size_t n) {
    auto I = [](uint32_t v) { return static_cast<int>(v); };
    const __m128i k512 = _mm_set_epi32(0x00000001, I(0xc6e41596), 0x00000001, 0x54442bd4);
    const __m128i k128 = _mm_set_epi32(0x00000000, I(0xccaa009e), 0x00000001, 0x751997d0);

    __m128i x1 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(reg)));
    __m128i x2 = Load(p + 16), x3 = Load(p + 32), x4 = Load(p + 48);
    p += 64;
    n -= 64;
    for (; n >= 64; n -= 64, p += 64) {
        x1 = Ahead(x1, k512, Load(p));
        x2 = Ahead(x2, k512, Load(p + 16));
        x3 = Ahead(x3, k512, Load(p + 32));
        x4 = Ahead(x4, k512, Load(p + 48));
    }
    x1 = Ahead(x1, k128, x2);
    x1 = Ahead(x1, k128, x3);
    x1 = Ahead(x1, k128, x4);
    for (; n >= 16; n -= 16, p += 16) x1 = Ahead(x1, k128, Load(p));

    // 128 bits to 64 (with the 32 zero bits a CRC appends), then to 32.
    const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, k128, 0x10), _mm_srli_si128(x1, 8));
    const __m128i k64 = _mm_set_epi32(0, 0, 0x00000001, 0x63cd6124);
    __m128i rest = _mm_srli_si128(x1, 4);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, mask32), k64, 0x00), rest);
    // Barrett: the quotient by the polynomial, then the remainder.
    const __m128i poly = _mm_set_epi32(0x00000001, I(0xf7011641), 0x00000001, I(0xdb710641));
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), poly, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, mask32), poly, 0x00);
    x1 = _mm_xor_si128(x1, t);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(x1, 4)));
}

inline bool Folds() {
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
    return has;
}

#endif

// The CRC of n bytes continued from the CRC of the bytes before them (0
// for none), as zlib's crc32(crc, p, n).
inline uint32_t Continue(uint32_t crc, const void* bytes, size_t n) {
    const auto* p = static_cast<const unsigned char*>(bytes);
#ifdef FORMATS_CRC32_FOLDING
    if (n >= 64 && Folds()) {
        size_t whole = n & ~size_t(15);
        crc = ~Fold(~crc, p, whole);
        p += whole;
        n -= whole;
    }
#endif
    return Tables(crc, p, n);
}

}  // namespace formats::crc
