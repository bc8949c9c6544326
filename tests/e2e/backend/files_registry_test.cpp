// The Windows backend's files, registry, profile files and shell objects,
// on a real Windows API (under Wine in the e2e run).
#include <gtest/gtest.h>

#include "backend_fixture.h"

using namespace platform;

namespace {

TEST_F(Backend, FilesShareAsTheSuiteNeeds) {
    Files& f = s->files();
    Text dir = Scratch("sharing");
    Text path = dir + "\\称重.txt";
    {
        auto w = f.create(path);
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->write("abc", 3));
        // A file being created is shared with nobody.
        OpenResult r = OpenResult::Ok;
        EXPECT_FALSE(f.openRead(path, &r));
        EXPECT_EQ(r, OpenResult::CannotOpen);
        // A second create while the writer w is still open fails too, so a file being written
        // refuses other writers as well as readers.
        EXPECT_FALSE(f.create(path));
    }
    {
        // The writer's block has closed, which releases w, so the file can be opened again and
        // holds the three bytes written.
        auto a = f.openRead(path);
        ASSERT_TRUE(a);
        // Readers share with readers and deny writers.
        EXPECT_TRUE(f.openRead(path));
        EXPECT_FALSE(f.create(path));
        char buf[8] = {};
        // buf holds 8 bytes but the file holds 3, so read returns the count actually read, 3, not
        // the buffer's size.
        EXPECT_EQ(a->read(buf, sizeof buf), 3u);
        EXPECT_EQ(std::string(buf, 3), "abc");
        EXPECT_EQ(a->size(), 3);
        // After the read the position is 3; seek(1) then gives 1, not 4, so seek sets an offset
        // from the start rather than from the current position.
        EXPECT_TRUE(a->seek(1));
        EXPECT_EQ(a->position(), 1);
    }
    OpenResult r = OpenResult::Ok;
    // A missing file reports NotFound, apart from the CannotOpen of a file held by another handle,
    // so a caller can tell the two cases apart.
    EXPECT_FALSE(f.openRead(dir + "\\缺少.txt", &r));
    EXPECT_EQ(r, OpenResult::NotFound);
}

TEST_F(Backend, CreatingOverAFileReplacesItWhole) {
    // A new file is made new; one that is there (a reinstallation) is
    // opened and cut, so a shorter content leaves nothing of the old one.
    Files& f = s->files();
    Text path = Scratch("overwrite") + "\\称重.bin";
    // This WriteFile takes the backend's Files and is the fixture's helper, not the five-argument
    // Win32 call.
    ASSERT_TRUE(WriteFile(f, path, "the first, longer content"));
    {
        auto w = f.create(path);
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->write("ab", 2));
    }
    // Writing "ab" over "the first, longer content" in place would leave "abe first, longer
    // content"; reading exactly "ab" shows the old file was cut to nothing first.
    EXPECT_EQ(ReadWholeFile(f, path), "ab");
    {
        auto w = f.create(path);
        ASSERT_TRUE(w);
    }
    // A create with no write leaves a file of zero length.
    EXPECT_EQ(ReadWholeFile(f, path), "");
    // Held by a reader, it is not taken.
    auto reader = f.openRead(path);
    ASSERT_TRUE(reader);
    EXPECT_FALSE(f.create(path));
}

TEST_F(Backend, FoldersCopiesAndReplacing) {
    Files& f = s->files();
    Text dir = Scratch("folders");
    EXPECT_FALSE(f.createFolder(dir + "\\甲\\乙"));  // one level at a time
    EXPECT_TRUE(f.createFolder(dir + "\\甲"));
    EXPECT_TRUE(f.findDirectory(dir + "\\甲"));
    ASSERT_TRUE(WriteFile(f, dir + "\\甲\\一.txt", "1"));
    ASSERT_TRUE(WriteFile(f, dir + "\\二.txt", "2"));
    EXPECT_FALSE(f.removeFolder(dir + "\\甲"));  // not empty
    // With false as the last argument, copyFile refuses an existing target; with true on the next
    // line, it replaces it, and the target then reads "2".
    EXPECT_FALSE(f.copyFile(dir + "\\二.txt", dir + "\\甲\\一.txt", false));
    EXPECT_TRUE(f.copyFile(dir + "\\二.txt", dir + "\\甲\\一.txt", true));
    EXPECT_EQ(ReadWholeFile(f, dir + "\\甲\\一.txt"), "2");
    // list gives bare names without the folder's path, and only the one file, since the overwrite
    // made no second entry.
    EXPECT_EQ(f.list(dir + "\\甲"), std::vector<Text>{"一.txt"});
    ASSERT_TRUE(WriteFile(f, dir + "\\新.txt", "new"));
    // replaceFile moves its first path onto its second: the source is gone afterwards and the
    // target holds the source's content.
    EXPECT_TRUE(f.replaceFile(dir + "\\新.txt", dir + "\\二.txt"));
    EXPECT_FALSE(f.exists(dir + "\\新.txt"));
    EXPECT_EQ(ReadWholeFile(f, dir + "\\二.txt"), "new");
    auto attrs = f.attributes(dir + "\\甲");
    ASSERT_TRUE(attrs);
    // The directory bit is tested with a mask rather than compared for equality, so other
    // attribute bits may be set alongside it.
    EXPECT_TRUE(*attrs & AttributeDirectory);
    EXPECT_TRUE(f.deleteFile(dir + "\\甲\\一.txt"));
    // The folder that could not be removed while it held a file goes once its last file is
    // deleted.
    EXPECT_TRUE(f.removeFolder(dir + "\\甲"));
    EXPECT_FALSE(f.exists(dir + "\\甲"));
}

// The file of a running program: it cannot be deleted, but it can be moved
// within its drive (so that its folder can go), and deleted when the system
// next starts.
TEST_F(Backend, RunningProgramFileMovesButIsNotDeleted) {
    Files& f = s->files();
    Text self = f.runDirectory() + "\\backend_tests.exe";
    Text copy = Scratch("moving") + "\\running.exe";
    EXPECT_FALSE(f.deleteFile(self));
    ASSERT_TRUE(f.replaceFile(self, copy));
    EXPECT_FALSE(f.exists(self));
    // Moving the program back matters: later tests and the child runs look for backend_tests.exe
    // in runDirectory.
    EXPECT_TRUE(f.replaceFile(copy, self));
    EXPECT_TRUE(f.exists(self));
    // After the move back, copy's path is free again, so a small file is written there to be
    // scheduled.
    ASSERT_TRUE(WriteFile(f, copy, "x"));
    EXPECT_TRUE(f.deleteAtRestart(copy));
    EXPECT_TRUE(f.exists(copy)) << "only at the next start";
}

TEST_F(Backend, RunAndCurrentDirectories) {
    Files& f = s->files();
    Text run = f.runDirectory();
    EXPECT_FALSE(run.empty());
    // runDirectory has no trailing backslash, so callers append "\\name", as the next line does.
    EXPECT_FALSE(EndsWithCharacter(run, '\\'));
    EXPECT_TRUE(f.exists(run + "\\backend_tests.exe"));
    Text dir = Scratch("current");
    Text before = f.currentDirectory();
    EXPECT_TRUE(f.setCurrentDirectory(dir));
    // Only ASCII letter case is folded, because the system may give back the path's letters in
    // another case than Scratch did.
    EXPECT_EQ(LowerAscii(f.currentDirectory()), LowerAscii(dir));
    EXPECT_FALSE(f.setCurrentDirectory(dir + "\\没有"));
    // The current directory belongs to the whole process, so it is set back for the tests that run
    // after this one.
    EXPECT_TRUE(f.setCurrentDirectory(before));
}

TEST_F(Backend, RegistryValuesAndKeys) {
    Registry& r = s->registry();
    const Text key = "Software\\BoardSuiteTest\\称重";
    EXPECT_TRUE(r.writeString(Hive::CurrentUser, key, "路径", "C:\\测试"));
    EXPECT_EQ(r.readString(Hive::CurrentUser, key, "路径"), "C:\\测试");
    EXPECT_TRUE(r.writeDword(Hive::CurrentUser, key, "Count", 7));
    // Count was stored as a DWORD; readString answers nullopt for a value of another type instead
    // of turning 7 into "7".
    EXPECT_EQ(r.readString(Hive::CurrentUser, key, "Count"), std::nullopt);  // not a text
    EXPECT_EQ(r.readString(Hive::CurrentUser, key, "缺少"), std::nullopt);
    EXPECT_TRUE(r.writeString(Hive::LocalMachine, key + "\\Sub", "Name", "值"));
    EXPECT_EQ(r.readString(Hive::LocalMachine, key + "\\Sub", "Name"), "值");
    // deleteKey removes the whole tree: Software\BoardSuiteTest goes together with 称重\Sub under
    // it, so the next read finds nothing.
    EXPECT_TRUE(r.deleteKey(Hive::LocalMachine, "Software\\BoardSuiteTest"));
    EXPECT_EQ(r.readString(Hive::LocalMachine, key + "\\Sub", "Name"), std::nullopt);
    EXPECT_TRUE(r.deleteKey(Hive::CurrentUser, "Software\\BoardSuiteTest"));
    // Deleting a key that is already gone returns false.
    EXPECT_FALSE(r.deleteKey(Hive::CurrentUser, "Software\\BoardSuiteTest"));
}

TEST_F(Backend, ProfileStrings) {
    Registry& r = s->registry();
    Text file = Scratch("配置") + "\\uninstall.ini";
    EXPECT_TRUE(r.writeProfileString(file, "安装", "目录", "C:\\程序"));
    EXPECT_TRUE(r.writeProfileString(file, "安装", "Empty", ""));
    EXPECT_TRUE(r.writeProfileString(file, "Files", "1", "a.exe"));
    EXPECT_TRUE(r.writeProfileString(file, "安装", "Count", "3"));
    EXPECT_EQ(r.readProfileString(file, "安装", "目录"), "C:\\程序");
    // An empty value reads as "", while a missing key or section reads as nullopt, so the two
    // cases are told apart.
    EXPECT_EQ(r.readProfileString(file, "安装", "Empty"), "");
    EXPECT_EQ(r.readProfileString(file, "安装", "缺少"), std::nullopt);
    EXPECT_EQ(r.readProfileString(file, "缺少", "目录"), std::nullopt);
    // Keys come back in file order, not sorted: Count was written last and comes last.
    EXPECT_EQ(r.profileKeys(file, "安装"), (std::vector<Text>{"目录", "Empty", "Count"}));
    using Lines = std::vector<std::pair<Text, Text>>;
    EXPECT_EQ(r.profileSection(file, "安装"), (Lines{{"目录", "C:\\程序"}, {"Empty", ""}, {"Count", "3"}}));
    // A missing section yields an empty list rather than a failure.
    EXPECT_EQ(r.profileSection(file, "缺少"), Lines{});
    // A long section, all of it.
    Text big = Scratch("profile") + "\\big.ini";
    // 3000 lines of roughly 30 bytes each make a section of about 90 KB; profileSection must
    // return it whole.
    for (int i = 1; i <= 3000; ++i)
        ASSERT_TRUE(r.writeProfileString(big, "uninstall", std::to_string(i), "C:\\Program Files\\称重\\f" + std::to_string(i)));
    Lines lines = r.profileSection(big, "uninstall");
    ASSERT_EQ(lines.size(), 3000u);
    // Checking the last entry shows the long section was neither cut short nor reordered.
    EXPECT_EQ(lines[2999], (std::pair<Text, Text>{"3000", "C:\\Program Files\\称重\\f3000"}));
    // The file is GBK text whatever the system's code page; a new section
    // goes at the end, a new key at the end of its section.
    EXPECT_EQ(ReadWholeFile(s->files(), file),
              "[安装]\r\n目录=C:\\程序\r\nEmpty=\r\nCount=3\r\n[Files]\r\n1=a.exe\r\n");
    // Rewriting an existing key changes its value in place; the bytes that follow show every other
    // line and section kept its order.
    EXPECT_TRUE(r.writeProfileString(file, "安装", "目录", "D:\\新"));
    EXPECT_EQ(r.readProfileString(file, "安装", "目录"), "D:\\新");
    EXPECT_EQ(ReadWholeFile(s->files(), file),
              "[安装]\r\n目录=D:\\新\r\nEmpty=\r\nCount=3\r\n[Files]\r\n1=a.exe\r\n");
}

// Many values in one pass leave the file that writing them one at a time
// leaves: the same bytes and the same answer, on files the suite writes and
// on files it does not.
TEST_F(Backend, ProfileValuesInOnePassAsOneAtATime) {
    using V = std::vector<ProfileValue>;
    const V record = {{"ocx", "2", "Gauge"},          {"uninstall", "1", "C:\\程序\\a.lnk"},
                      {"Info", "title", "称重 Demo"}, {"uninstall", "2", "C:\\程序\\a.exe"},
                      {"uninstall", "3", ""},          {"unreg", "1", "SOFTWARE\\x\\称重 Demo"}};
    // Values that read back as themselves, on files of every shape.
    const V tricky = {{"Sec", "KEY", "replaced"},  {"sec", "new", "added to the first [Sec]"},
                      {"  Sec", "  spaced", "  v"}, {"Sec", "same", "same"},
                      {"Other", "plain", "now"},    {"新", "键", "值"},
                      {"Other", "a]b", "[c]"},      {"Sec", "key", "again"}};
    // Values that do not.
    const V irregular = {{" Sec ", "key", "1"}, {"", "top", "nameless"}, {"Other", "=x", "eq"},
                         {"new ", "k", "1"},    {"new", "k", "2 "},      {"Sec", "[k]", "3"},
                         {"Sec", "k\r\nx", "4"}};
    // Holds a key before any section, a comment, blank lines, a padded "[ Sec ]", padded key and
    // value, bare CR line ends, an empty key name, an unclosed "[broken", a tab-indented second
    // [Sec] and a control byte as the last value.
    const std::string handMade =
        "top=before\r\n;comment\r\n\r\n[ Sec ]\r\n  key =  old  \r\nsame=same\r\n\r\n\r\n"
        "[Other]\rplain\r=one\r\n=two\r\n[broken\r\n\t[Sec]\r\nkey=second\r\nlast=\x1a\r\n";
    struct Case {
        const char* name;
        std::optional<std::string> before;  // nullopt: no file
        V values;
    } cases[] = {
        {"new record", std::nullopt, record},
        {"record after setup.dll", std::string("[ocx]\r\n2=Gauge\r\n[reg]\r\n1=C:\\a.lnk\r\n"), record},
        {"empty file", std::string(), record},
        {"blank lines only", std::string("\r\n  \r\n"), record},
        {"written by hand", handMade, tricky},
        {"LF and CR line ends", std::string("[Sec]\nkey=1\n\n[Other]\rplain=2\r"), tricky},
        {"UTF-8 mark", "\xEF\xBB\xBF[Sec]\r\nkey=1\r\n", tricky},
        {"UTF-16 mark", std::string("\xFF\xFE[\0S\0e\0c\0]\0\r\0\n\0", 18), tricky},
        {"irregular values, new file", std::nullopt, irregular},
        {"irregular values on a hand-made file", handMade, irregular},
        {"nothing to write", handMade, {}},
    };
    Text dir = Scratch("profile-pass");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own pair of files, numbered by n, so no case starts from another
        // case's output.
        Text one = dir + "\\one" + std::to_string(n) + ".ini", all = dir + "\\all" + std::to_string(n) + ".ini";
        ++n;
        // Without a before text neither file is written, so both writes start with no file at all.
        if (c.before) {
            ASSERT_TRUE(WriteFile(s->files(), one, *c.before));
            ASSERT_TRUE(WriteFile(s->files(), all, *c.before));
        }
        bool oneOk = true;
        for (const ProfileValue& v : c.values)
            oneOk = s->registry().writeProfileString(one, v.section, v.key, v.value) && oneOk;
        bool allOk = s->registry().writeProfileStrings(all, c.values);
        EXPECT_EQ(allOk, oneOk);
        EXPECT_EQ(ReadWholeFile(s->files(), all), ReadWholeFile(s->files(), one));
    }
    // A folder that is not there: neither writes anything.
    EXPECT_FALSE(s->registry().writeProfileStrings(dir + "\\missing\\a.ini", record));
    EXPECT_FALSE(s->registry().writeProfileString(dir + "\\missing\\a.ini", "a", "b", "c"));
    // Neither write creates the missing folder: a profile file is only made inside a folder that
    // already exists.
    EXPECT_FALSE(s->files().exists(dir + "\\missing"));
}

TEST_F(Backend, ShortcutThroughScriptShell) {
    Shell& sh = s->shell();
    // The run expects Windows in C:\windows; the case is folded because the system may report the
    // letters in either case.
    EXPECT_EQ(LowerAscii(sh.windowsDirectory()), "c:\\windows");
    EXPECT_FALSE(sh.desktopFolder().empty());
    auto shell = sh.createObject("WScript.Shell");
    ASSERT_TRUE(shell);
    Text link = Scratch("links") + "\\称重工具.lnk";
    // CreateShortcut returns an object, so callForObject is used and the link path is passed as a
    // Variant.
    auto shortcut = shell->callForObject("CreateShortcut", {Variant::Of(link)});
    ASSERT_TRUE(shortcut);
    EXPECT_TRUE(shortcut->setProperty("TargetPath", Variant::Of(Text("C:\\windows\\notepad.exe"))));
    EXPECT_TRUE(shortcut->call("Save", {}));
    EXPECT_TRUE(s->files().exists(link));
    EXPECT_FALSE(shell->call("NoSuchMethod", {}));
    // An unknown method or ProgID reports failure through the return value: false from call, empty
    // from createObject.
    EXPECT_FALSE(sh.createObject("No.Such.Object"));
}

TEST_F(Backend, LibrariesByFullPath) {
    Text system = s->shell().windowsDirectory() + "\\system32\\kernel32.dll";
    auto lib = s->libraries().load(system);
    ASSERT_TRUE(lib);
    // symbol answers nullptr for a missing export while the library stays loaded, and a missing
    // file makes load itself fail.
    EXPECT_NE(lib->symbol("GetTickCount"), nullptr);
    EXPECT_EQ(lib->symbol("NoSuchExport"), nullptr);
    EXPECT_FALSE(s->libraries().load(Scratch("libs") + "\\missing.dll"));
}

}  // namespace
