// Copying the payload: the destination folder chain, the files and the
// tree, progress, the stop request, and the refusal of broken packages.
#include "installer_harness.h"

using namespace platform;
using namespace testpkg;

namespace {

// Fixture for the copying tests: a minimal package, the values the copy bar was set to, and
// whether setup.dll's reg was called; the other tests start from simple() and replace its files or
// tree.
struct Copying : InstallerRun {
    Package simple() {
        Package p;
        p.license = p.readme = "";
        p.files = {{0, "a.txt", "", "AAA"}};
        return p;
    }
    // The history is only kept by the headless bar, so the control is cast down to it; a
    // dynamic_cast to a reference throws std::bad_cast if the control is anything else.
    std::vector<int> progress() {
        return dynamic_cast<headless::HProgressBar&>(
                   session->control<ProgressBar>(Wizard, "CopyProgress"))
            .history;
    }
    // rfind with position 0 can only match at the start, so this is a prefix test on each call
    // recorded by the setup.dll fake.
    bool regCalled() {
        for (const std::string& c : SetupDll().calls)
            if (c.rfind("reg(", 0) == 0) return true;
        return false;
    }
    // The message box of a FatalError is open; answer it and check the end.
    void expectFatal(const std::string& message) {
        // An ASSERT inside a helper returns only from the helper, so the calling test goes on and
        // reports its own checks too.
        ASSERT_NE(box(), nullptr);
        EXPECT_EQ(box()->text, message);
        EXPECT_EQ(box()->caption, "错误");
        // Only after the box is answered may the installer end; exit code 1 marks the fatal end.
        session->answer(Answer::Ok);
        EXPECT_FALSE(session->running());
        EXPECT_EQ(session->exitCode(), 1);
    }
};

TEST_F(Copying, EmptyFolderIsRefusedOnThePreparePage) {
    start(simple());
    // Each of these folders must count as empty. The refusal keeps page 4 and its Next button, and
    // the loop shows that one refusal does not block the next try.
    for (const char* folder : {"", "  \xA1\xA1 ", "\\"}) {
        SCOPED_TRACE(folder);
        install(folder);
        ASSERT_NE(box(), nullptr);
        EXPECT_EQ(box()->text, "The setup path inputed incapability for empty。");
        EXPECT_EQ(box()->caption, "Error");
        EXPECT_EQ(box()->icon, Icon::Error);
        session->answer(Answer::Ok);
        EXPECT_EQ(page(), 4);
        EXPECT_TRUE(wizard().find("NextButton")->visible());
        EXPECT_EQ(title(), "Start setup");
    }
    // After the three refusals, a real folder still installs through to the finish page.
    install("D:\\Apps\\Demo");
    EXPECT_EQ(page(), 6);
    EXPECT_EQ(machine.readFile("D:\\Apps\\Demo\\a.txt"), "AAA");
}

TEST_F(Copying, FolderChainCreatesTheMissingLevelsDeepestFirstInTheRecord) {
    start(simple());
    // The spaces and the trailing separator are trimmed. The record lists the copied files, then
    // the uninstaller's two files, then only the folder levels this install created, deepest
    // first; D:\Apps already stood, so it is not there.
    install(" D:\\Apps\\New\\Sub\\ ");
    EXPECT_TRUE(machine.folderExists("D:\\Apps\\New\\Sub"));
    EXPECT_EQ(machine.readFile("D:\\Apps\\New\\Sub\\a.txt"), "AAA");
    std::vector<std::string> expected = {
        "D:\\Apps\\New\\Sub\\a.txt", "D:\\Apps\\New\\Sub\\uninstall.exe",
        "D:\\Apps\\New\\Sub\\uninstall.ini", "D:\\Apps\\New\\Sub", "D:\\Apps\\New"};
    EXPECT_EQ(uninstallEntries("D:\\Apps\\New\\Sub\\"), expected);
}

TEST_F(Copying, DriveRootInstallsIntoTheRootAndCreatesNothing) {
    start(simple());
    // A drive root needs no folder made, so the record holds only the three files.
    install("C:\\");
    EXPECT_EQ(machine.readFile("C:\\a.txt"), "AAA");
    std::vector<std::string> expected = {"C:\\a.txt", "C:\\uninstall.exe", "C:\\uninstall.ini"};
    EXPECT_EQ(uninstallEntries("C:\\"), expected);
}

// "乗" is 81 5C in GBK: its second byte is no separator, so the folder
// still gets its own.
TEST_F(Copying, AFolderEndingInADoubleByteCharacterWithTheSeparatorByteGetsItsOwnSeparator) {
    start(simple());
    install("D:\\Apps\\乗");
    EXPECT_EQ(machine.readFile("D:\\Apps\\乗\\a.txt"), "AAA");
    // The record names the folder once, as a created level, and is kept under the folder with its
    // own separator added.
    std::vector<std::string> expected = {"D:\\Apps\\乗\\a.txt", "D:\\Apps\\乗\\uninstall.exe",
                                         "D:\\Apps\\乗\\uninstall.ini", "D:\\Apps\\乗"};
    EXPECT_EQ(uninstallEntries("D:\\Apps\\乗\\"), expected);
}

TEST_F(Copying, FilesAndTreeWithProgress) {
    Package p = simple();
    p.files = {{0, "a.txt", "", "A"}, {2, "first.exe", "", "1"}, {0, "empty.txt", "", ""},
               {2, "main.exe", "", "MAIN"}};
    // A tree entry is {parent, kind, name, content}: parent 0 is the installation folder and n is
    // the n-th entry, kind 0 makes a folder and kind 1 a file. So a.dll lands in bin and top.txt
    // in the root.
    p.tree = {{0, 0, "bin", ""}, {1, 1, "a.dll", "DLL"}, {0, 1, "top.txt", "TOP"}};
    start(p);
    // A stale record with an [old] section is laid down first; the check further down finds no
    // keys in it, so the record is written anew rather than merged.
    machine.writeFile("D:\\Apps\\Demo\\uninstall.ini", "[old]\r\nstale=1\r\n");
    install("D:\\Apps\\Demo");
    // The four stored files fill the first half in steps of 50/4 (12, 25, 37, 50, truncated), and
    // the three tree entries the second half in steps of 50/3 (66, 83, 100).
    EXPECT_EQ(progress(), (std::vector<int>{12, 25, 37, 50, 66, 83, 100}));
    // The label keeps the path of the last item copied, the tree's top.txt.
    EXPECT_EQ(text("FileNameLabel"), "D:\\Apps\\Demo\\top.txt");
    EXPECT_EQ(machine.readFile("D:\\Apps\\Demo\\empty.txt"), "");
    EXPECT_EQ(machine.readFile("D:\\Apps\\Demo\\bin\\a.dll"), "DLL");
    EXPECT_EQ(machine.readFile("D:\\Apps\\Demo\\top.txt"), "TOP");
    // The last kind-2 file is the main program.
    ASSERT_EQ(SetupDll().calls.size(), 1u);
    // reg gets the installation folder with its separator and the path of main.exe, the later of
    // the two kind-2 files.
    EXPECT_EQ(SetupDll().calls[0], "reg(Demo,D:\\Apps\\Demo\\,D:\\Apps\\Demo\\main.exe,0,0,0)");
    EXPECT_EQ(profileKeys("D:\\Apps\\Demo\\uninstall.ini", "old"), std::vector<std::string>{});
    std::vector<std::string> expected = {
        "D:\\Apps\\Demo\\a.txt",        "D:\\Apps\\Demo\\first.exe",     "D:\\Apps\\Demo\\empty.txt",
        "D:\\Apps\\Demo\\main.exe",     "D:\\Apps\\Demo\\bin\\a.dll",    "D:\\Apps\\Demo\\top.txt",
        "D:\\Apps\\Demo\\uninstall.exe", "D:\\Apps\\Demo\\uninstall.ini", "D:\\Apps\\Demo\\bin"};
    EXPECT_EQ(uninstallEntries("D:\\Apps\\Demo\\"), expected);
}

TEST_F(Copying, EmptyTreeEndsTheBarAtFifty) {
    start(simple());
    install("D:\\Apps\\Demo");
    // One stored file gives 50 at once; with no tree entries nothing moves the bar further.
    EXPECT_EQ(progress(), std::vector<int>{50});
}

TEST_F(Copying, OutsideFilesComeFromTheCurrentDirectory) {
    Package p = simple();
    // A fifth field of -1 marks a file taken from C:\Work rather than from the package. It
    // overwrites the older copy in the target, and after.txt still gets its own content.
    p.files = {{0, "tool.bin", "", "", -1}, {0, "after.txt", "", "X"}};
    machine.writeFile("C:\\Work\\tool.bin", "OUTSIDE");
    machine.writeFile("D:\\Apps\\Demo\\tool.bin", "old");
    start(p);
    install("D:\\Apps\\Demo");
    EXPECT_EQ(machine.readFile("D:\\Apps\\Demo\\tool.bin"), "OUTSIDE");
    EXPECT_EQ(machine.readFile("D:\\Apps\\Demo\\after.txt"), "X");
}

// With the outside file missing, the copy fails and the installer ends before registration.
TEST_F(Copying, MissingOutsideFileEndsTheInstaller) {
    Package p = simple();
    p.files = {{0, "tool.bin", "", "", -1}};
    start(p);
    install("D:\\Apps\\Demo");
    expectFatal("Copy“D:\\Apps\\Demo\\tool.bin”file failure!");
    EXPECT_FALSE(regCalled());
}

TEST_F(Copying, APackageThatCannotBeOpenedWhenTheCopyingBeginsEndsTheInstaller) {
    start(simple());
    // The package is locked only after the path page, so the start-up read succeeded and the
    // failure comes when the copying opens the package again.
    toPathPage();
    session->paste(Wizard, "PathEdit", "D:\\Apps\\Demo");
    next();
    machine.lock(PackagePath);  // another program holds it from now on
    next();
    expectFatal("Open data document failure!");
    EXPECT_FALSE(machine.fileExists("D:\\Apps\\Demo\\a.txt"));
    EXPECT_FALSE(regCalled());
}

TEST_F(Copying, FilesThatCannotBeCreatedOrWrittenEndTheInstaller) {
    struct Case {
        bool create;
        const char* message;
    } cases[] = {{true, "创建文件“D:\\Apps\\Demo\\a.txt”失败!"},
                 {false, "写出文件“D:\\Apps\\Demo\\a.txt”失败!"}};
    for (const Case& c : cases) {
        // Each case builds its own machine and session, so a failure hook set for one case never
        // reaches the other.
        headless::Machine m;
        m.arguments = {PackagePath};
        m.makeFolders("D:\\Apps");
        m.writeFile(PackagePath, simple().bytes());
        auto isA = [](const Text& path) { return path == "D:\\Apps\\Demo\\a.txt"; };
        (c.create ? m.failCreate : m.failWrite) = isA;
        headless::Session s(m);
        s.start(installer::InstallerMain);
        // Three Next clicks with no folder typed reach the copying into the default D:\Apps\Demo,
        // whose parent was made above.
        s.click(Wizard, "NextButton");
        s.click(Wizard, "NextButton");
        s.click(Wizard, "NextButton");
        ASSERT_NE(s.openBox(), nullptr);
        EXPECT_EQ(s.openBox()->text, c.message);
        s.answer(Answer::Ok);
        EXPECT_EQ(s.exitCode(), 1);
        // The failed copy leaves no uninstall record behind.
        EXPECT_FALSE(m.fileExists("D:\\Apps\\Demo\\uninstall.ini"));
    }
}

struct StopRequest : Copying {
    // Three one-byte files, so a stop before the second record leaves exactly 1.txt.
    Package three() {
        Package p = simple();
        p.files = {{0, "1.txt", "", "1"}, {0, "2.txt", "", "2"}, {0, "3.txt", "", "3"}};
        return p;
    }
    // Runs action when the copy loop lets events run before record n.
    void atRecord(int n, std::function<void()> action) {
        // The counter sits in a shared_ptr so each run of the copied lambda adds to the same
        // count, counting event pumps across the whole copy.
        auto count = std::make_shared<int>(0);
        session->onProcessEvents = [this, count, n, action] {
            lookTakesTime();
            if (++*count == n) action();
        };
    }
    // Fires the button's handler directly, from inside the copy loop's event pump.
    void pressCancel() { wizard().get<Button>("CancelButton").Clicked(); }
};

TEST_F(StopRequest, NoContinuesWithTheNextRecord) {
    start(three());
    atRecord(2, [this] { pressCancel(); });
    // The answer is queued before install, since the question comes up inside the copy loop.
    session->queueAnswer(Answer::No);
    install("D:\\Apps\\Demo");
    ASSERT_EQ(session->boxes().size(), 1u);
    // Exactly one question is asked; after No the loop goes on with 2.txt and 3.txt, and
    // registration still runs.
    EXPECT_EQ(session->boxes()[0].caption, "Inquire");
    EXPECT_EQ(machine.readFile("D:\\Apps\\Demo\\3.txt"), "3");
    EXPECT_EQ(page(), 6);
    EXPECT_TRUE(regCalled());
}

TEST_F(StopRequest, YesLeavesTheFilesAndMakesNoRecord) {
    start(three());
    atRecord(2, [this] { pressCancel(); });
    session->queueAnswer(Answer::Yes);
    install("D:\\Apps\\Demo");
    EXPECT_FALSE(session->running());
    // A confirmed stop ends with exit code 0, not the fatal 1. What was copied stays, and the
    // package file itself is removed.
    EXPECT_EQ(session->exitCode(), 0);
    EXPECT_EQ(machine.readFile("D:\\Apps\\Demo\\1.txt"), "1");
    EXPECT_FALSE(machine.fileExists("D:\\Apps\\Demo\\2.txt"));
    EXPECT_FALSE(machine.fileExists("D:\\Apps\\Demo\\uninstall.ini"));
    EXPECT_FALSE(regCalled());
    EXPECT_FALSE(machine.fileExists(PackagePath));  // closed first, then deleted
}

TEST_F(StopRequest, CloseBoxWhileCopyingStopsLikeAConfirmedStop) {
    start(three());
    atRecord(2, [this] { wizard().close(); });
    session->queueAnswer(Answer::Yes);
    install("D:\\Apps\\Demo");
    EXPECT_FALSE(session->running());
    // The close box asks the same question as Cancel, and its Yes stops the copy in the same way.
    EXPECT_EQ(session->boxes().size(), 1u);  // asked once, by the close box
    EXPECT_FALSE(machine.fileExists("D:\\Apps\\Demo\\2.txt"));
    EXPECT_FALSE(machine.fileExists("D:\\Apps\\Demo\\uninstall.ini"));
    EXPECT_FALSE(regCalled());
    EXPECT_FALSE(machine.fileExists(PackagePath));
}

TEST_F(StopRequest, CloseBoxAfterCancelStopsOnceAtTheFirstYes) {
    // Cancel, then the close box before the copy loop asked: the Yes given
    // to the close box ends the copying; nobody is asked twice.
    start(three());
    atRecord(2, [this] {
        pressCancel();
        wizard().close();
    });
    session->queueAnswer(Answer::Yes);
    install("D:\\Apps\\Demo");
    EXPECT_FALSE(session->running());
    EXPECT_EQ(session->boxes().size(), 1u);
    EXPECT_FALSE(machine.fileExists("D:\\Apps\\Demo\\2.txt"));
    EXPECT_FALSE(machine.fileExists("D:\\Apps\\Demo\\uninstall.ini"));
    EXPECT_FALSE(regCalled());
    EXPECT_FALSE(machine.fileExists(PackagePath));  // closed first, then deleted
}

TEST_F(StopRequest, CloseBoxAnsweredNoKeepsCopying) {
    start(three());
    // The close box answered No leaves the copy running through to the finish page.
    atRecord(2, [this] { wizard().close(); });
    session->queueAnswer(Answer::No);
    install("D:\\Apps\\Demo");
    EXPECT_EQ(page(), 6);
    EXPECT_EQ(machine.readFile("D:\\Apps\\Demo\\3.txt"), "3");
}

struct BrokenPackage : Copying {
    void installBytes(const std::string& bytes) {
        startBytes(bytes);
        install("D:\\Apps\\Demo");
    }
    // A package that was whole at start-up and is cut before the copying:
    // the payload walk meets the cut itself.
    void installCutAfterStart(const std::string& whole, size_t keep) {
        // Start-up reads the whole package; only the file on disk is cut, so the cut is met by the
        // payload walk and not by the start-up checks.
        startBytes(whole);
        machine.writeFile(PackagePath, whole.substr(0, keep));
        install("D:\\Apps\\Demo");
    }
};

TEST_F(BrokenPackage, DamagedPayloadIsRefusedBeforeAnyRecordIsMade) {
    Package p = simple();
    p.files = {{2, "main.exe", "", "0123456789"}};
    p.tree = {{0, 1, "t.txt", "TREE"}};
    std::string full = p.bytes();
    size_t descriptive = p.descriptive().size();
    // The stored-file section: its count, then kind and name length, the 8 bytes of main.exe, the
    // empty parameter's length, the content length and the 10 content bytes.
    size_t filesEnd = descriptive + 4 + 4 + 4 + 8 + 4 + 4 + 10;
    struct Case {
        const char* name;
        size_t keep;
    } cases[] = {
        {"no stored-file count", descriptive + 2},
        {"inside a file name", descriptive + 4 + 4 + 4 + 3},
        {"inside the content", filesEnd - 4},
        {"no tree count", filesEnd},
        {"inside a tree entry's data", full.size() - 2},
        {"inside a tree entry's name", filesEnd + 4 + 4 + 4 + 4 + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp is run again so that each case starts on a fresh fixture.
        SetUp();
        installCutAfterStart(full, c.keep);
        expectFatal("数据文件“C:\\Work\\setup.pkg”已损坏或不完整!");
        EXPECT_FALSE(regCalled());
        EXPECT_FALSE(machine.fileExists("D:\\Apps\\Demo\\uninstall.ini"));
        EXPECT_FALSE(machine.fileExists("D:\\Apps\\Demo\\t.txt"));
    }
}

TEST_F(BrokenPackage, MalformedValuesAreRefused) {
    struct Case {
        const char* name;
        std::vector<TreeEntry> tree;
        std::string rawFiles;  // replaces the stored-file section when set
    } cases[] = {
        {"parent is the entry itself", {{1, 0, "x", ""}}, ""},
        {"parent is a later entry", {{0, 0, "x", ""}, {3, 0, "y", ""}, {0, 0, "z", ""}}, ""},
        {"negative parent", {{-1, 0, "x", ""}}, ""},
        {"negative name length", {}, Int32(1) + Int32(0) + Int32(-5)},
        {"negative parameter length", {}, Int32(1) + Int32(0) + Counted("a") + Int32(-1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Package p = simple();
        p.files.clear();
        p.tree = c.tree;
        std::string bytes = p.bytes();
        // rawFiles stands in for the whole stored-file section; the Int32(0) after it is an empty
        // tree count.
        if (!c.rawFiles.empty()) bytes = p.descriptive() + c.rawFiles + Int32(0);
        installBytes(bytes);
        expectFatal("数据文件“C:\\Work\\setup.pkg”格式错误!");
        EXPECT_FALSE(regCalled());
    }
}

TEST_F(BrokenPackage, PathsLeavingTheInstallationFolderAreRefused) {
    struct Case {
        std::string fileName;  // a stored file, or
        std::string entryName;  // a tree entry
    } cases[] = {
        {"..\\evil.txt", ""}, {"sub\\..\\..\\evil.txt", ""}, {"C:\\evil.txt", ""},
        {"\\evil.txt", ""},   {"sub/../../evil.txt", ""},    {"", "..\\evil.txt"},
        {"", ".."},           {"", "bin\\evil.txt"},         {"", "C:evil.txt"},
    };
    for (const Case& c : cases) {
        std::string name = c.fileName.empty() ? c.entryName : c.fileName;
        SCOPED_TRACE(name);
        SetUp();
        Package p = simple();
        p.files.clear();
        if (!c.fileName.empty()) p.files = {{0, c.fileName, "", "EVIL"}};
        if (!c.entryName.empty()) p.tree = {{0, 1, c.entryName, "EVIL"}};
        installBytes(p.bytes());
        // The message quotes the name exactly as it is stored in the package.
        expectFatal("数据文件“C:\\Work\\setup.pkg”中的路径“" + name + "”不在安装目录内!");
        EXPECT_FALSE(machine.fileExists("D:\\Apps\\evil.txt"));
        EXPECT_FALSE(machine.fileExists("C:\\evil.txt"));
        EXPECT_FALSE(regCalled());
    }
}

// The payload is read ahead in blocks: contents shorter and longer than a
// block, starting anywhere in one, come out whole, and a package that ends
// inside a content still ends with the damaged-package message.
TEST_F(BrokenPackage, ContentsAroundTheReadBlockComeOutWhole) {
    auto bytes = [](size_t n, char seed) {
        std::string b(n, '\0');
        // The i/251 term breaks the 256-byte period of seed + 7i, so content read from the wrong
        // place by a multiple of 256 bytes still differs.
        for (size_t i = 0; i < n; ++i) b[i] = static_cast<char>(seed + i * 7 + i / 251);
        return b;
    };
    // The sizes sit around 65536 and its double, and the small and empty ones between them shift
    // where each following content begins.
    const size_t sizes[] = {1, 65535, 65536, 65537, 3, 200001, 0, 131072, 5};
    Package p = simple();
    p.files.clear();
    for (size_t i = 0; i < std::size(sizes); ++i)
        p.files.push_back({0, "s" + std::to_string(i), "", bytes(sizes[i], static_cast<char>(i))});
    p.tree = {{0, 0, "t", ""}, {1, 1, "big", bytes(70000, 'x')}, {1, 1, "small", "abc"}};
    start(p);
    install("D:\\Apps\\Demo");
    ASSERT_EQ(page(), 6);
    for (size_t i = 0; i < std::size(sizes); ++i)
        EXPECT_EQ(machine.readFile("D:\\Apps\\Demo\\s" + std::to_string(i)), bytes(sizes[i], static_cast<char>(i)))
            << sizes[i];
    EXPECT_EQ(machine.readFile("D:\\Apps\\Demo\\t\\big"), bytes(70000, 'x'));
    EXPECT_EQ(machine.readFile("D:\\Apps\\Demo\\t\\small"), "abc");

    SetUp();
    std::string whole = p.bytes();
    // Cutting 70000 bytes from the end lands inside big's content, because only the small entry,
    // far shorter than 70000 bytes, follows it.
    installCutAfterStart(whole, whole.size() - 70000);  // inside the tree's big file
    expectFatal("数据文件“C:\\Work\\setup.pkg”已损坏或不完整!");
}

}  // namespace

namespace {

// Windows makes no path past its limit (259 characters for a file, 247 for
// a folder). A package whose paths pass it in any folder is refused before
// anything is written; where the typed folder is what makes them too long,
// the path page says so and the user may choose a shorter one.
TEST_F(Copying, PathsWindowsCannotMakeAreRefusedBeforeAnythingIsWritten) {
    Package deep = simple();
    // Entry i + 1 has entry i as its parent, so the 3000 folders form one chain dd\dd\dd….
    for (int32_t i = 0; i < 3000; ++i) deep.tree.push_back({i, 0, "dd", ""});
    start(deep);
    install("D:\\Apps\\Deep");
    // "D:\Apps\Deep\" is 13 characters: the 79th folder, 236 characters
    // below it, is the first that does not fit.
    std::string first = "dd";
    for (int i = 1; i < 79; ++i) first += "\\dd";
    expectFatal("数据文件“C:\\Work\\setup.pkg”中的路径“" + first + "”过长，Windows无法创建!");
    // The refusal comes before the installation folder itself is made.
    EXPECT_FALSE(machine.folderExists("D:\\Apps\\Deep"));
}

TEST_F(Copying, AFolderThatLeavesNoRoomForThePackagesPathsIsRefusedOnThePathPage) {
    Package p = simple();
    // Below "C:\" the file's path is 3 + 4 + 240 = 247 characters. Below the 19-character folder
    // it is 19 + 1 + 4 + 240 = 264, past 259.
    const std::string name(240, 'n');  // fits below "C:\", not below a folder of 19 characters
    p.tree = {{0, 0, "sub", ""}, {1, 1, name, "x"}};
    start(p);
    toPathPage();
    const std::string longFolder = "D:\\Apps\\Long folder";
    session->paste(Wizard, "PathEdit", longFolder);
    next();
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->text, "The setup path“" + longFolder +
                               "”is too long，the files of the software can't setup to it。\r\n\r\nPlease input a shorter "
                               "catalog path。");
    session->answer(Answer::Ok);
    // The refusal goes back to the path page, page 3, and the long folder is never made.
    EXPECT_EQ(page(), 3);
    EXPECT_FALSE(machine.folderExists(longFolder));

    // The 13-character folder gives 13 + 1 + 4 + 240 = 258, which fits, so the install runs to the
    // finish page.
    session->paste(Wizard, "PathEdit", "D:\\Apps\\Short");
    next();
    next();
    EXPECT_EQ(box(), nullptr);
    EXPECT_EQ(page(), 6);
    EXPECT_EQ(machine.readFile("D:\\Apps\\Short\\sub\\" + name), "x");
}

}  // namespace
