// Reading the package: the header checks, the descriptive fields by
// format version, and the value readers' whole-or-nothing rule.
#include <gtest/gtest.h>

#include "core/package.h"
#include "core/package_check.h"
#include "headless/session.h"
#include "package_writer.h"

using namespace installer;
using testpkg::Counted;
using testpkg::Int32;
using testpkg::Zero;

namespace {

// Members are built in the order they are declared, so machine exists before session is made from
// it, and files is bound only after session is built; reordering these fields would bind the
// reference to an unbuilt session.
struct PackageRead : ::testing::Test {
    headless::Machine machine;
    headless::Session session{machine};
    platform::Files& files = session.services().files();

    // Each call overwrites the same path, so one test can load several packages in turn with the
    // same PackageInfo.
    LoadResult load(const std::string& bytes, PackageInfo& info) {
        machine.writeFile("C:\\Work\\p.pkg", bytes);
        return LoadPackage(files, "C:\\Work\\p.pkg", info);
    }
    // Uses a separate file so value-reader tests start at position 0 on bytes that carry no
    // header.
    std::unique_ptr<platform::File> open(const std::string& bytes) {
        machine.writeFile("C:\\Work\\v.bin", bytes);
        return files.openRead("C:\\Work\\v.bin");
    }
};

// The padded default folder and runAfterOn come after the menu, so the tests can check that fields
// after it are still found whatever the version read for the menu.
testpkg::Package WithMenu(int32_t version) {
    testpkg::Package p;
    p.version = version;
    p.programShortcutOn = 1;
    p.menu = {{"App", "App", 0}, {"App\\App", "app.exe", 1}};
    p.defaultFolder = "  MyApp  ";
    p.runAfterOn = 1;
    return p;
}

// Per the table, version 3 reads the menu entries but not the shortcut switch, 4 reads both, and 0
// to 2 or a negative version read neither, while still loading.
TEST_F(PackageRead, FieldsTwentyOneAndTwentyTwoDependOnTheFormatVersion) {
    struct Case {
        int32_t version;
        bool shortcut;
        size_t entries;
    } cases[] = {{0, false, 0}, {1, false, 0}, {2, false, 0}, {3, false, 2}, {4, true, 2}, {-7, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        testpkg::Package p = WithMenu(c.version);
        PackageInfo info;
        ASSERT_EQ(load(p.bytes(), info), LoadResult::Loaded);
        EXPECT_EQ(info.FormatVersion, c.version);
        EXPECT_EQ(info.ProgramShortcutOn, c.shortcut);
        ASSERT_EQ(info.MenuEntryLink.size(), c.entries);
        if (c.entries) {
            EXPECT_EQ(info.MenuEntryLink[1], "App\\App");
            EXPECT_EQ(info.MenuEntryTarget[1], "app.exe");
            EXPECT_EQ(info.MenuEntryKind[1], 1);
        }
        // The fields after the menu are found in every version.
        EXPECT_EQ(info.DefaultFolder, "MyApp");
        EXPECT_TRUE(info.RunAfterOn);
        // The payload starts right after the descriptive part, so its offset equals that part's
        // written size.
        EXPECT_EQ(info.PayloadOffset, static_cast<int64_t>(p.descriptive().size()));
    }
}

// A version above the known range and a wrong leading value both give BadHeader; so does a file
// too short to hold its version whole. Missing and locked files give the two distinct open
// failures.
TEST_F(PackageRead, HeaderFailuresAreRefused) {
    testpkg::Package v5;
    v5.version = 5;
    testpkg::Package magic;
    magic.magic = 45872377;
    PackageInfo info;
    EXPECT_EQ(load(v5.bytes(), info), LoadResult::BadHeader);
    EXPECT_EQ(load(magic.bytes(), info), LoadResult::BadHeader);
    // The same leading value the cut package below loads with, followed by three bytes, too few
    // for a whole version.
    EXPECT_EQ(load(Int32(45872376) + "\x04\x00\x00", info), LoadResult::BadHeader);
    EXPECT_EQ(LoadPackage(files, "C:\\Work\\none.pkg", info), LoadResult::NotFound);
    machine.writeFile("C:\\Work\\locked.pkg", testpkg::Package().bytes());
    machine.lock("C:\\Work\\locked.pkg");
    EXPECT_EQ(LoadPackage(files, "C:\\Work\\locked.pkg", info), LoadResult::CannotOpen);
}

// Eight header bytes, then two bytes that cannot form the first field; every field keeps its
// default and loading still succeeds.
TEST_F(PackageRead, APackageCutAfterTheHeaderLoadsWithEmptyFields) {
    PackageInfo info;
    ASSERT_EQ(load(Int32(45872376) + Int32(4) + "\x09\x00", info), LoadResult::Loaded);
    EXPECT_EQ(info.ProductName, "");
    EXPECT_EQ(info.LicenseText, "");
    EXPECT_EQ(info.PromoPlacement, 0);
    EXPECT_FALSE(info.UninstallerOn);
    EXPECT_TRUE(info.MenuEntryLink.empty());
    // The unreadable count stays where it began.
    EXPECT_EQ(info.PayloadOffset, 8);
}

// The same two-byte sequence sits at both ends next to plain spaces; both are trimmed from each
// end while the double space inside is kept.
TEST_F(PackageRead, ProductNameIsTrimmedOfBothKindsOfBlank) {
    testpkg::Package p;
    p.product = "\xA1\xA1 My  App \xA1\xA1";
    PackageInfo info;
    ASSERT_EQ(load(p.bytes(), info), LoadResult::Loaded);
    EXPECT_EQ(info.ProductName, "My  App");
}

// Zero and negative counts both read no entries, and the default folder after them is still read
// from the right place.
TEST_F(PackageRead, NonPositiveMenuCountReadsNoEntries) {
    for (int32_t count : {0, -3}) {
        testpkg::Package p = WithMenu(4);
        p.menu.clear();
        p.menuCount = count;
        PackageInfo info;
        ASSERT_EQ(load(p.bytes(), info), LoadResult::Loaded);
        EXPECT_TRUE(info.MenuEntryLink.empty());
        EXPECT_EQ(info.DefaultFolder, "MyApp");
    }
}

// The counted text "ab\0cd" takes a 4-byte length plus 5 bytes, ending at 9, though only "ab" is
// returned; the empty text takes just its 4-byte length, ending at 13.
TEST_F(PackageRead, CountedTextStopsAtZeroByteButConsumesAllBytes) {
    auto f = open(Counted(std::string("ab\0cd", 5)) + Counted("") + Int32(7));
    EXPECT_EQ(ReadCountedText(*f), "ab");
    EXPECT_EQ(f->position(), 9);
    EXPECT_EQ(ReadCountedText(*f), "");
    EXPECT_EQ(f->position(), 13);
    EXPECT_EQ(ReadInt32(*f), 7);
}

// An empty zero-ended text is one zero byte, so position 1; "one" plus its zero ends at 5; "tail"
// has no zero and is read to the end at 9.
TEST_F(PackageRead, ZeroTextAtTheEndOfTheFile) {
    auto f = open(Zero("") + Zero("one") + "tail");
    EXPECT_EQ(ReadZeroText(*f), "");
    EXPECT_EQ(f->position(), 1);
    EXPECT_EQ(ReadZeroText(*f), "one");
    EXPECT_EQ(ReadZeroText(*f), "tail");  // no zero byte before the end
    EXPECT_EQ(f->position(), 9);
    EXPECT_EQ(ReadZeroText(*f), std::nullopt);  // nothing left
    EXPECT_EQ(f->position(), 9);
}

// After the first value the position is 4; the next length claims 10 bytes but only 5 remain, so
// both readers fail and put the position back to 4.
TEST_F(PackageRead, ValuesThatCannotBeReadWholeLeaveThePositionAlone) {
    auto f = open(Int32(1) + Int32(10) + "short");
    ASSERT_EQ(ReadInt32(*f), 1);
    EXPECT_EQ(ReadByteBlock(*f), std::nullopt);
    EXPECT_EQ(f->position(), 4);
    EXPECT_EQ(ReadCountedText(*f), std::nullopt);
    EXPECT_EQ(f->position(), 4);

    auto negative = open(Int32(-2) + "xx");
    EXPECT_EQ(ReadByteBlock(*negative), std::nullopt);
    EXPECT_EQ(negative->position(), 0);

    // Two bytes are too few for either reader, and neither moves the position.
    auto partial = open("\x01\x02");
    EXPECT_EQ(ReadInt32(*partial), std::nullopt);
    EXPECT_EQ(ReadBool(*partial), std::nullopt);
    EXPECT_EQ(partial->position(), 0);
}

// Zero or negative sizes read nothing; a request for 10 with 2 left returns those 2.
TEST_F(PackageRead, RawReaderTakesWhatIsLeft) {
    auto f = open("abcdef");
    EXPECT_EQ(ReadRaw(*f, 0), "");
    EXPECT_EQ(ReadRaw(*f, -4), "");
    EXPECT_EQ(ReadRaw(*f, 4), "abcd");
    EXPECT_EQ(ReadRaw(*f, 10), "ef");
}

// The descriptive part is cut by the default folder's counted size plus five 4-byte fields,
// leaving the huge count near the end; the reader must stop at entries it cannot read rather than
// size its vectors by the count.
TEST_F(PackageRead, HugeMenuCountInAShortFileDoesNotReserveEntries) {
    testpkg::Package p = WithMenu(4);
    // Cut right after the count, now claiming two billion entries.
    testpkg::Package head = p;
    head.menu.clear();
    head.menuCount = 2000000000;
    std::string cut = head.descriptive();
    cut.resize(cut.size() - (Counted(p.defaultFolder).size() + 5 * 4));
    PackageInfo info;
    ASSERT_EQ(load(cut, info), LoadResult::Loaded);
    EXPECT_LE(info.MenuEntryLink.size(), 1u);
    EXPECT_EQ(info.MenuEntryLink.size(), info.MenuEntryKind.size());
}

}  // namespace

// The payload's read-ahead hands out a run without a copy only when its
// block holds the run whole; any other run comes from read, and both keep
// one read position.
TEST_F(PackageRead, TheReadAheadHandsOutOnlyRunsItHoldsWhole) {
    // The byte pattern mixes in i / 251 so runs at different offsets do not repeat each other.
    constexpr size_t Block = ReadAhead::BlockBytes;
    std::string bytes(3 * Block + 100, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    machine.writeFile("C:\\Work\\p.pkg", bytes);
    PackageInfo info;
    info.PackagePath = "C:\\Work\\p.pkg";
    info.PayloadOffset = 40;
    std::unique_ptr<ReadAhead> payload = OpenPayload(files, info);
    ASSERT_NE(payload, nullptr);
    ReadAhead& r = *payload;

    // Blocks are counted from the payload offset 40 here: a run ending at 40 + Block is whole, one
    // crossing it is not.
    struct Step {
        const char* what;
        int64_t at;      // read position before the step
        size_t n;
        bool taken;      // take hands the run out
    } steps[] = {
        {"a run at the start of a new block", 40, 10, true},
        {"the next run in the same block", 50, 1000, true},
        {"a run to the block's last byte", 40 + Block - 16, 16, true},
        {"a run across the block's end", 40 + Block - 8, 16, false},
        {"a run longer than a block", 2 * Block, Block + 1, false},
        {"a run past the package's end", 3 * Block + 90, 20, false},
        {"the package's last bytes", 3 * Block + 90, 10, true},
        {"nothing", 100, 0, false},
    };
    // Each step seeks first, so steps do not depend on where the previous one left the position.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(r.seek(s.at));
        std::string_view got = r.take(s.n);
        if (s.taken) {
            EXPECT_EQ(std::string(got), bytes.substr(static_cast<size_t>(s.at), s.n));
            EXPECT_EQ(r.position(), s.at + static_cast<int64_t>(s.n));
        } else {
            EXPECT_TRUE(got.empty());
            // A refused take must not move the position, or read below would start at the wrong
            // byte.
            EXPECT_EQ(r.position(), s.at);
            // read gets what take left.
            std::string run(s.n, '\0');
            size_t n = 0;
            // read may return fewer bytes than asked; the loop gathers until the run is full or
            // read returns 0. Past the end, 3 * Block + 90 asks 20 but gets the 10 left, which
            // substr also clamps to.
            for (size_t k; n < s.n && (k = r.read(run.data() + n, s.n - n)) > 0;) n += k;
            run.resize(n);
            EXPECT_EQ(run, bytes.substr(static_cast<size_t>(s.at), s.n));
        }
    }
}

namespace {

// The payload's names read record by record with the value readers, as the
// copying reads the payload, stopping where it is damaged: what the check's
// names are held to.
PayloadNames NamesReadRecordByRecord(platform::Files& files, const PackageInfo& info) {
    // A plain reference reader: it stops at the first value that cannot be read whole and returns
    // the names gathered so far.
    PayloadNames names;
    std::unique_ptr<ReadAhead> payload = OpenPayload(files, info);
    if (!payload) return names;
    platform::File& f = *payload;
    // Checks that n bytes remain before seeking, so a size past the end stops the reading.
    auto skip = [&](int64_t n) { return n <= f.size() - f.position() && f.seek(f.position() + n); };
    // A text counts only if its length is non-negative and all its bytes are present; the name is
    // cut at its first zero byte.
    auto text = [&](std::string& out) {
        auto n = ReadInt32(f);
        if (!n || *n < 0) return false;
        std::string bytes = ReadRaw(f, *n);
        out = CutAtZero(bytes);
        return bytes.size() == static_cast<size_t>(*n);
    };
    // A stored file's name is kept before its content is skipped, so a file whose content is cut
    // still counts; a negative size skips nothing and reading goes on.
    auto n = ReadInt32(f);
    for (int32_t i = 1; n && i <= *n; ++i) {
        PayloadNames::StoredFile file;
        auto kind = ReadInt32(f);
        if (!kind || !text(file.name) || !text(file.param)) return names;
        auto size = ReadInt32(f);
        if (!size) return names;
        file.kind = *kind;
        names.storedFiles.push_back(std::move(file));
        if (*size >= 0 && !skip(*size)) return names;
    }
    // A parent must be 0 or an earlier entry's 1-based index, so a parent equal to i or later, or
    // negative, ends the reading.
    auto m = ReadInt32(f);
    for (int32_t i = 1; m && i <= *m; ++i) {
        PayloadNames::TreeEntry entry;
        auto parent = ReadInt32(f);
        auto kind = ReadInt32(f);
        if (!parent || !kind || !text(entry.name) || *parent < 0 || *parent >= i) return names;
        entry.parent = *parent;
        entry.folder = *kind == formats::package::EntryKindFolder;
        names.tree.push_back(std::move(entry));
        // Only file entries carry a size and data; folders end after their name.
        if (!names.tree.back().folder) {
            auto size = ReadInt32(f);
            if (!size || *size < 0 || !skip(*size)) return names;
        }
    }
    return names;
}

}  // namespace

// The start-up check meets the payload's names on its way through the
// package, block by block; the checks before the copying take them from
// there. At every cut and with every kind of damage they must be the names
// a reading of the payload for them finds.
TEST_F(PackageRead, NamesMetByTheCheckAreTheNamesTheyReadThemselves) {
    // Names are turned into text so a mismatch prints readably.
    auto shown = [](const PayloadNames& n) {
        std::string s;
        for (const auto& f : n.storedFiles) s += "file " + f.name + " " + std::to_string(f.kind) + " " + f.param + "\n";
        for (const auto& e : n.tree)
            s += "entry " + e.name + " " + std::to_string(e.parent) + (e.folder ? " folder\n" : " file\n");
        return s;
    };
    // Covers a name with a zero byte inside, a size of -1, an empty name and a folder inside a
    // folder.
    testpkg::Package p;
    p.files = {{2, "main.exe", "", std::string(300, 'M')},
               {1, std::string("with\0after", 10), "param", "x"},
               {0, "outside.dll", "", "", -1},
               {0, "", "", ""}};
    p.tree = {{0, 0, "sub", ""}, {1, 1, "f.txt", std::string(200, 'F')}, {1, 0, "deeper", ""},
              {3, 1, "g.bin", ""}, {0, 1, "top.txt", "T"}};
    const std::string whole = p.bytes();
    const size_t payloadAt = p.descriptive().size();

    std::vector<std::pair<std::string, std::string>> cases;
    // Every cut length from the payload's first byte up to the whole package.
    for (size_t keep = payloadAt; keep <= whole.size(); ++keep)
        cases.push_back({"cut after " + std::to_string(keep - payloadAt) + " payload bytes", whole.substr(0, keep)});
    auto with = [&](const char* name, auto change) {
        testpkg::Package q = p;
        change(q);
        cases.push_back({name, q.bytes()});
    };
    with("a folder last", [](testpkg::Package& q) { q.tree.push_back({3, 0, "last", ""}); });
    with("a parent that is no earlier entry", [](testpkg::Package& q) { q.tree[3].parent = 4; });
    with("a negative parent", [](testpkg::Package& q) { q.tree[1].parent = -1; });
    with("a negative file count", [](testpkg::Package& q) { q.files.clear(); });
    with("a stored file's size past the end", [](testpkg::Package& q) { q.files[0].size = 1 << 30; });
    std::string negativeName = whole;
    // The second stored file's name length, made negative.
    size_t second = payloadAt + 4 + 4 + 4 + 8 + 4 + 4 + 300;
    negativeName.replace(second + 4, 4, testpkg::Int32(-5));
    cases.push_back({"a negative name length", negativeName});
    std::string negativeData = whole;
    // The last tree entry's size, right before its one data byte "T".
    negativeData.replace(whole.size() - 4 - 1, 4, testpkg::Int32(-1));
    cases.push_back({"a tree file's negative length", negativeData});

    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        PackageInfo info;
        ASSERT_EQ(load(bytes, info), LoadResult::Loaded);
        info.PackagePath = "C:\\Work\\p.pkg";
        PayloadNames read = NamesReadRecordByRecord(files, info);
        auto f = files.openRead(info.PackagePath);
        // The check reads from the payload offset and must meet the same names as the reference,
        // whether reading stopped early or not.
        PackageCheck checked = CheckPackage(*f, info.PayloadOffset, info.DescriptiveWhole);
        EXPECT_EQ(shown(checked.names), shown(read));
        EXPECT_EQ(shown(ReadPayloadNames(files, info)), shown(read));  // the same, for a caller without the check
    }
    // The sound package's names, all of them.
    PackageInfo info;
    // "with" shows the cut at the zero byte, and the empty stored name leaves two spaces.
    ASSERT_EQ(load(whole, info), LoadResult::Loaded);
    auto f = files.openRead("C:\\Work\\p.pkg");
    EXPECT_EQ(shown(CheckPackage(*f, info.PayloadOffset, info.DescriptiveWhole).names),
              "file main.exe 2 \nfile with 1 param\nfile outside.dll 0 \nfile  0 \n"
              "entry sub 0 folder\nentry f.txt 1 file\nentry deeper 1 folder\nentry g.bin 3 file\nentry top.txt 0 file\n");
}
