// Removing the record's paths: what goes now, what goes after the
// uninstaller has ended, and what stays.
#include <gtest/gtest.h>

#include "headless/session.h"
#include "removal.h"
#include "record_reading.h"

using platform::Text;
using uninstall::Removal;
using uninstall::RemovePaths;

namespace {

// Each test gets a fresh headless machine with a session over it. files() hands the session's file
// service to RemovePaths and the other calls. own lists the uninstaller's two files, which are
// scheduled for the last step rather than deleted at once.
class RemovalTest : public ::testing::Test {
protected:
    headless::Machine m;
    headless::Session session{m};
    platform::Files& files() { return session.services().files(); }
    const std::vector<Text> own = {"C:\\A\\B\\uninstall.exe", "C:\\A\\B\\uninstall.ini"};
};

TEST_F(RemovalTest, FoldersHoldingOnlyTheUninstallersFilesGoAfterIt) {
    m.writeFile("C:\\A\\B\\uninstall.exe", "MZ");
    m.writeFile("C:\\A\\B\\uninstall.ini", "[x]");
    m.writeFile("C:\\A\\B\\app.exe", "MZ");
    // The paths go in the order given. app.exe is deleted at once. The own files are scheduled
    // with the spelling the record gives, since the mixed-case UNINSTALL.EXE still matches own. B
    // and then A, holding nothing but scheduled files, are scheduled after them.
    Removal r = RemovePaths(files(), {"C:\\A\\B\\app.exe", "c:\\a\\b\\UNINSTALL.EXE", "C:\\A\\B\\uninstall.ini",
                                      "C:\\A\\B", "C:\\A"},
                            own);
    EXPECT_FALSE(m.fileExists("C:\\A\\B\\app.exe"));
    EXPECT_EQ(r.scheduledFiles, (std::vector<Text>{"c:\\a\\b\\UNINSTALL.EXE", "C:\\A\\B\\uninstall.ini"}));
    EXPECT_EQ(r.scheduledFolders, (std::vector<Text>{"C:\\A\\B", "C:\\A"}));
    EXPECT_TRUE(r.notRemoved.empty());

    // The last step, while the uninstaller runs from that folder: its own
    // file is moved out of the way and everything else goes at once.
    m.runDirectory = "C:\\A\\B";
    m.programFile = "uninstall.exe";
    m.makeFolders("C:\\WINDOWS\\Temp");
    uninstall::LastStep left = uninstall::RemoveScheduled(files(), r, "C:\\WINDOWS\\Temp\\u.tmp");
    EXPECT_EQ(left.files, std::vector<Text>{"C:\\WINDOWS\\Temp\\u.tmp"});
    EXPECT_TRUE(left.folders.empty());
    EXPECT_FALSE(m.folderExists("C:\\A"));
    EXPECT_EQ(m.readFile("C:\\WINDOWS\\Temp\\u.tmp"), "MZ");
    EXPECT_EQ(m.deleteAtRestart, std::vector<Text>{"C:\\WINDOWS\\Temp\\u.tmp"});
    // For each path left, the command runs the Windows folder's system32 cmd.exe and tries up to
    // 30 times to delete it, waiting about a second with ping after each failed try.
    EXPECT_EQ(uninstall::CleanupCommand(left, "C:\\WINDOWS"),
              "\"C:\\WINDOWS\\system32\\cmd.exe\" /s /c \"(for /l %i in (1,1,30) do (del /f /q \"C:\\WINDOWS\\Temp\\u.tmp\" "
              "2>nul & if exist \"C:\\WINDOWS\\Temp\\u.tmp\" ping -n 2 127.0.0.1 >nul))\"");
}

TEST_F(RemovalTest, TheInstallationFolderGoesWithTheUninstallerThoughTheRecordDoesNotNameIt) {
    // A second installation over an interrupted one found the folder there.
    m.writeFile("C:\\A\\B\\uninstall.exe", "MZ");
    m.writeFile("C:\\A\\B\\uninstall.ini", "[x]");
    m.writeFile("C:\\A\\B\\app.exe", "MZ");
    // The last argument names the installation folder. It is scheduled ahead of C:\A, which the
    // record names, once only the own files are left in it.
    Removal r = RemovePaths(files(), {"C:\\A\\B\\app.exe", "C:\\A\\B\\uninstall.exe", "C:\\A\\B\\uninstall.ini", "C:\\A"},
                            own, "C:\\A\\B");
    EXPECT_EQ(r.scheduledFolders, (std::vector<Text>{"C:\\A\\B", "C:\\A"}));
    EXPECT_TRUE(r.notRemoved.empty());

    // With more in it, it stays, and it is not reported: its contents are.
    m.writeFile("C:\\A\\B\\app.exe", "MZ");
    m.writeFile("C:\\A\\B\\data\\user.txt", "mine");
    m.makeFolders("C:\\A\\B\\empty");
    // Leftovers then lists what remains under the installation folder, empty folders included,
    // leaving out the own files.
    r = RemovePaths(files(), {"C:\\A\\B\\uninstall.exe", "C:\\A\\B\\uninstall.ini"}, own, "C:\\A\\B");
    EXPECT_TRUE(r.scheduledFolders.empty());
    EXPECT_TRUE(r.notRemoved.empty());
    EXPECT_EQ(uninstall::Leftovers(files(), "C:\\A\\B", r, own),
              (std::vector<Text>{"C:\\A\\B\\app.exe", "C:\\A\\B\\data\\user.txt", "C:\\A\\B\\empty"}));
}

TEST_F(RemovalTest, LeftoversInsideAFolderAlreadyReportedAreNotListedAgain) {
    m.writeFile("C:\\A\\B\\uninstall.exe", "MZ");
    m.writeFile("C:\\A\\B\\docs\\user.txt", "mine");
    m.writeFile("C:\\A\\B\\notes.txt", "mine");
    // docs holds a user's file, so it stays and is reported, and Leftovers skips anything under a
    // reported folder.
    Removal r = RemovePaths(files(), {"C:\\A\\B\\uninstall.exe", "C:\\A\\B\\docs"}, own, "C:\\A\\B");
    EXPECT_EQ(r.notRemoved, std::vector<Text>{"C:\\A\\B\\docs"});
    EXPECT_EQ(uninstall::Leftovers(files(), "C:\\A\\B", r, own), std::vector<Text>{"C:\\A\\B\\notes.txt"});
}

TEST_F(RemovalTest, AnOuterFolderWithOtherContentStays) {
    m.writeFile("C:\\A\\B\\uninstall.exe", "MZ");
    m.writeFile("C:\\A\\other.txt", "mine");
    // uninstall.ini is absent, so it is not scheduled. C:\A keeps other.txt, so it is the one
    // folder reported.
    Removal r = RemovePaths(files(), {"C:\\A\\B\\uninstall.exe", "C:\\A\\B\\uninstall.ini", "C:\\A\\B", "C:\\A"}, own);
    EXPECT_EQ(r.scheduledFiles, (std::vector<Text>{"C:\\A\\B\\uninstall.exe"})) << "a missing own file is not scheduled";
    EXPECT_EQ(r.scheduledFolders, (std::vector<Text>{"C:\\A\\B"}));
    EXPECT_EQ(r.notRemoved, (std::vector<Text>{"C:\\A"}));
}

TEST_F(RemovalTest, PathsAlreadyGoneAreNoFailureAndRepeatedPathsAreReportedOnce) {
    m.writeFile("C:\\M\\Demo\\user.lnk", "lnk");
    m.writeFile("C:\\M\\Demo\\a.lnk", "lnk");
    // never.lnk is already gone and counts as removed. C:\M\Demo still holds user.lnk after a.lnk
    // goes, and though named twice it is reported once.
    Removal r = RemovePaths(files(), {"C:\\M\\Demo\\never.lnk", "C:\\M\\Demo", "C:\\M\\Demo\\a.lnk", "C:\\M\\Demo"}, own);
    EXPECT_FALSE(m.fileExists("C:\\M\\Demo\\a.lnk"));
    EXPECT_EQ(r.notRemoved, (std::vector<Text>{"C:\\M\\Demo"}));
    EXPECT_TRUE(r.scheduledFiles.empty());
    // With nothing scheduled and an empty temporary path, nothing is left for the last step, so
    // CleanupCommand yields an empty command.
    EXPECT_EQ(uninstall::CleanupCommand(uninstall::RemoveScheduled(files(), r, ""), "C:\\WINDOWS"), "");
}

TEST(UninstallRecordKeys, OnlyAProductsEntryUnderTheUninstallKeyIsFollowed) {
    const std::pair<const char*, bool> cases[] = {
        {"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo", true},
        {"software\\microsoft\\windows\\currentversion\\uninstall\\称重 Demo", true},
        {"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\", false},
        {"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\  ", false},
        {"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo\\..", false},
        {"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", false},
        {"SOFTWARE", false},
    };
    // Only a named child of the Uninstall key counts, and letter case does not matter. A non-ASCII
    // name is accepted. An empty or blank name, a ".." step, another key or a bare top-level path
    // are refused.
    for (auto [key, ok] : cases) EXPECT_EQ(uninstall::IsProductUninstallKey(key), ok) << key;
}

}  // namespace
