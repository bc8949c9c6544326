// The check trailer pkgbuild puts at the end of every package: it covers
// every byte before it, and dump and verify tell a sound package from one
// changed, cut, or carrying a trailer that does not fit it.
#include <gtest/gtest.h>

#include "dump.h"
#include "trailer.h"

using namespace pkgbuild;

namespace {

std::string Plain() {
    Package p;
    p.productName = "Demo";
    p.storedFiles = {{2, "demo.exe", "", false, -1, std::string(300, 'M')}};
    p.tree = {{0, 0, "docs", ""}, {1, 1, "a.txt", "hello"}};
    return WritePackage(p);
}

TEST(PkgbuildTrailer, CoversEveryByteBeforeIt) {
    std::string plain = Plain();
    std::string sealed = WithTrailer(plain);
    ASSERT_EQ(sealed.size(), plain.size() + 24);
    EXPECT_EQ(sealed.compare(0, plain.size(), plain), 0);
    // Magic, version 1, covered length (64 bits), CRC-32 (zlib's).
    EXPECT_EQ(sealed.substr(plain.size(), 8), std::string("BSPKCRC\x1A", 8));
    EXPECT_EQ(sealed.substr(plain.size() + 8, 4), std::string("\x01\0\0\0", 4));
    uint64_t covered = 0;
    for (int i = 0; i < 8; ++i) covered |= uint64_t(static_cast<unsigned char>(sealed[plain.size() + 12 + i])) << (8 * i);
    EXPECT_EQ(covered, plain.size());
    // The CRC-32 of "123456789" is CBF43926.
    EXPECT_EQ(WithTrailer("123456789").substr(29), std::string("\x26\x39\xF4\xCB", 4));

    TrailerCheck c = CheckTrailer(sealed);
    EXPECT_TRUE(c.present);
    EXPECT_TRUE(c.sound) << c.reason;
    EXPECT_EQ(c.covered, plain);
    EXPECT_EQ(DumpTrailer(c), "Trailer: version 1, covers " + std::to_string(plain.size()) + " bytes, CRC-32 0x" +
                                  [&] {
                                      char hex[9];
                                      std::snprintf(hex, sizeof hex, "%08X", c.trailer.digest);
                                      return std::string(hex);
                                  }() + "\nTrailer matches the package\n");
}

TEST(PkgbuildTrailer, SaysWhyAPackageIsNotSound) {
    std::string plain = Plain();
    std::string sealed = WithTrailer(plain);
    auto flipped = [&](size_t at) {
        std::string b = sealed;
        b[at] = static_cast<char>(b[at] ^ 1);
        return b;
    };
    std::string longer = sealed;
    longer[plain.size() + 12] = static_cast<char>(longer[plain.size() + 12] + 1);
    struct Case {
        const char* name;
        std::string file;
        std::string reason;  // the start of it
        bool present;
    } cases[] = {
        {"a byte of the content", flipped(plain.size() - 200), "the CRC-32 of the package is 0x", true},
        {"a byte of the header", flipped(9), "the CRC-32 of the package is 0x", true},
        {"the covered length", longer,
         "the trailer covers " + std::to_string(plain.size() + 1) + " bytes, but " + std::to_string(plain.size()) +
             " bytes stand before it",
         true},
        {"cut inside the trailer", sealed.substr(0, sealed.size() - 5), "the trailer is cut short: 19 of its 24 bytes are left",
         false},
        {"cut just before the trailer", sealed.substr(0, plain.size() - 1), "the package has no check trailer", false},
        {"no trailer", plain, "the package has no check trailer", false},
        {"trailer over a cut package", WithTrailer(plain.substr(0, plain.size() - 3)),
         "the package does not read to its end: ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrailerCheck t = CheckTrailer(c.file);
        EXPECT_FALSE(t.sound);
        EXPECT_EQ(t.present, c.present);
        EXPECT_EQ(t.reason.rfind(c.reason, 0), 0u) << t.reason;
        // A trailer over a cut package matches it: the listing says so, and
        // that the package does not read to its end.
        bool mismatch = c.present && t.reason.rfind("the package does not read", 0) != 0;
        EXPECT_EQ(DumpTrailer(t).find("Trailer DOES NOT MATCH: " + t.reason) != std::string::npos, mismatch);
    }
    EXPECT_EQ(DumpTrailer(CheckTrailer(plain)), "Trailer: none\n");
    EXPECT_EQ(DumpTrailer(CheckTrailer(sealed.substr(0, sealed.size() - 5))),
              "Trailer: none\nTrailer problem: the trailer is cut short: 19 of its 24 bytes are left\n");
}

}  // namespace
