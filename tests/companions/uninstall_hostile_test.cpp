// uninstall.exe on records it cannot trust: entries planted outside the
// product (the uninstaller runs as administrator), a record cut short by an
// installation that did not finish, and a record too large to be one.
#include <filesystem>

#include <gtest/gtest.h>

#include "headless/session.h"
#include "places.h"
#include "uninstall_main.h"
#include "record_reading.h"

using platform::Answer;
using platform::Hive;
using platform::Text;

namespace {

// The installation folder, the user's Programs folder and desktop, and two uninstall keys: Key is
// this product's, OtherKey another product's that must survive.
const Text I = "C:\\Program Files\\Demo";
const Text P = "C:\\Users\\user\\Programs";
const Text Desktop = "C:\\Users\\user\\Desktop";
const Text Key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo";
const Text OtherKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other";

class HostileRecord : public ::testing::Test {
protected:
    void SetUp() override {
        // The uninstaller runs from inside the installation folder, so its own path and the
        // record's path are both under I.
        m.runDirectory = I;
        m.programFile = "uninstall.exe";
        m.currentDirectory = I;
        m.desktopFolder = Desktop;
        m.makeFolders(m.windowsDirectory + "\\Temp");
        // Sets P as the Programs folder through the shell folders value; the tests expect P itself
        // to stay while the product's folder below it goes.
        m.setString(Hive::CurrentUser, platform::ShellFoldersKey, platform::ProgramsFolderValue, P);
        m.setString(Hive::LocalMachine, Key, "DisplayName", "Demo");
        m.setString(Hive::LocalMachine, Key, "UninstallString", I + "\\uninstall.exe");
        m.setString(Hive::LocalMachine, OtherKey, "DisplayName", "Other");
        m.setString(Hive::LocalMachine, OtherKey, "UninstallString", "C:\\Program Files\\Other\\uninstall.exe");
        for (const char* f : {"demo.exe", "docs\\a.txt", "uninstall.exe"}) m.writeFile(I + "\\" + f, "x");
        m.writeShortcut(P + "\\Demo\\Demo.lnk", I + "\\demo.exe");
        // Not the product's.
        for (const Text& f : Outside) m.writeFile(f, "keep");
    }
    void write(const Text& section, const Text& key, const Text& value) {
        // Writes through the session's own registry services into uninstall.ini, in the
        // profile-string form the uninstaller reads back.
        session.services().registry().writeProfileString(I + "\\uninstall.ini", section, key, value);
    }
    int key_ = 0;
    // Each entry takes the next number as its key, starting at 1. The counter is shared by
    // productRecord and a test's own entries, so entries keep the order in which they were
    // written.
    void entry(const Text& path) { write("uninstall", std::to_string(++key_), path); }
    // The record the installer writes for the files above.
    void productRecord() {
        write("Info", "title", "Demo");
        for (const Text& e : {P + "\\Demo\\Demo.lnk", P + "\\Demo", I + "\\demo.exe", I + "\\docs\\a.txt",
                              I + "\\uninstall.exe", I + "\\uninstall.ini", I + "\\docs", I})
            entry(e);
        // The product's uninstall key, to be deleted along with the files.
        write("unreg", "1", Key);
    }
    void run() {
        // Queued in order: Yes for the confirmation, then OK for the closing report.
        session.queueAnswer(Answer::Yes);
        session.queueAnswer(Answer::Ok);
        session.start(uninstall::UninstallMain);
        // The run must be over, so that the checks after run() see its finished result.
        ASSERT_FALSE(session.running());
    }
    const Text& lastBox() { return session.boxes().back().text; }

    // Files that belong to neither product; SetUp writes "keep" into each, and the tests demand
    // that they are unchanged.
    const std::vector<Text> Outside = {"C:\\WINDOWS\\win.ini", "C:\\victim\\keep.txt", "C:\\Program Files\\Other\\a.dll",
                                       "C:\\Users\\user\\Documents\\thesis.doc"};
    headless::Machine m;
    // Declared after m because it is built from m, and members are built in declaration order.
    headless::Session session{m};
};

TEST_F(HostileRecord, PlantedEntriesAreLeftAloneAndListed) {
    write("Info", "InstallDir", "C:\\");  // no wider than the uninstaller's own folder
    // A link file name outside the product's places; it must be listed, not deleted.
    write("Info", "LinkFileName", "C:\\Users\\user\\Documents\\thesis.doc");
    productRecord();
    // Each entry leaves the product's folders in its own way: a plain outside path, a ".." climb,
    // forward slashes, a "..." part, a UNC share, a drive-relative path, a device name, a stream
    // suffix, or a protected folder itself.
    const std::vector<Text> planted = {
        "C:\\WINDOWS\\win.ini",
        "C:\\victim\\keep.txt",
        "C:\\victim",
        I + "\\..\\Other\\a.dll",
        I + "\\docs\\..\\..\\Other\\a.dll",
        "C:/victim/keep.txt",
        I + "\\.\\..\\..\\WINDOWS\\win.ini",
        I + "\\...\\x",
        "\\\\server\\share\\x.txt",
        "C:victim\\keep.txt",
        I + "\\NUL",
        I + "\\demo.exe:stream",
        P,
        Desktop,
        "C:\\Users\\user\\Documents",
    };
    // Written after productRecord, so their keys follow the product's entries, and the report
    // lists them in that order.
    for (const Text& p : planted) entry(p);
    // A reg entry naming a file is not acted on either; it is listed among the things left alone.
    write("reg", "1", "C:\\victim\\keep.txt");
    // Unreg entries for another product's key and for the Run key are refused, while unreg 1 from
    // productRecord still removes Key.
    write("unreg", "2", OtherKey);
    write("unreg", "3", "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");
    run();

    for (const Text& f : Outside) EXPECT_EQ(m.readFile(f), "keep") << f;
    EXPECT_TRUE(m.folderExists(P)) << "the Programs folder itself";
    EXPECT_TRUE(m.folderExists(Desktop));
    auto other = m.value(Hive::LocalMachine, OtherKey, "DisplayName");
    EXPECT_TRUE(other && other->text == "Other") << "another product's uninstall entry";
    // The product is gone all the same.
    EXPECT_FALSE(m.folderExists(I));
    EXPECT_FALSE(m.folderExists(P + "\\Demo"));
    EXPECT_FALSE(m.keyExists(Hive::LocalMachine, Key));

    // After a blank line, the report lists the planted entries in record order, then the reg file,
    // the link file, and the refused keys with their hive spelled out.
    Text expected = "The uninstall record also names the following, which are not this program's to remove; "
                    "they were left alone:\r\n";
    for (const Text& p : planted) expected += "\r\n" + p;
    expected += "\r\nC:\\victim\\keep.txt\r\nC:\\Users\\user\\Documents\\thesis.doc"
                "\r\nregistry key HKEY_LOCAL_MACHINE\\" + OtherKey +
                "\r\nregistry key HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
    EXPECT_EQ(lastBox(), expected);
    // A run that left anything alone ends with a warning and exit code 1, even though the product
    // itself is gone.
    EXPECT_EQ(session.boxes().back().icon, platform::Icon::Warning);
    EXPECT_EQ(session.exitCode(), 1);
}

// Below the Programs folder and on the desktop the user and other programs
// keep their own things: only a shortcut into the installation folder is the
// product's, and a folder that is empty once those are gone.
TEST_F(HostileRecord, OnTheDesktopAndInTheStartMenuOnlyItsOwnShortcutsGo) {
    m.writeFile(Desktop + "\\notes.doc", "keep");
    m.writeShortcut(P + "\\Other\\Other.lnk", "C:\\Program Files\\Other\\other.exe");
    m.writeShortcut(Desktop + "\\Other.lnk", "C:\\Program Files\\Other\\other.exe");
    m.writeShortcut(Desktop + "\\Sneaky.lnk", I + "\\..\\Other\\other.exe");
    // A .lnk that is no shortcut has no target that could point into I.
    m.writeFile(Desktop + "\\Plain.lnk", "not a shortcut");
    m.writeShortcut(Desktop + "\\Demo.lnk", "c:\\program files\\demo\\DEMO.EXE");
    write("Info", "title", "Demo");
    write("Info", "LinkFileName", Desktop + "\\Demo.lnk");
    const std::vector<Text> notOurs = {Desktop + "\\notes.doc", P + "\\Other\\Other.lnk", Desktop + "\\Other.lnk",
                                       Desktop + "\\Sneaky.lnk", Desktop + "\\Plain.lnk"};
    for (const Text& p : notOurs) entry(p);
    // The other product's start-menu folder still holds its shortcut; it is listed after the
    // files.
    entry(P + "\\Other");
    productRecord();
    run();

    for (const Text& p : notOurs) EXPECT_TRUE(m.fileExists(p)) << p;
    EXPECT_EQ(m.readFile(Desktop + "\\notes.doc"), "keep");
    EXPECT_FALSE(m.fileExists(P + "\\Demo\\Demo.lnk"));
    EXPECT_FALSE(m.folderExists(P + "\\Demo"));
    EXPECT_FALSE(m.fileExists(Desktop + "\\Demo.lnk"));
    EXPECT_FALSE(m.folderExists(I));
    Text expected = "The uninstall record also names the following, which are not this program's to remove; "
                    "they were left alone:\r\n";
    for (const Text& p : notOurs) expected += "\r\n" + p;
    expected += "\r\n" + P + "\\Other";
    EXPECT_EQ(lastBox(), expected);
    EXPECT_EQ(session.exitCode(), 1);
}

// An installation folder inside the Windows folder (a package that put it
// there, before the installer refused such folders): nothing in it goes.
TEST_F(HostileRecord, NothingInTheWindowsFolderIsRemoved) {
    // A separate machine whose installation folder lies inside the Windows folder; the fixture's
    // machine is not used here.
    headless::Machine w;
    const Text own = w.windowsDirectory + "\\Demo";
    w.runDirectory = own;
    w.programFile = "uninstall.exe";
    for (const char* f : {"demo.exe", "uninstall.exe"}) w.writeFile(own + "\\" + f, "x");
    w.writeFile(w.windowsDirectory + "\\win.ini", "keep");
    headless::Session s(w);
    int k = 0;
    // The record names win.ini and all of the product, yet nothing below the Windows folder may
    // go, not even the product's own files.
    for (const Text& e : {w.windowsDirectory + "\\win.ini", own + "\\demo.exe", own + "\\uninstall.exe",
                          own + "\\uninstall.ini", own})
        s.services().registry().writeProfileString(own + "\\uninstall.ini", "uninstall", std::to_string(++k), e);
    s.queueAnswer(Answer::Yes);
    s.queueAnswer(Answer::Ok);
    s.start(uninstall::UninstallMain);
    EXPECT_EQ(w.readFile(w.windowsDirectory + "\\win.ini"), "keep");
    EXPECT_TRUE(w.fileExists(own + "\\demo.exe"));
    EXPECT_TRUE(w.fileExists(own + "\\uninstall.exe"));
    // Only the start of the list is checked: win.ini, then demo.exe, the first two entries of the
    // record.
    EXPECT_NE(s.boxes().back().text.find("left alone:\r\n\r\n" + w.windowsDirectory + "\\win.ini\r\n" + own +
                                         "\\demo.exe"),
              Text::npos)
        << s.boxes().back().text;
    EXPECT_EQ(s.exitCode(), 1);
}

TEST_F(HostileRecord, AnEntryNamingThisUninstallerInAnotherProductsKeyIsNotEnough) {
    // The product's key must start this uninstaller: a key of the same name
    // that starts another is another product's.
    m.setString(Hive::LocalMachine, Key, "UninstallString", "\"C:\\Program Files\\Demo2\\uninstall.exe\"");
    productRecord();
    run();
    // The key stays and is listed as left alone, since its UninstallString starts another
    // uninstaller.
    EXPECT_TRUE(m.keyExists(Hive::LocalMachine, Key));
    EXPECT_NE(lastBox().find("left alone:\r\n\r\nregistry key HKEY_LOCAL_MACHINE\\" + Key), Text::npos) << lastBox();

    // Quoted, in another case: the same uninstaller.
    headless::Machine m2;
    m2.runDirectory = I;
    m2.programFile = "uninstall.exe";
    m2.writeFile(I + "\\uninstall.exe", "x");
    m2.setString(Hive::LocalMachine, Key, "UninstallString", "\"c:\\program files\\demo\\UNINSTALL.EXE\"");
    headless::Session s2(m2);
    s2.services().registry().writeProfileString(I + "\\uninstall.ini", "uninstall", "1", I + "\\uninstall.exe");
    s2.services().registry().writeProfileString(I + "\\uninstall.ini", "uninstall", "2", I + "\\uninstall.ini");
    s2.services().registry().writeProfileString(I + "\\uninstall.ini", "unreg", "1", Key);
    s2.queueAnswer(Answer::Yes);
    s2.queueAnswer(Answer::Ok);
    s2.start(uninstall::UninstallMain);
    EXPECT_FALSE(m2.keyExists(Hive::LocalMachine, Key));
    EXPECT_EQ(s2.exitCode(), 0);
}

// A record cut short (the installer was killed while writing it) lists only
// the first files; the others stay and the uninstaller says so.
TEST_F(HostileRecord, ARecordCutShortIsReportedNotCalledARemoval) {
    // Forty data files exist, but the record holds only the title and the first ten of them: none
    // of the product's other files, the uninstaller or the record itself.
    for (int i = 0; i < 40; ++i) m.writeFile(I + "\\data\\f" + std::to_string(100 + i) + ".bin", "x");
    write("Info", "title", "Demo");
    for (int i = 0; i < 10; ++i) entry(I + "\\data\\f" + std::to_string(100 + i) + ".bin");
    run();

    EXPECT_FALSE(m.fileExists(I + "\\data\\f100.bin")) << "what the record names goes";
    EXPECT_TRUE(m.fileExists(I + "\\data\\f139.bin"));
    EXPECT_TRUE(m.fileExists(I + "\\uninstall.exe")) << "it stays for another run";
    EXPECT_TRUE(m.fileExists(I + "\\uninstall.ini"));
    // The incomplete run starts no program at all.
    EXPECT_TRUE(m.started.empty());
    Text expected = "The uninstall record “" + I +
                    "\\uninstall.ini” is incomplete: the installation did not finish, so “Demo” may not have been "
                    "removed completely.\r\n\r\nThe following are still in “" + I +
                    "”; the uninstall record does not name them:\r\n";
    // In name order: data\f110.bin to data\f139.bin, then demo.exe and
    // docs\a.txt, which the message has no room for.
    for (int i = 10; i < 40; ++i) expected += "\r\n" + I + "\\data\\f" + std::to_string(100 + i) + ".bin";
    // Of the 32 names still present, the message shows 30 and counts the rest.
    expected += "\r\n… and 2 more";
    expected += "\r\n\r\nThe uninstaller and its record stay in “" + I + "”, so that it can be run again.";
    EXPECT_EQ(lastBox(), expected);
    EXPECT_EQ(session.exitCode(), 1);
}

TEST_F(HostileRecord, ACompleteRecordWithFilesItDoesNotNameIsNoSuccessEither) {
    productRecord();
    m.writeFile(I + "\\added later.txt", "x");
    m.writeFile(I + "\\docs\\notes.txt", "x");
    run();
    // The folders the record names cannot go; what is in them is theirs.
    EXPECT_EQ(lastBox(), "“Demo” has been removed, except for the following, which could not be removed:\r\n\r\n" + I +
                             "\\docs\r\n" + I + "\r\n\r\nThe uninstaller and its record stay in “" + I +
                             "”, so that it can be run again.");
    // Leftover files make the run end with 1, as with planted entries.
    EXPECT_EQ(session.exitCode(), 1);

    // Without the installation folder in the record (it was there before
    // the installation), the files are named.
    headless::Machine m2;
    m2.runDirectory = I;
    m2.programFile = "uninstall.exe";
    m2.writeFile(I + "\\uninstall.exe", "x");
    m2.writeFile(I + "\\added later.txt", "x");
    headless::Session s2(m2);
    s2.services().registry().writeProfileString(I + "\\uninstall.ini", "uninstall", "1", I + "\\uninstall.exe");
    s2.services().registry().writeProfileString(I + "\\uninstall.ini", "uninstall", "2", I + "\\uninstall.ini");
    s2.queueAnswer(Answer::Yes);
    s2.queueAnswer(Answer::Ok);
    s2.start(uninstall::UninstallMain);
    // With no folder entries in the record, the unnamed file itself is listed rather than the
    // folder that holds it.
    EXPECT_EQ(s2.boxes().back().text, "The following are still in “" + I +
                                          "”; the uninstall record does not name them:\r\n\r\n" + I +
                                          "\\added later.txt\r\n\r\nThe uninstaller and its record stay in “" + I +
                                          "”, so that it can be run again.");
    EXPECT_EQ(s2.exitCode(), 1);
}

TEST_F(HostileRecord, ARecordLargerThanTheBoundIsNotRead) {
    productRecord();
    std::string bytes = *m.readFile(I + "\\uninstall.ini");
    bytes += "[filler]\r\n";
    // Appends a filler section of 100-character values until the file is just over
    // MostRecordBytes.
    for (size_t line = 0; bytes.size() <= uninstall::MostRecordBytes; ++line)
        bytes += "k" + std::to_string(line) + "=" + std::string(100, 'v') + "\r\n";
    m.writeFile(I + "\\uninstall.ini", bytes);
    // Only one OK is queued: an oversized record is refused before any confirmation, so exactly
    // one box appears.
    session.queueAnswer(Answer::Ok);
    session.start(uninstall::UninstallMain);
    ASSERT_EQ(session.boxes().size(), 1u);
    EXPECT_EQ(lastBox(), "The uninstall record “" + I +
                             "\\uninstall.ini” is larger than 16 MB, more than any installation writes, so nothing was "
                             "removed.");
    EXPECT_EQ(session.exitCode(), 1);
    // The refused record removed nothing.
    EXPECT_TRUE(m.fileExists(I + "\\demo.exe"));

    // At the bound it is read.
    bytes.resize(static_cast<size_t>(uninstall::MostRecordBytes));
    // Cut back to the bound, then to the end of the last whole CR LF line, so the file holds at
    // most MostRecordBytes and ends on a complete line.
    bytes.resize(bytes.rfind("\r\n") + 2);
    m.writeFile(I + "\\uninstall.ini", bytes);
    // A fresh session on the same machine, whose files are all still there after the refused run.
    headless::Session again(m);
    again.queueAnswer(Answer::Yes);
    again.queueAnswer(Answer::Ok);
    again.start(uninstall::UninstallMain);
    EXPECT_FALSE(m.fileExists(I + "\\demo.exe"));
    EXPECT_EQ(again.exitCode(), 0);
}

TEST(UninstallPlaces, WhatTheUninstallerMayRemove) {
    // The installation folder, Programs folder, desktop and Windows folder, given in that order.
    const uninstall::Places places{I, P, Desktop, "C:\\WINDOWS"};
    const std::pair<Text, bool> cases[] = {
        {I, true},
        {I + "\\demo.exe", true},
        {"c:\\program files\\DEMO\\docs\\a.txt", true},
        {P + "\\Demo\\Demo.lnk", true},
        {P + "\\Demo", true},
        {Desktop + "\\Demo.lnk", true},
        {"C:\\Program Files", true},  // above the installation folder: only when empty
        {"C:\\", false},
        {"C:", false},
        {P, false},
        {Desktop, false},
        {"C:\\Program Files\\Demo2\\x", false},
        {"C:\\Program Files\\Dem", false},
        {I + "\\..\\Other", false},
        {I + "\\ ..\\x", false},
        {I + "\\. \\x", false},
        {I + "\\a/b", false},
        {I + "\\a\\\\b", false},
        {I + "\\", false},
        {I + "\\x:y", false},
        {I + "\\com1.txt", false},
        {"\\\\server\\share", false},
        {"\\\\?\\C:\\Program Files\\Demo\\x", false},
        {"Demo\\x", false},
        {"C:\\WINDOWS\\win.ini", false},
    };
    for (const auto& [path, ok] : cases) EXPECT_EQ(uninstall::MayRemove(places, path), ok) << path;
    // With the installation folder inside Windows, neither it, anything in it, nor the Windows
    // folder itself may go.
    const uninstall::Places inWindows{"C:\\WINDOWS\\Demo", P, Desktop, "C:\\WINDOWS"};
    for (const Text& path : {Text("C:\\WINDOWS\\Demo"), Text("C:\\windows\\demo\\demo.exe"), Text("C:\\WINDOWS")})
        EXPECT_FALSE(uninstall::MayRemove(inWindows, path)) << path;

    EXPECT_TRUE(uninstall::OwnFolderMayGo(places, "C:\\WINDOWS"));
    EXPECT_FALSE(uninstall::OwnFolderMayGo({"C:\\", P, Desktop, ""}, "C:\\WINDOWS"));
    EXPECT_FALSE(uninstall::OwnFolderMayGo({"C:\\Users\\user", P, Desktop, ""}, "C:\\WINDOWS"));
    EXPECT_FALSE(uninstall::OwnFolderMayGo({"C:\\WINDOWS", P, Desktop, ""}, "C:\\WINDOWS"));
}

}  // namespace
