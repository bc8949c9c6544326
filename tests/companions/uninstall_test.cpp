// uninstall.exe against the sandbox: a product installed with menu
// entries, a component, a folder tree and the system's uninstall entry.
#include <filesystem>

#include <gtest/gtest.h>

#include "headless/session.h"
#include "uninstall_main.h"

using platform::Answer;
using platform::Hive;
using platform::Icon;
using platform::Text;

namespace {

const Text I = "C:\\Program Files\\Demo";
const Text P = "C:\\Menu\\Programs";
const Text Key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo";

// These counters are bumped by the two fake DllUnregisterServer entry points. Globals outlive a
// single test, so SetUp resets them.
int unregisterCalls = 0;
int otherCalls = 0;
// These entry points use the platform's calling convention, count their calls and return 0, the
// success code of DllUnregisterServer.
int32_t PLATFORM_STDCALL Unregisters() { ++unregisterCalls; return 0; }
int32_t PLATFORM_STDCALL Other() { ++otherCalls; return 0; }

class Uninstall : public ::testing::Test {
protected:
    void SetUp() override {
        unregisterCalls = otherCalls = 0;
        m.runDirectory = I;
        m.programFile = "uninstall.exe";
        m.currentDirectory = I;
        for (const char* f : {"demo.exe", "docs\\a.txt", "docs\\deep\\b.txt", "uninstall.exe"})
            m.writeFile(I + "\\" + f, "x");
        m.writeFile(m.windowsDirectory + "\\system32\\cmd.exe", "MZ");
        m.registerLibrary(I + "\\gauge.ocx", {{"DllUnregisterServer", reinterpret_cast<void*>(&Unregisters)}});
        m.registerLibrary(I + "\\demo.exe", {{"DllUnregisterServer", reinterpret_cast<void*>(&Other)}});
        m.writeShortcut(P + "\\Demo\\Demo.lnk", I + "\\demo.exe");
        m.writeShortcut(P + "\\Demo\\Settings.lnk", I + "\\demo.exe");
        m.writeShortcut(P + "\\Demo\\uninstall.lnk", I + "\\uninstall.exe");
        m.writeShortcut(m.desktopFolder + "\\Demo.lnk", I + "\\demo.exe");
        m.setString(Hive::LocalMachine, Key, "DisplayName", "Demo");
        m.setString(Hive::LocalMachine, Key, "UninstallString", I + "\\uninstall.exe");
        m.setString(Hive::CurrentUser, platform::ShellFoldersKey, platform::ProgramsFolderValue, P);
        m.makeFolders(m.windowsDirectory + "\\Temp");
    }

    // The record as the installer writes it, one value at a time.
    void write(const Text& section, const Text& key, const Text& value) {
        session.services().registry().writeProfileString(I + "\\uninstall.ini", section, key, value);
    }
    // P\Demo is listed twice, third and fifth. At the third entry uninstall.lnk still lies in it,
    // so it stays; at the fifth it is empty and goes, and the tests expect that first failed try
    // not to be reported. The record also names one component under ocx and the uninstall key
    // under unreg.
    void writeFullRecord() {
        write("ocx", "2", "DemoGauge");
        write("Info", "title", "Demo");
        write("Info", "InstallDir", I);
        write("Info", "LinkFileName", m.desktopFolder + "\\Demo.lnk");
        const Text entries[] = {
            P + "\\Demo\\Demo.lnk", P + "\\Demo\\Settings.lnk", P + "\\Demo",  P + "\\Demo\\uninstall.lnk",
            P + "\\Demo",           I + "\\demo.exe",           I + "\\gauge.ocx", I + "\\docs\\a.txt",
            I + "\\docs\\deep\\b.txt", I + "\\uninstall.exe",   I + "\\uninstall.ini", I + "\\docs\\deep",
            I + "\\docs",           I,
        };
        int k = 0;
        for (const Text& e : entries) write("uninstall", std::to_string(++k), e);
        write("unreg", "1", Key);
    }
    // Queues Yes or No for the question and Ok for the closing message, then runs UninstallMain.
    // The assert fails if the run is still waiting, for example on a box the queue did not answer.
    void run(Answer confirm) {
        session.queueAnswer(confirm);
        session.queueAnswer(Answer::Ok);
        session.start(uninstall::UninstallMain);
        ASSERT_FALSE(session.running());
    }
    const Text& lastBox() { return session.boxes().back().text; }
    // Deletes on the host disk through hostPath, so the uninstaller later finds the path already
    // gone.
    void removeFile(const Text& path) { std::filesystem::remove(m.hostPath(path)); }
    // Only the uninstaller is left of the installed files.
    void onlyTheUninstaller() {
        removeFile(I + "\\demo.exe");
        removeFile(I + "\\gauge.ocx");
        std::filesystem::remove_all(m.hostPath(I + "\\docs"));
    }
    // The running uninstaller's file, moved out of its folder.
    const Text Parked = "C:\\WINDOWS\\Temp\\uninstall-1796983200.tmp";
    Text cleanupOf(const Text& last) {
        // The command expected for one leftover path, the same shape CleanupCommand builds in the
        // removal tests.
        return "\"C:\\WINDOWS\\system32\\cmd.exe\" /s /c \"(for /l %i in (1,1,30) do (del /f /q \"" + last +
               "\" 2>nul & if exist \"" + last + "\" ping -n 2 127.0.0.1 >nul))\"";
    }

    headless::Machine m;
    headless::Session session{m};
};

TEST_F(Uninstall, RemovesEverythingItsOwnFilesAndFolderIncluded) {
    writeFullRecord();
    run(Answer::Yes);

    // One box asks the question and one reports the result.
    ASSERT_EQ(session.boxes().size(), 2u);
    const headless::BoxRecord& ask = session.boxes()[0];
    EXPECT_EQ(ask.text, "Do you want to remove “Demo” and all of its components from this computer？");
    EXPECT_EQ(ask.caption, "Uninstall");
    EXPECT_EQ(ask.icon, Icon::Question);
    EXPECT_EQ(ask.buttons, platform::Buttons::YesNo);
    // Index 1 of Yes/No makes No the default button.
    EXPECT_EQ(ask.defaultButton, 1);

    EXPECT_EQ(unregisterCalls, 1);
    EXPECT_EQ(otherCalls, 0) << "record 2 is gauge.ocx, not demo.exe";
    for (const Text& gone : {P + "\\Demo", m.desktopFolder + "\\Demo.lnk", I + "\\demo.exe", I + "\\gauge.ocx",
                             I + "\\docs"})
        EXPECT_FALSE(m.fileExists(gone) || m.folderExists(gone)) << gone;
    EXPECT_FALSE(m.keyExists(Hive::LocalMachine, Key));

    // Its own file, which cannot be deleted while it runs, is moved out of
    // the way, so that its folder goes at once; a command deletes it once
    // the uninstaller has ended, or else the system's next start.
    EXPECT_FALSE(m.folderExists(I));
    // The moved file still holds the x that SetUp wrote. It is also marked for deletion at restart
    // in case the command does not get to it.
    EXPECT_EQ(m.readFile(Parked), "x");
    EXPECT_EQ(m.deleteAtRestart, std::vector<Text>{Parked});
    ASSERT_EQ(m.started.size(), 1u);
    EXPECT_EQ(m.started[0].commandLine, cleanupOf(Parked));
    // The command starts in the Windows folder rather than in I, which it may go on to remove.
    EXPECT_EQ(m.started[0].currentDirectory, m.windowsDirectory);

    EXPECT_EQ(lastBox(), "“Demo” has been removed from this computer.");
    EXPECT_EQ(session.boxes().back().icon, Icon::Information);
    EXPECT_EQ(session.exitCode(), 0);
}

// With No, the run stops after the question: exit code 2, nothing unregistered or deleted and no
// command started.
TEST_F(Uninstall, AnsweringNoRemovesNothing) {
    writeFullRecord();
    session.queueAnswer(Answer::No);
    session.start(uninstall::UninstallMain);
    EXPECT_EQ(session.boxes().size(), 1u);
    EXPECT_EQ(session.exitCode(), 2);
    EXPECT_EQ(unregisterCalls, 0);
    EXPECT_TRUE(m.fileExists(I + "\\demo.exe"));
    EXPECT_TRUE(m.fileExists(P + "\\Demo\\Demo.lnk"));
    EXPECT_TRUE(m.keyExists(Hive::LocalMachine, Key));
    EXPECT_TRUE(m.started.empty());
}

TEST_F(Uninstall, EntriesGoInNumberOrderNotInFileOrder) {
    // This call and the two removed shortcuts leave each listed folder with only the content
    // listed after it.
    onlyTheUninstaller();
    m.writeFile(I + "\\x\\f.txt", "x");
    removeFile(P + "\\Demo\\Settings.lnk");
    removeFile(P + "\\Demo\\uninstall.lnk");
    write("Info", "title", "Demo");
    // In file order each folder comes before its file; as numbers after
    // it. "10" comes after "9" as a number, before it as a text.
    write("uninstall", "10", I + "\\x");
    // The keys are written as 10, 2, 1, 9, 7, 8. In number order, 1, 2, 7, 8, 9, 10, the shortcut
    // goes before its emptied folder and f.txt before x. Text order would try x first, while f.txt
    // is still in it.
    write("uninstall", "2", P + "\\Demo");
    write("uninstall", "1", P + "\\Demo\\Demo.lnk");
    write("uninstall", "9", I + "\\x\\f.txt");
    write("uninstall", "7", I + "\\uninstall.exe");
    write("uninstall", "8", I + "\\uninstall.ini");
    run(Answer::Yes);
    EXPECT_FALSE(m.folderExists(P + "\\Demo"));
    EXPECT_FALSE(m.folderExists(I + "\\x"));
    EXPECT_EQ(lastBox(), "“Demo” has been removed from this computer.");
}

// A user's file in docs keeps docs and I, while deep, once emptied, still goes. The locked
// demo.exe stays, and so does the key, since writes to LocalMachine are refused. The report lists
// what stayed in record order, then the key. Because something stayed, no command starts, the own
// files are kept and the exit code is 1.
TEST_F(Uninstall, FoldersGoOnlyWhenEmptyAndTheReportNamesWhatStayed) {
    writeFullRecord();
    m.writeFile(I + "\\docs\\my notes.txt", "the user's own file");
    m.lock(I + "\\demo.exe");  // the program is still running
    m.denyLocalMachineWrites = true;
    run(Answer::Yes);

    EXPECT_TRUE(m.fileExists(I + "\\docs\\my notes.txt"));
    EXPECT_FALSE(m.folderExists(I + "\\docs\\deep"));
    EXPECT_TRUE(m.keyExists(Hive::LocalMachine, Key));
    EXPECT_EQ(session.boxes().size(), 2u);
    EXPECT_EQ(session.boxes().back().icon, Icon::Warning);
    EXPECT_EQ(lastBox(), "“Demo” has been removed, except for the following, which could not be removed:\r\n"
                         "\r\n" + I + "\\demo.exe"
                         "\r\n" + I + "\\docs"
                         "\r\n" + I +
                         "\r\nregistry key HKEY_LOCAL_MACHINE\\" + Key +
                         "\r\n\r\nThe uninstaller and its record stay in “" + I + "”, so that it can be run again.");
    // Something of the product stayed: the uninstaller stays for another run.
    EXPECT_TRUE(m.started.empty());
    EXPECT_TRUE(m.fileExists(I + "\\uninstall.exe"));
    EXPECT_TRUE(m.fileExists(I + "\\uninstall.ini"));
    EXPECT_EQ(session.exitCode(), 1);
}

TEST_F(Uninstall, WhatTheLastStepCannotRemoveGoesWhenTheSystemNextStarts) {
    writeFullRecord();
    // The Windows folder on another drive: the uninstaller's own file cannot
    // be moved there, and the command that would delete it does not start.
    m.windowsDirectory = "E:\\WINDOWS";
    m.makeFolders("E:\\WINDOWS\\Temp");
    // Every start is refused, though the attempt is still recorded in started.
    m.startRule = [](const headless::StartedProcess&) { return false; };
    run(Answer::Yes);
    EXPECT_EQ(lastBox(), "“Demo” has been removed from this computer.");
    EXPECT_TRUE(m.fileExists(I + "\\uninstall.exe"));
    EXPECT_FALSE(m.fileExists(I + "\\uninstall.ini"));
    // The own file and I, which still holds it, are both marked for deletion at restart, the file
    // ahead of its folder. uninstall.ini, not in use, is already gone.
    EXPECT_EQ(m.deleteAtRestart, (std::vector<Text>{I + "\\uninstall.exe", I}));
    ASSERT_EQ(m.started.size(), 1u);
    EXPECT_EQ(m.started[0].commandLine,
              "\"E:\\WINDOWS\\system32\\cmd.exe\" /s /c \"(for /l %i in (1,1,30) do (del /f /q \"" + I +
                  "\\uninstall.exe\" 2>nul & if exist \"" + I + "\\uninstall.exe\" ping -n 2 127.0.0.1 >nul)) & "
                  "(for /l %i in (1,1,30) do (rd \"" + I + "\" 2>nul & if exist \"" + I + "\" ping -n 2 127.0.0.1 >nul))\"");
}

TEST_F(Uninstall, AComponentThatCannotBeUnregisteredIsReported) {
    write("Info", "title", "Demo");
    write("ocx", "1", "Plain");
    write("ocx", "3", "Beyond");
    // plain.ocx is registered with no exports, so it offers no DllUnregisterServer, and Beyond has
    // no file recorded at all. Both appear in the report, while the run still deletes plain.ocx
    // itself.
    m.registerLibrary(I + "\\plain.ocx", {});
    onlyTheUninstaller();
    write("uninstall", "1", I + "\\plain.ocx");
    write("uninstall", "2", I + "\\uninstall.exe");
    write("uninstall", "3", I + "\\uninstall.ini");
    run(Answer::Yes);
    EXPECT_FALSE(m.fileExists(I + "\\plain.ocx")) << "the file goes even so";
    EXPECT_EQ(lastBox(), "“Demo” has been removed, except for the following, which could not be removed:\r\n"
                         "\r\ncomponent “Plain” (" + I + "\\plain.ocx): not unregistered"
                         "\r\ncomponent “Beyond” (no file recorded): not unregistered"
                         "\r\n\r\nThe uninstaller and its record stay in “" + I + "”, so that it can be run again.");
}

TEST_F(Uninstall, ARecordWithoutInfoTakesTheTitleFromTheUninstallKeyAndRemovesSetupDllShortcuts) {
    // The record of a package of FormatVersion 2: reg made the menu itself.
    write("reg", "1", P + "\\Demo\\Demo.lnk");
    write("reg", "2", P + "\\Demo\\uninstall.lnk");
    write("reg", "3", m.desktopFolder + "\\Demo.lnk");
    write("reg", "4", P + "\\Demo");
    write("uninstall", "1", I + "\\demo.exe");
    // gauge.ocx is numbered 8, so it goes last, though it is written second.
    write("uninstall", "8", I + "\\gauge.ocx");
    write("uninstall", "2", I + "\\docs\\a.txt");
    write("uninstall", "3", I + "\\docs\\deep\\b.txt");
    write("uninstall", "4", I + "\\uninstall.exe");
    write("uninstall", "5", I + "\\uninstall.ini");
    write("uninstall", "6", I + "\\docs\\deep");
    write("uninstall", "7", I + "\\docs");
    write("unreg", "1", Key);
    // Settings.lnk is not named in the reg section, so it is removed beforehand to let the menu
    // folder empty.
    removeFile(P + "\\Demo\\Settings.lnk");
    run(Answer::Yes);
    EXPECT_EQ(session.boxes()[0].text, "Do you want to remove “Demo” and all of its components from this computer？");
    EXPECT_FALSE(m.folderExists(P + "\\Demo"));
    EXPECT_FALSE(m.fileExists(m.desktopFolder + "\\Demo.lnk"));
    EXPECT_FALSE(m.keyExists(Hive::LocalMachine, Key));
    EXPECT_FALSE(m.folderExists(I)) << "its folder goes too, though the record does not name it";
    EXPECT_EQ(lastBox(), "“Demo” has been removed from this computer.");
}

TEST_F(Uninstall, OnlyAProductsOwnUninstallEntryIsDeleted) {
    const Text other = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other";
    m.setString(Hive::LocalMachine, "SOFTWARE\\Microsoft\\Windows", "Keep", "me");
    m.setString(Hive::LocalMachine, other, "UninstallString", "C:\\Program Files\\Other\\uninstall.exe");
    writeFullRecord();
    // Entries 2 to 4 name a key above the Uninstall key, the Uninstall key itself and another
    // product's entry. Each is left alone and listed in record order in a warning with exit code
    // 1, while entry 1, Key, is deleted.
    write("unreg", "2", "SOFTWARE\\Microsoft\\Windows");
    write("unreg", "3", "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\");
    write("unreg", "4", other);
    run(Answer::Yes);
    EXPECT_TRUE(m.keyExists(Hive::LocalMachine, "SOFTWARE\\Microsoft\\Windows"));
    EXPECT_TRUE(m.keyExists(Hive::LocalMachine, other)) << "another program's entry";
    EXPECT_FALSE(m.keyExists(Hive::LocalMachine, Key)) << "the entry that starts this uninstaller";
    EXPECT_EQ(lastBox(),
                         "The uninstall record also names the following, which are not this program's to remove; "
                         "they were left alone:\r\n"
                         "\r\nregistry key HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows"
                         "\r\nregistry key HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                         "\r\nregistry key HKEY_LOCAL_MACHINE\\" + other);
    EXPECT_EQ(session.boxes().back().icon, Icon::Warning);
    EXPECT_EQ(session.exitCode(), 1);
}

TEST_F(Uninstall, WithoutItsRecordItRemovesNothing) {
    // No record exists, so no question is asked and only Ok is queued, for the error box.
    session.queueAnswer(Answer::Ok);
    session.start(uninstall::UninstallMain);
    ASSERT_EQ(session.boxes().size(), 1u);
    EXPECT_EQ(session.boxes()[0].text,
              "The uninstall record “" + I + "\\uninstall.ini” was not found, so nothing can be removed.");
    EXPECT_EQ(session.boxes()[0].icon, Icon::Error);
    EXPECT_EQ(session.exitCode(), 1);
    EXPECT_TRUE(m.fileExists(I + "\\demo.exe"));
}

// Two uninstallers at once: the second says that the first is at work and
// removes nothing; the first removes the product. (Before, the second ran
// on while the first removed the record and the folder under it, and said
// that its record and folder stayed when nothing did.)
TEST_F(Uninstall, OneUninstallerAtATime) {
    writeFullRecord();
    // No answer is queued, so the first run stays open on its question.
    session.start(uninstall::UninstallMain);
    ASSERT_NE(session.openBox(), nullptr);  // the first asks its question

    // A second session on the same machine runs while the first is at work. It shows one box,
    // exits with 1 and removes nothing.
    headless::Session second(m);
    second.queueAnswer(Answer::Ok);
    second.start(uninstall::UninstallMain);
    ASSERT_FALSE(second.running());
    EXPECT_EQ(second.exitCode(), 1);
    ASSERT_EQ(second.boxes().size(), 1u);
    EXPECT_EQ(second.boxes().back().text, "Another uninstaller is already removing the program in “" + I +
                                              "”. Wait until it has finished; run this one again only if something "
                                              "is left.");
    EXPECT_TRUE(m.fileExists(I + "\\demo.exe"));

    // Answering the first run's two boxes lets it finish the removal.
    session.answer(Answer::Yes);
    session.answer(Answer::Ok);
    EXPECT_EQ(session.exitCode(), 0);
    EXPECT_FALSE(m.folderExists(I));
}

// A removal that takes longer than a second shows a window with its
// progress, kept up to date every 200 ms, and closes it before the last
// message. (Before, a long uninstall showed nothing until its end.)
TEST_F(Uninstall, ALongRemovalShowsItsProgress) {
    std::vector<platform::ProfileValue> record = {{"Info", "title", "Demo"}};
    std::vector<Text> entries;
    for (int i = 0; i < 3000; ++i) {
        Text file = I + "\\data\\f" + std::to_string(i) + ".txt";
        m.writeFile(file, "x");
        entries.push_back(file);
    }
    for (const Text& e : {I + "\\uninstall.exe", I + "\\uninstall.ini", I + "\\data", I}) entries.push_back(e);
    for (size_t k = 0; k < entries.size(); ++k) record.push_back({"uninstall", std::to_string(k + 1), entries[k]});
    session.services().registry().writeProfileStrings(I + "\\uninstall.ini", record);
    onlyTheUninstaller();
    m.removalMicros = 1000;  // a millisecond a path

    std::vector<std::pair<Text, int>> shown;
    // Each time events are processed while the progress window exists, its label text and bar
    // position are recorded.
    session.onProcessEvents = [&] {
        if (platform::Window* w = session.window("UninstallProgress"))
            shown.emplace_back(w->find("ProgressLabel")->text(),
                               w->get<platform::ProgressBar>("RemovalProgress").position());
    };
    run(Answer::Yes);
    EXPECT_EQ(session.exitCode(), 0);
    EXPECT_FALSE(m.folderExists(I));
    EXPECT_EQ(session.window("UninstallProgress"), nullptr);
    // From a second on, every 200 paths (200 ms).
    ASSERT_EQ(shown.size(), 11u);
    // Samples come at 1000, 1200 and so on up to 3000, giving 11 in all. The bar shows whole
    // percent rounded down: 1000 of 3004 is 33.3, shown as 33, and 3000 of 3004 is 99.9, shown as
    // 99.
    EXPECT_EQ(shown.front(), std::make_pair(Text("Removing “Demo” from this computer: 1000 of 3004 done."), 33));
    EXPECT_EQ(shown[1].first, "Removing “Demo” from this computer: 1200 of 3004 done.");
    EXPECT_EQ(shown.back(), std::make_pair(Text("Removing “Demo” from this computer: 3000 of 3004 done."), 99));
}

}  // namespace
