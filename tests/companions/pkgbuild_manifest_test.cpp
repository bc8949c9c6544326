// Bad manifests: every error names its line.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "manifest.h"
#include "pkgbuild_test_support.h"

using namespace pkgbuild;

namespace {

struct BadCase {
    const char* manifest;  // after a first line "[package]" and a second "ProductName = P"
    const char* error;     // the whole first error
};

// Each case checks only the first error, and only its start, so a message may carry more detail
// after the expected text without failing.
TEST(PkgbuildManifest, ErrorsNameTheirLine) {
    // The unknown-key and given-twice messages quote the key in lower case ("colour",
    // "productname"), so keys are matched and reported folded to lower case.
    const BadCase cases[] = {
        {"GradientOn = maybe",
         "m:3: expected a switch (1/0, yes/no, true/false, on/off), found \"maybe\""},
        {"\nGradientStyle = 12x", "m:4: expected a number, found \"12x\""},
        {"BackColor = #12345", "m:3: a colour is #RRGGBB, found \"#12345\""},
        {"ProductName = Q", "m:3: productname is given twice"},
        {"ReadmeText = a\nReadmeFile = r.txt", "m:4: the readme (ReadmeText or ReadmeFile) is given twice"},
        {"Colour = 1", "m:3: unknown key \"colour\" in [package]"},
        {"LicenseFile = missing.txt", "m:3: cannot read \"missing.txt\""},
        {"SideImage = gradient 0 10 #000000 #FFFFFF", "m:3: a generated picture is 1 to 4096 pixels wide and high"},
        {"SideImage = gradient 10 10 #000000", "m:3: a generated picture is: gradient WIDTH HEIGHT #RRGGBB #RRGGBB"},
        {"just words", "m:3: expected key = value, found \"just words\""},
        {"[extras]\nx = 1", "m:3: unknown section [extras] (known: [package] [menu] [files] [tree])"},
        {"LicenseText = \"open", "m:3: a quoted text is not closed"},
        {"LicenseText = \"bad \\q escape\"", "m:3: unknown escape \\q (known: \\\\ \\\" \\n \\r \\t \\xHH)"},
        {"[menu]\nshortcut = OnlyLink", "m:4: a menu shortcut is: shortcut = LINK | TARGET"},
        {"[menu]\nfolder = A//B", "m:4: the path \"A//B\" has an empty part"},
        {"[menu]\nlink = A", "m:4: unknown menu line \"link\" (known: folder, shortcut, uninstall-link, entry)"},
        {"[files]\nprogram = a.exe", "m:4: unknown file line \"program\" (known: [outside] main, component, file, kind N)"},
        {"[files]\nmain = nowhere.exe", "m:4: cannot read \"nowhere.exe\""},
        {"[files]\nfile = dir", "m:4: \"dir\" is a folder, not a file"},
        {"[files]\nfile = r.txt | ..\\up.txt", "m:4: the path \"..\\up.txt\" may not hold . or .."},
        {"[files]\nfile = r.txt | C:\\abs.txt", "m:4: the path \"C:\\abs.txt\" must be relative"},
        {"[files]\noutside main = a | b | c", "m:4: an outside file is: outside ... = NAME [| PARAM]"},
        {"[tree]\nfile = r.txt | a\nfile = r.txt | A", "m:5: \"A\" is in the tree already"},
        {"[tree]\nfile = r.txt | a\nfolder = a/b", "m:5: \"a\" is a file in the tree"},
        {"[tree]\npack = r.txt", "m:4: \"r.txt\" is not a folder"},
        {"[tree]\nmkdir = x", "m:4: unknown tree line \"mkdir\" (known: folder, file, pack)"},
    };
    // The sources the cases refer to: r.txt serves readme, file and tree lines, and dir exists
    // only as a folder, so that "file = dir" meets a folder rather than a missing path.
    ScratchFolder dir;
    dir.write("r.txt", "readme");
    dir.write("dir/inside.txt", "x");
    for (const BadCase& c : cases) {
        // Tags each failure with its manifest tail, since every case runs through the same lines.
        SCOPED_TRACE(c.manifest);
        // The third argument is the name errors are prefixed with, which is why every expected
        // message starts with "m:".
        ManifestResult r = ParseManifest(std::string("[package]\nProductName = P\n") + c.manifest, dir.root(), "m");
        // ASSERT ends the whole test before errors[0] could be read from an empty list.
        ASSERT_FALSE(r.errors.empty());
        // Compares only as many leading characters as the expected text has; substr clamps on a
        // shorter error, so a cut message still fails.
        EXPECT_EQ(r.errors[0].substr(0, std::string(c.error).size()), c.error);
    }
}

TEST(PkgbuildManifest, EveryBadLineIsReportedNotOnlyTheFirst) {
    ScratchFolder dir;
    ManifestResult r = ParseManifest("x = 1\n[package]\nProductName = P\nGradientOn = 2\n\n# fine\nVisualStyle = z\n",
                                     dir.root(), "m");
    ASSERT_EQ(r.errors.size(), 3u);
    // A key before any section header is a fault of its own, not an unknown key of some section.
    EXPECT_EQ(r.errors[0], "m:1: \"x\" stands before the first section");
    // Only the line prefix is checked for the two bad values; their wording is covered by the
    // table test.
    EXPECT_EQ(r.errors[1].substr(0, 5), "m:4: ");
    EXPECT_EQ(r.errors[2].substr(0, 5), "m:7: ");
}

// Every line here is valid, yet a required key is absent; such an error carries no line number,
// only the name "m".
TEST(PkgbuildManifest, AMissingProductNameIsAnError) {
    ScratchFolder dir;
    ManifestResult r = ParseManifest("[package]\nFormatVersion = 4\n", dir.root(), "m");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0], "m: ProductName is missing from [package]");
}

TEST(PkgbuildManifest, DoubleByteTextsSplitOnlyAtSeparatorsOfTheirOwn) {
    ScratchFolder dir;
    // 亅 is 81 7C and 乗 is 81 5C in GBK: their trail bytes are "|" and "\"
    // and must neither split the field nor the path.
    ManifestResult r = ParseManifest("[package]\nProductName = P\n[menu]\nshortcut = 亅乗\\菜单 | a.exe\n", dir.root(), "m");
    // The streamed message is built only when the assertion fails, that is, when errors has an
    // entry to read.
    ASSERT_TRUE(r.errors.empty()) << r.errors[0];
    ASSERT_EQ(r.package.menuEntries.size(), 1u);
    // The link must keep all its bytes. Had a trail byte been taken for "|", the field would have
    // split there and the target would not be a.exe.
    EXPECT_EQ(r.package.menuEntries[0].link, "\x81\x7C\x81\x5C\\\xB2\xCB\xB5\xA5");
    EXPECT_EQ(r.package.menuEntries[0].target, "a.exe");
}

// Warnings are gathered beside errors: the zero byte in the licence and the component without a
// parameter each give one warning, in line order, and neither adds an error.
TEST(PkgbuildManifest, WarningsDoNotStopTheBuild) {
    ScratchFolder dir;
    dir.write("c.ocx", "MZ");
    // The explicit length keeps the embedded zero byte, which a plain literal would end the string
    // at.
    dir.write("z.txt", std::string("ab\0cd", 5));
    ManifestResult r = ParseManifest("[package]\nProductName = P\nLicenseFile = z.txt\n[files]\ncomponent = c.ocx\n",
                                     dir.root(), "m");
    EXPECT_TRUE(r.errors.empty());
    ASSERT_EQ(r.warnings.size(), 2u);
    EXPECT_EQ(r.warnings[0], "m:3: the licence holds a zero byte; the installer shows only the bytes before it");
    EXPECT_EQ(r.warnings[1], "m:5: component \"c.ocx\" has no parameter; it is copied but not registered");
}

}  // namespace

namespace {

// A manifest up to the limit is read; a larger one is refused without being
// read further.
TEST(PkgbuildManifest, AManifestLargerThanItsLimitIsRefused) {
    ScratchFolder dir;
    const std::string head = "[package]\nProductName = P\n";
    const std::string line = "# " + std::string(1021, '-') + "\n";  // 1 KiB a line
    // The same text is tried twice, once exactly ManifestMostBytes long and once one newline over,
    // which shows that the bound is inclusive.
    for (size_t extra : {size_t(0), size_t(1)}) {
        SCOPED_TRACE(extra ? "one byte over" : "at the limit");
        std::string text = head;
        while (text.size() + line.size() <= ManifestMostBytes) text += line;
        // The loop above stopped while a whole 1024-byte line still fit, so the gap is under 1024
        // bytes; it is filled with newlines, which are blank lines that parse to nothing.
        text += std::string(ManifestMostBytes - text.size(), '\n') + std::string(extra, '\n');
        dir.write("m.manifest", text);
        // Goes through the file entry point, the one that applies the size bound before parsing.
        ManifestResult m = ParseManifestFile(dir.root() / "m.manifest");
        if (extra) {
            ASSERT_EQ(m.errors.size(), 1u);
            // Found by substring rather than compared whole, so whatever stands before the text
            // does not matter.
            EXPECT_NE(m.errors[0].find("the manifest is larger than 16 MiB"), std::string::npos) << m.errors[0];
        } else {
            EXPECT_TRUE(m.errors.empty()) << m.errors[0];
            // At the limit the text is parsed through, as the product name read from its second
            // line shows.
            EXPECT_EQ(m.package.productName, "P");
        }
    }
}

// The first folder of 90 levels of "dd" that is too long below "C:\":
// 82 levels are 245 characters, "C:\" and them 248.
std::string FirstTooDeep() {
    // Joins 82 "dd" parts with backslashes: 82 × 2 letters plus 81 separators is 245 characters,
    // and with "C:\" that is 248, one more than the 247 a folder may have.
    std::string path = "dd";
    for (int i = 1; i < 82; ++i) path += "\\dd";
    return path;
}

// pkgbuild writes no name the installer would refuse: one rule for both
// (formats/package_names.h), reported on the manifest's line.
TEST(PkgbuildManifest, NamesTheInstallerRefusesAreErrorsOnTheirLine) {
    // 300 letters already exceed the 259 characters a file path may have below a drive root, so
    // this single name fails.
    const std::string tooLong(300, 'n');
    std::string deep;
    // 90 folders of "dd" and a file. The error names the first folder prefix that is too long, not
    // the whole path, and shows it with backslashes although the manifest used slashes.
    for (int i = 0; i < 90; ++i) deep += "dd/";
    deep += "x";
    // The messages share their tails, so each case spells out only the quoted name and the line.
    const std::string refused = "; the installer refuses it";
    const std::string device = " holds a device name or a name ending in a dot or blank" + refused;
    const std::string uninstaller = " is the name of the uninstaller or its record" + refused;
    const std::string longer = " makes a path longer than Windows takes even below a drive's root (259 characters "
                               "for a file, 247 for a folder)" + refused;
    const std::pair<std::string, std::string> cases[] = {
        {"[files]\nfile = r.txt | COM1", "m:4: \"COM1\"" + device},
        {"[files]\nfile = r.txt | docs/nul.txt", "m:4: \"docs\\nul.txt\"" + device},
        {"[files]\nfile = r.txt | \"readme.\"", "m:4: \"readme.\"" + device},
        {"[files]\noutside file = Uninstall.ini", "m:4: \"Uninstall.ini\"" + uninstaller},
        {"[files]\nfile = r.txt | UNINST~1.EXE", "m:4: \"UNINST~1.EXE\"" + uninstaller},
        {"[files]\nfile = r.txt | " + tooLong, "m:4: \"" + tooLong + "\"" + longer},
        {"[tree]\n\nfile = r.txt | uninstall.exe", "m:5: \"uninstall.exe\"" + uninstaller},
        {"[tree]\nfolder = a/CON", "m:4: \"a\\CON\"" + device},
        {"[tree]\nfile = r.txt | " + deep, "m:4: \"" + FirstTooDeep() + "\"" + longer},
        {"[menu]\nfolder = Demo/lpt1", "m:4: \"Demo\\lpt1\"" + device},
        {"[menu]\nfolder = \"Demo/x.\"", "m:4: \"Demo\\x.\"" + device},
    };
    // Only r.txt is needed: each file case names it as the source and fails on the name it would
    // be written as.
    ScratchFolder dir;
    dir.write("r.txt", "readme");
    for (const auto& [manifest, error] : cases) {
        // The trace is cut to 60 characters, as the long-name cases would otherwise fill the log.
        SCOPED_TRACE(manifest.substr(0, 60));
        ManifestResult r = ParseManifest("[package]\nProductName = P\n" + manifest, dir.root(), "m");
        ASSERT_FALSE(r.errors.empty());
        EXPECT_EQ(r.errors[0].substr(0, error.size()), error);
    }
    // What only looks like them is written.
    for (const char* name : {"COM10.txt", "console.log", "uninstall.ini.bak", "docs/uninstall.ini", "a.b.c"}) {
        SCOPED_TRACE(name);
        ManifestResult r =
            ParseManifest(std::string("[package]\nProductName = P\n[files]\nfile = r.txt | ") + name, dir.root(), "m");
        // None of these matches a refused name exactly: COM10 is no device, console.log is not
        // CON, and uninstall.ini in docs or with a further extension is not the uninstaller's
        // record, so each must parse with no errors.
        EXPECT_TRUE(r.errors.empty()) << name << ": " << r.errors[0];
    }
}

// Only a regular file is a source: a device has no end (/dev/zero ran
// pkgbuild out of memory) and a pipe may never answer; a file larger than
// a package can store is refused before it is read.
TEST(PkgbuildManifest, OnlyRegularFilesWithinTheFormatsBoundAreRead) {
    ScratchFolder dir;
    // A named pipe with no writer: opening it for reading would wait with no end if the parser
    // tried.
    ASSERT_EQ(mkfifo((dir.root() / "pipe").c_str(), 0600), 0);
    {
        // The temporary stream creates an empty file and is closed at the end of the statement,
        // before resize_file extends it.
        std::ofstream(dir.root() / "huge.bin");
        std::filesystem::resize_file(dir.root() / "huge.bin", SourceMostBytes + 1);  // sparse: takes no room
    }
    const std::string notRegular = " is not a regular file (a device, a pipe or a socket is not read)";
    const std::pair<std::string, std::string> cases[] = {
        {"[files]\nfile = /dev/zero", "m:4: \"/dev/zero\"" + notRegular},
        {"[tree]\nfile = pipe | data.bin", "m:4: \"pipe\"" + notRegular},
        {"SideImage = /dev/urandom", "m:3: \"/dev/urandom\"" + notRegular},
        {"[files]\nfile = huge.bin", "m:4: \"huge.bin\" is larger than a package can hold (2147483647 bytes at most)"},
    };
    for (const auto& [manifest, error] : cases) {
        SCOPED_TRACE(manifest);
        ManifestResult r = ParseManifest("[package]\nProductName = P\n" + manifest, dir.root(), "m");
        ASSERT_FALSE(r.errors.empty());
        // Here the whole first error is compared, not just its start.
        EXPECT_EQ(r.errors[0], error);
    }
    // Nor is a manifest read from a pipe.
    ManifestResult r = ParseManifestFile(dir.root() / "pipe");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("not a regular file"), std::string::npos) << r.errors[0];
}

// "-o" naming the manifest or a source would overwrite what the package is
// made from.
TEST(PkgbuildManifest, AnOutputThatIsOneOfTheInputsIsRefused) {
    ScratchFolder dir;
    dir.write("r.txt", "readme");
    dir.write("sub/app.exe", "MZ");
    // The manifest names r.txt as readme and the folder sub as a tree pack, so sub/app.exe is an
    // input only through the folder it lies in.
    dir.write("m.manifest", "[package]\nProductName = P\nReadmeFile = r.txt\n[tree]\npack = sub\n");
    ManifestResult r = ParseManifestFile(dir.root() / "m.manifest");
    ASSERT_TRUE(r.errors.empty()) << r.errors[0];
    // Each spelling reaches an input by another route, "./" or a ".." round trip, so the check
    // compares the places the paths lead to rather than their text.
    for (const char* input : {"m.manifest", "./m.manifest", "r.txt", "sub/../sub/app.exe"}) {
        std::string problem = OutputProblem(dir.root() / input, r);
        EXPECT_NE(problem.find("which the package is made from"), std::string::npos) << input;
    }
    // An empty string means no problem: an output that is not there yet is accepted.
    EXPECT_EQ(OutputProblem(dir.root() / "out.pkg", r), "");
    dir.write("out.pkg", "old package");
    // An existing file that is no input may be overwritten.
    EXPECT_EQ(OutputProblem(dir.root() / "out.pkg", r), "");
}

}  // namespace
