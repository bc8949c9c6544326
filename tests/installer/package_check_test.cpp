// The start-up check of the whole package: a package whose bytes no longer
// match its check trailer, whose trailer does not fit the file, or which is
// cut short is refused before the wizard opens and before anything is
// written; a package without a trailer installs as before.
#include "installer_harness.h"

#include <random>

#include "formats/package_trailer.h"

using namespace platform;
using namespace testpkg;

namespace {

const std::string Damaged = "数据文件“C:\\Work\\setup.pkg”已损坏或不完整!";

struct PackageCheck : InstallerRun {
    Package product() {
        Package p;
        p.files = {{2, "main.exe", "", std::string(4096, 'M')}, {0, "a.txt", "", std::string(4096, 'A')}};
        p.tree = {{0, 0, "sub", ""}, {1, 1, "f2.txt", std::string(4096, 'F')}};
        return p;
    }

    // Starts on the bytes in a fresh session and expects the refusal.
    void expectRefused(const std::string& bytes) {
        SetUp();
        startBytes(bytes);
        ASSERT_NE(box(), nullptr);
        EXPECT_EQ(box()->text, Damaged);
        EXPECT_EQ(box()->caption, "错误");
        EXPECT_EQ(box()->icon, Icon::Error);
        EXPECT_EQ(session->window(Wizard), nullptr);
        session->answer(Answer::Ok);
        EXPECT_FALSE(session->running());
        EXPECT_EQ(session->exitCode(), 1);
        EXPECT_EQ(machine.readFile(PackagePath), bytes);  // kept, to be sent back
        EXPECT_FALSE(machine.folderExists("D:\\Apps\\Demo"));
        EXPECT_TRUE(SetupDll().calls.empty());
        EXPECT_TRUE(machine.registry.empty());
    }

    // Installs the bytes into D:\Apps\Demo and expects the finish page.
    void expectInstalled(const std::string& bytes) {
        SetUp();
        startBytes(bytes);
        ASSERT_EQ(box(), nullptr) << box()->text;
        install("D:\\Apps\\Demo");
        EXPECT_EQ(page(), 6);
        EXPECT_EQ(machine.readFile("D:\\Apps\\Demo\\main.exe"), std::string(4096, 'M'));
        EXPECT_EQ(machine.readFile("D:\\Apps\\Demo\\a.txt"), std::string(4096, 'A'));
        EXPECT_EQ(machine.readFile("D:\\Apps\\Demo\\sub\\f2.txt"), std::string(4096, 'F'));
    }

    Label& checkLabel() { return session->control<Label>(Background, "CheckLabel"); }
};

// The digest is folded 64 bytes at a time where the processor can, and the
// package is read in blocks: at any length, start and split it must be
// zlib's crc32 of the same bytes.
TEST(PackageDigest, IsZlibsCrc32AtEveryLengthStartAndSplit) {
    std::mt19937 random(7);
    std::string bytes((1 << 20) + 300, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    auto zlib = [&bytes](uint32_t from, size_t at, size_t n) {
        return static_cast<uint32_t>(
            crc32(from, reinterpret_cast<const Bytef*>(bytes.data() + at), static_cast<uInt>(n)));
    };
    namespace trailer = formats::package::trailer;
    for (size_t at = 0; at < 17; ++at) {
        for (size_t n = 0; n < 600; n += n < 260 ? 1 : 31) {
            SCOPED_TRACE("bytes " + std::to_string(at) + " to " + std::to_string(at + n));
            uint32_t from = static_cast<uint32_t>(n * 2654435761u);
            ASSERT_EQ(trailer::Continue(from, bytes.data() + at, n), zlib(from, at, n));
        }
    }
    uint32_t whole = zlib(0, 0, bytes.size());
    EXPECT_EQ(trailer::Continue(trailer::Start, bytes.data(), bytes.size()), whole);
    for (size_t split : {1, 15, 63, 64, 65, 4099, 1 << 20}) {
        SCOPED_TRACE("split at " + std::to_string(split));
        uint32_t first = trailer::Continue(trailer::Start, bytes.data(), split);
        EXPECT_EQ(trailer::Continue(first, bytes.data() + split, bytes.size() - split), whole);
    }
}

TEST_F(PackageCheck, OneChangedByteIsRefused) {
    Package p = product();
    std::string sealed = p.sealed();
    size_t descriptive = p.descriptive().size();
    size_t firstContent = descriptive + 4 + 4 + 4 + 8 + 4 + 4;  // count, kind, name, param, size
    size_t treeData = sealed.size() - 24 - 4096 + 100;
    struct Case {
        const char* name;
        size_t at;
    } cases[] = {
        {"product name in the header", 8 + 4 + 1},
        {"a switch of the descriptive part", descriptive - 4},
        {"a stored file's content", firstContent + 101},
        {"a stored file's size", firstContent - 2},
        {"a tree entry's data", treeData},
        {"a tree entry's name", treeData - 100 - 4 - 3},
        {"the trailer's digest", sealed.size() - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = sealed;
        bytes[c.at] = static_cast<char>(bytes[c.at] ^ 0x04);
        expectRefused(bytes);
    }
}

TEST_F(PackageCheck, TrailerThatDoesNotFitTheFileIsRefused) {
    std::string bytes = product().bytes();
    int64_t n = static_cast<int64_t>(bytes.size());
    struct Case {
        const char* name;
        std::string file;
    } cases[] = {
        {"length one too many", bytes + Trailer(bytes, n + 1)},
        {"length one too few", bytes + Trailer(bytes, n - 1)},
        {"length past 4 GiB", bytes + Trailer(bytes, n + (int64_t(1) << 32))},
        {"negative length", bytes + Trailer(bytes, -n)},
        {"unknown version", bytes + Trailer(bytes, n, 2)},
        {"a trailer of other bytes", bytes + "x" + Trailer(bytes)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefused(c.file);
    }
}

TEST_F(PackageCheck, CutPackageIsRefused) {
    std::string sealed = product().sealed();
    size_t trailerStart = sealed.size() - 24;
    struct Case {
        const char* name;
        size_t keep;
    } cases[] = {
        {"just before the trailer", trailerStart - 1},
        {"inside the tree", trailerStart - 200},
        {"inside a stored file", trailerStart / 2},
        {"inside the trailer's digest", sealed.size() - 1},
        {"inside the trailer's length", trailerStart + 14},
        {"inside the trailer's magic", trailerStart + 3},
        {"after the trailer's first byte", trailerStart + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefused(sealed.substr(0, c.keep));
    }
}

TEST_F(PackageCheck, SoundPackagesInstallWithOrWithoutTrailer) {
    Package p = product();
    expectInstalled(p.sealed());
    // Exactly the bytes before the trailer: a whole package without one.
    expectInstalled(p.bytes());
    // Bytes after the folder tree that are no trailer are ignored, as ever.
    expectInstalled(p.bytes() + "not a trailer, and longer than one");
    expectInstalled(p.bytes() + "xy");
}

// Checking the payload's names means reading the whole payload. The check
// at start-up reads it anyway and keeps the names, so after the start the
// package is read only to copy it, however often the path page asks.
TEST_F(PackageCheck, AfterTheStartThePayloadIsReadOnlyToCopyIt) {
    Package p = product();
    for (int i = 0; i < 100; ++i) p.tree.push_back({0, 1, "f" + std::to_string(i) + ".bin", std::string(4096, 'x')});
    std::string sealed = p.sealed();
    startBytes(sealed);
    ASSERT_EQ(box(), nullptr) << box()->text;
    uint64_t atStart = machine.bytesRead;  // the check read the package once
    toPathPage();
    session->paste(Wizard, "PathEdit", "D:\\Apps\\Demo");
    next();  // the path is checked against the longest names
    back();
    next();
    next();  // every name is checked, then the payload copied
    ASSERT_EQ(page(), 6);
    EXPECT_EQ(machine.readFile("D:\\Apps\\Demo\\f99.bin"), std::string(4096, 'x'));
    double reads = static_cast<double>(machine.bytesRead - atStart) / static_cast<double>(sealed.size());
    EXPECT_LT(reads, 1.2) << "the package was read " << reads << " times over after the start";
}

TEST_F(PackageCheck, LongCheckShowsItsProgressOnTheBackground) {
    for (int32_t wizardOnly : {0, 1}) {
        SCOPED_TRACE(wizardOnly ? "wizard alone" : "over the background");
        SetUp();
        Package p = product();
        p.wizardOnly = wizardOnly;
        p.tree.push_back({0, 1, "big.bin", std::string(8 << 20, 'B')});
        machine.readMicrosPerMiB = 150000;  // 8 MiB: 1.2 s
        startBytes(p.sealed());
        ASSERT_EQ(box(), nullptr);
        auto& label = dynamic_cast<headless::HLabel&>(checkLabel());
        EXPECT_EQ(label.text(), "Checking data document：100%");
        // Once a block after the first half second, and a block takes 150 ms.
        EXPECT_GE(label.repaints, 4);
        EXPECT_FALSE(label.visible());
        EXPECT_EQ(session->mustWindow(Background).visible(), wizardOnly == 0);
        EXPECT_NE(session->window(Wizard), nullptr);
    }
}

TEST_F(PackageCheck, QuickCheckShowsNothing) {
    machine.readMicrosPerMiB = 100000;
    start(product());
    EXPECT_EQ(checkLabel().text(), "");
    EXPECT_EQ(dynamic_cast<headless::HLabel&>(checkLabel()).repaints, 0);
}

}  // namespace
