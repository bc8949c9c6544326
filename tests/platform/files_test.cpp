// The sandbox disk behaves like a Windows disk for the programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "headless/session.h"

using namespace platform;

struct SandboxTest : ::testing::Test {
    headless::Machine machine;
    headless::Session session{machine};
    Files& files = session.services().files();
};

TEST_F(SandboxTest, PathsAreWindowsPathsWithDrivesAndCaseFolding) {
    machine.writeFile("D:\\Apps\\Tool.exe", "x");
    EXPECT_TRUE(files.exists("d:\\apps\\tool.EXE"));
    EXPECT_EQ(files.attributes("D:\\Apps"), AttributeDirectory);
    EXPECT_FALSE(files.attributes("D:\\Nothing"));
    machine.currentDirectory = "D:\\Apps";
    EXPECT_TRUE(files.exists("Tool.exe"));
    EXPECT_TRUE(files.exists("\\Apps\\Tool.exe"));
}

// The sandbox remembers the entries of the folders it looks in: every
// change, by the programs or on the host beside them, must show in the next
// lookup, in any case, and a name made again takes its new case.
TEST_F(SandboxTest, EntriesFollowEveryChangeInAnyCase) {
    auto names = [&](const Text& folder) {
        std::vector<Text> v = files.list(folder);
        std::sort(v.begin(), v.end());
        return v;
    };
    using Names = std::vector<Text>;
    ASSERT_TRUE(files.createFolder("C:\\Dest"));
    ASSERT_TRUE(files.create("C:\\Dest\\Read Me.TXT"));
    EXPECT_TRUE(files.exists("c:\\DEST\\read me.txt"));
    ASSERT_TRUE(files.create("C:\\dest\\READ ME.txt"));  // the same file
    EXPECT_EQ(names("C:\\Dest"), Names{"Read Me.TXT"});

    ASSERT_TRUE(files.deleteFile("C:\\DEST\\read me.txt"));
    EXPECT_FALSE(files.exists("C:\\Dest\\Read Me.TXT"));
    ASSERT_TRUE(files.create("C:\\Dest\\READ ME.TXT"));
    EXPECT_EQ(names("C:\\Dest"), Names{"READ ME.TXT"});

    ASSERT_TRUE(files.replaceFile("C:\\dest\\read me.txt", "C:\\Dest\\Moved.bin"));
    EXPECT_FALSE(files.exists("C:\\Dest\\READ ME.TXT"));
    ASSERT_TRUE(files.create("C:\\Dest\\read me.txt"));
    EXPECT_EQ(names("C:\\Dest"), (Names{"Moved.bin", "read me.txt"}));
    ASSERT_TRUE(files.deleteFile("C:\\Dest\\read me.txt"));
    ASSERT_TRUE(files.copyFile("c:\\dest\\MOVED.BIN", "C:\\Dest\\Copy.Bin", false));
    EXPECT_FALSE(files.copyFile("C:\\Dest\\Moved.bin", "C:\\DEST\\COPY.BIN", false));
    EXPECT_EQ(names("C:\\Dest"), (Names{"Copy.Bin", "Moved.bin"}));

    ASSERT_TRUE(files.createFolder("C:\\Dest\\Sub"));
    ASSERT_TRUE(files.create("C:\\DEST\\SUB\\a.txt"));
    ASSERT_TRUE(files.deleteFile("C:\\dest\\sub\\A.TXT"));
    ASSERT_TRUE(files.removeFolder("C:\\dest\\SUB"));
    EXPECT_FALSE(files.exists("C:\\Dest\\Sub"));
    ASSERT_TRUE(files.createFolder("C:\\Dest\\SUB"));
    ASSERT_TRUE(files.create("c:\\dest\\sub\\b.txt"));
    EXPECT_EQ(names("C:\\Dest"), (Names{"Copy.Bin", "Moved.bin", "SUB"}));
    EXPECT_EQ(names("C:\\DEST\\sub"), Names{"b.txt"});

    // Changed on the host by code that found the sandbox through it.
    std::filesystem::remove(machine.hostPath("C:\\Dest\\Moved.bin"));
    std::ofstream(machine.hostPath("C:\\Dest") + "/Planted.Txt") << "x";
    EXPECT_FALSE(files.exists("C:\\dest\\moved.bin"));
    EXPECT_TRUE(files.exists("C:\\dest\\PLANTED.TXT"));
    std::filesystem::create_directory(machine.root() + "/C/Dest/Host Folder");
    EXPECT_TRUE(files.create("C:\\DEST\\HOST FOLDER\\c.txt"));
    EXPECT_EQ(names("C:\\Dest"), (Names{"Copy.Bin", "Host Folder", "Planted.Txt", "SUB"}));
}

TEST_F(SandboxTest, SharingRulesOfOpenFiles) {
    machine.writeFile("C:\\a.bin", "12345");
    auto reader = files.openRead("C:\\a.bin");
    ASSERT_TRUE(reader);
    EXPECT_FALSE(files.create("C:\\a.bin"));  // a reader denies writers
    EXPECT_TRUE(files.openRead("C:\\a.bin"));  // but not other readers
    reader.reset();
    auto writer = files.create("C:\\a.bin");
    ASSERT_TRUE(writer);
    OpenResult why;
    EXPECT_FALSE(files.openRead("C:\\a.bin", &why));
    EXPECT_EQ(why, OpenResult::CannotOpen);
    EXPECT_FALSE(files.openRead("C:\\missing.bin", &why));
    EXPECT_EQ(why, OpenResult::NotFound);
}

TEST_F(SandboxTest, CreateNeedsTheFolderAndFoldersAreOneLevel) {
    EXPECT_FALSE(files.create("C:\\No\\file.txt"));
    EXPECT_FALSE(files.createFolder("C:\\No\\Deeper"));
    EXPECT_TRUE(files.createFolder("C:\\No"));
    EXPECT_FALSE(files.createFolder("C:\\No"));
    EXPECT_TRUE(files.create("C:\\No\\file.txt"));
}

TEST_F(SandboxTest, ProfileStringsAddSectionsAtTheEnd) {
    Registry& reg = session.services().registry();
    machine.makeFolders("C:\\P");
    reg.writeProfileString("C:\\P\\u.ini", "uninstall", "1", "C:\\P\\a.txt");
    reg.writeProfileString("C:\\P\\u.ini", "Info", "title", "App");
    reg.writeProfileString("C:\\P\\u.ini", "uninstall", "2", "C:\\P");
    EXPECT_EQ(*machine.readFile("C:\\P\\u.ini"),
              "[uninstall]\r\n1=C:\\P\\a.txt\r\n2=C:\\P\r\n[Info]\r\ntitle=App\r\n");
    EXPECT_EQ(reg.profileKeys("C:\\P\\u.ini", "UNINSTALL"), (std::vector<Text>{"1", "2"}));
    EXPECT_EQ(reg.readProfileString("C:\\P\\u.ini", "info", "TITLE"), "App");
}

// The first lines of a file up to its first line over the bound, whatever
// the file holds after them; only what those lines need is read.
TEST_F(SandboxTest, FirstLinesUpToALineOverTheBoundAndTheRestIsNotRead) {
    const std::string wide = "\xD6\xD0";  // one double-byte character
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<Text> lines;
    } cases[] = {
        {"CR LF, LF and an unended last line", "a\r\nb\nc", {"a", "b", "c"}},
        {"an empty line and a last line end", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"only the first three lines", "1\n2\n3\n4\n5\n", {"1", "2", "3"}},
        {"a long line ends the reading", "first\n" + std::string(10, 'x') + "\r\nshort\n", {"first"}},
        {"a line of the bound keeps its CR LF off", "12345678\r\nnext\n", {"12345678", "next"}},
        {"a line of the bound at the end", "12345678", {"12345678"}},
        {"one byte over at the end", "123456789", {}},
        {"a CR inside a line counts", "1234567\r8\n", {}},
        {"double-byte characters count their bytes", "123456" + wide + "\n1234567" + wide + "\n", {"123456" + wide}},
        {"nothing at all", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machine.writeFile("C:\\lines.txt", c.bytes);
        EXPECT_EQ(ReadFirstLines(files, "C:\\lines.txt", 3, 8), c.lines);
    }
    EXPECT_EQ(ReadFirstLines(files, "C:\\missing.txt", 3, 8), std::nullopt);

    // A huge line in the middle: nothing of it past the bound is read.
    std::string huge = "first\r\n" + std::string(32 << 20, 'y') + "\r\nlast\r\n";
    machine.writeFile("C:\\huge.txt", huge);
    uint64_t before = machine.bytesRead;
    EXPECT_EQ(ReadFirstLines(files, "C:\\huge.txt", 3, 8), (std::vector<Text>{"first"}));
    EXPECT_LT(machine.bytesRead - before, uint64_t(1) << 16) << "nothing after the first bytes of the long line is read";
}

// Many values at once leave the file that writing them one at a time
// leaves, on a file of any shape.
TEST_F(SandboxTest, ProfileValuesAtOnceAsOneAtATime) {
    Registry& reg = session.services().registry();
    const std::vector<ProfileValue> values = {
        {"uninstall", "1", "C:\\P\\a.txt"}, {"Info", "title", "称重"},   {"UNINSTALL", "2", "C:\\P"},
        {"Sec", "KEY", "replaced"},         {"sec", "new", "added"},     {"Other", "plain", "now"},
        {"Sec", "key", "again"},            {"Sec", " spaced ", " v "},  {"broken", "k", "v"},
        {"", "k", "nameless"},              {"uninstall", "1", "C:\\P\\b.txt"},
        // Lines that read back otherwise: a key that reads as a section, a
        // line break in a key and in a value.
        {"Sec", "[k]", "3"},                {"Sec", "k\r\nx", "4"},    {"Sec", "after", "5"},
        {"Other", "v", "a\nb=c"},          {"Other", "b", "d"}};
    const std::optional<std::string> shapes[] = {
        std::nullopt,
        std::string(),
        std::string("top=1\r\n\r\n[Sec]\r\n key = old\r\n\r\n  \r\n[Other]\nplain\n[broken\n[Sec]\r\nkey=2"),
        std::string("[uninstall]\r\n1=x\r\n\r\n[Info]\r\n"),
    };
    machine.makeFolders("C:\\P");
    for (const auto& before : shapes) {
        SCOPED_TRACE(before.value_or("<no file>"));
        if (before) {
            machine.writeFile("C:\\P\\one.ini", *before);
            machine.writeFile("C:\\P\\all.ini", *before);
        }
        for (const ProfileValue& v : values) EXPECT_TRUE(reg.writeProfileString("C:\\P\\one.ini", v.section, v.key, v.value));
        EXPECT_TRUE(reg.writeProfileStrings("C:\\P\\all.ini", values));
        EXPECT_EQ(machine.readFile("C:\\P\\all.ini"), machine.readFile("C:\\P\\one.ini"));
        files.deleteFile("C:\\P\\one.ini");
        files.deleteFile("C:\\P\\all.ini");
    }
    EXPECT_FALSE(reg.writeProfileStrings("C:\\Missing\\a.ini", values));
}
