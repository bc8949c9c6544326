// Names a package may not use: device names (a stored file called COM1 is
// written to the serial port), names Windows does not keep as written (a
// dot or a blank at the end), and names that would write the uninstaller or
// its record into the installation folder (the record tells the uninstaller,
// run as administrator, what to delete). Each ends the installer with its
// message before anything at all is written.
#include <gtest/gtest.h>

#include "install_run.h"
#include "package_variants.h"

namespace {

using pkgbuild::Package;

std::string NotAFileName(const std::string& name) {
    return "数据文件“C:\\Work\\setup.pkg”中的文件名“" + name + "”无效!";
}
std::string UninstallerFile(const std::string& name) {
    return "数据文件“C:\\Work\\setup.pkg”中的文件“" + name + "”与卸载程序或卸载记录同名!";
}
std::string Outside(const std::string& name) {
    return "数据文件“C:\\Work\\setup.pkg”中的路径“" + name + "”不在安装目录内!";
}

// A record that would have the uninstaller delete what is not the product's.
const std::string PlantedRecord =
    "[uninstall]\r\n1=C:\\WINDOWS\\win.ini\r\n2=C:\\victim\r\n"
    "[unreg]\r\n1=SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other\r\n";

// The probe package with one more stored file, placed last so that every
// other file would be written before it.
Package WithFile(const std::string& name, bool outside = false) {
    Package p = variants::Probe();
    p.storedFiles.push_back({0, name, "", outside, -1, outside ? "" : PlantedRecord});
    return p;
}
Package WithTreeEntry(int32_t parent, int32_t kind, const std::string& name) {
    Package p = variants::Probe();
    p.tree.push_back({parent, kind, name, kind ? PlantedRecord : ""});
    return p;
}
Package WithMenu(pkgbuild::MenuEntry e) {
    Package p = variants::Probe();
    p.menuEntries.push_back(e);
    return p;
}

struct Case {
    std::string what;
    Package package;
    std::string message;
};

std::vector<Case> RefusedCases() {
    std::vector<Case> cases;
    for (const char* device : {"CON", "nul", "AUX.txt", "PRN", "COM1", "com9.log", "COM0", "LPT1", "lpt9",
                               "CONIN$", "conout$", "nul.exe", "Nul .txt", "docs\\COM1", "COM1\\x.txt"})
        cases.push_back({std::string("stored file ") + device, WithFile(device), NotAFileName(device)});
    for (const char* odd : {"probe2.exe.", "probe2.exe ", "readme...", "docs.\\a.txt", ".\\probe2.exe"})
        cases.push_back({std::string("stored file ") + odd, WithFile(odd), NotAFileName(odd)});
    cases.push_back({"outside file COM2", WithFile("COM2", true), NotAFileName("COM2")});
    cases.push_back({"outside file with a dot at the end", WithFile("outside.dat.", true),
                     NotAFileName("outside.dat.")});

    for (const char* own : {"uninstall.ini", "UNINSTALL.INI", "Uninstall.Exe", "UNINST~1.INI", "uninst~2.exe",
                            "UNIN~K3B.INI", "UN1A2B~1.EXE", "uninstall.ini\\", "\\\\uninstall.ini"})
        cases.push_back({std::string("stored file ") + own, WithFile(own),
                         own[0] == '\\' ? Outside(own) : UninstallerFile(own)});
    cases.push_back({"stored file uninstall.ini with a dot", WithFile("uninstall.ini."),
                     NotAFileName("uninstall.ini.")});
    cases.push_back({"stored file uninstall.ini with a stream", WithFile("uninstall.ini:x"),
                     Outside("uninstall.ini:x")});
    cases.push_back({"outside file uninstall.exe", WithFile("uninstall.exe", true),
                     UninstallerFile("uninstall.exe")});

    cases.push_back({"tree file COM1", WithTreeEntry(0, 1, "COM1"), NotAFileName("COM1")});
    cases.push_back({"tree folder CON", WithTreeEntry(0, 0, "CON"), NotAFileName("CON")});
    cases.push_back({"tree file nul.txt in a folder", WithTreeEntry(1, 1, "nul.txt"), NotAFileName("nul.txt")});
    cases.push_back({"tree file with a blank at the end", WithTreeEntry(1, 1, "a.txt "), NotAFileName("a.txt ")});
    cases.push_back({"tree folder with a dot at the end", WithTreeEntry(0, 0, "docs2."), NotAFileName("docs2.")});
    cases.push_back({"tree file uninstall.ini", WithTreeEntry(0, 1, "uninstall.ini"),
                     UninstallerFile("uninstall.ini")});
    cases.push_back({"tree folder Uninstall.exe", WithTreeEntry(0, 0, "Uninstall.exe"),
                     UninstallerFile("Uninstall.exe")});
    cases.push_back({"tree file UNINST~1.INI", WithTreeEntry(0, 1, "UNINST~1.INI"),
                     UninstallerFile("UNINST~1.INI")});

    cases.push_back({"menu shortcut CON", WithMenu({"Probe Suite\\CON", "probe.exe", 1}),
                     NotAFileName("Probe Suite\\CON")});
    cases.push_back({"menu shortcut in a folder LPT1", WithMenu({"LPT1\\x", "probe.exe", 1}),
                     NotAFileName("LPT1\\x")});
    cases.push_back({"menu folder NUL", WithMenu({"Probe Suite\\x", "Probe Suite\\NUL", 0}),
                     NotAFileName("Probe Suite\\NUL")});
    cases.push_back({"menu folder with a dot at the end", WithMenu({"Probe Suite\\x", "Probe Suite\\x.", 0}),
                     NotAFileName("Probe Suite\\x.")});
    cases.push_back({"menu shortcut in a folder with a blank at the end",
                     WithMenu({"Probe Suite \\x", "probe.exe", 1}), NotAFileName("Probe Suite \\x")});
    return cases;
}

TEST(HostileNames, EachIsRefusedBeforeAnythingIsWritten) {
    for (const Case& c : RefusedCases()) {
        SCOPED_TRACE(c.what);
        headless::Machine m;
        reliability::PreparePc(m, pkgbuild::WritePackage(c.package));
        m.writeFile("C:\\WINDOWS\\win.ini", "[windows]\r\n");
        m.writeFile("C:\\victim\\keep.txt", "not the product's");
        reliability::InstallOutcome o = reliability::RunInstaller(m);
        EXPECT_TRUE(o.wizardOpened);
        EXPECT_TRUE(o.ended);
        EXPECT_FALSE(o.finished);
        EXPECT_EQ(o.boxes, std::vector<std::string>{c.message});
        EXPECT_EQ(o.changed, std::vector<std::string>{});
        EXPECT_EQ(o.gone, std::vector<std::string>{});
        EXPECT_FALSE(m.folderExists(reliability::InstallFolder));
        EXPECT_EQ(m.deviceWritten, (std::map<std::string, std::string>{}));
        EXPECT_TRUE(m.started.empty()) << "nothing started, not even Explorer";
    }
}

// What a name is not: names that only look like a device or the record are
// installed as they are.
TEST(HostileNames, NamesThatOnlyLookLikeThemInstall) {
    Package p = variants::Probe();
    for (const char* name : {"COM10.txt", "console.log", "nul_", "auxiliary.dat", "lpt.txt", "COM1x", "a.b.c",
                             "uninstall.ini.bak", "my uninstall.exe", "UNINST~1.TXT", "readme.1st"})
        p.storedFiles.push_back({0, name, "", false, -1, name});
    p.tree.push_back({1, 1, "uninstall.ini", "in a subfolder"});  // docs\uninstall.ini
    p.tree.push_back({1, 1, "UNINST~1.EXE", "in a subfolder"});
    // A shortcut's file is the link with ".lnk": a blank before it is kept.
    p.menuEntries.push_back({"Probe Suite\\Read me ", "readme.1st", 1});
    headless::Machine m;
    reliability::PreparePc(m, pkgbuild::WritePackage(p));
    reliability::InstallOutcome o = reliability::RunInstaller(m);
    EXPECT_TRUE(o.finished);
    EXPECT_EQ(o.boxes, std::vector<std::string>{});
    EXPECT_EQ(o.outside, std::vector<std::string>{});
    EXPECT_EQ(m.readFile("D:\\Apps\\Probe\\COM10.txt"), "COM10.txt");
    EXPECT_EQ(m.readFile("D:\\Apps\\Probe\\docs\\uninstall.ini"), "in a subfolder");
    EXPECT_TRUE(m.fileExists(std::string(reliability::ProgramsFolder) + "\\Probe Suite\\Read me .lnk"));
    EXPECT_EQ(m.deviceWritten, (std::map<std::string, std::string>{}));
}

// The headless disk opens a device for a file named after one, as Windows
// does, so the fault can be seen: the bytes reach the device, no file is
// made.
TEST(HostileNames, TheSandboxDiskOpensDevicesLikeWindows) {
    headless::Machine m;
    headless::Session session(m);
    platform::Files& files = session.services().files();
    m.makeFolders("D:\\Apps");
    auto f = files.create("D:\\Apps\\com1.txt");
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->write("abc", 3));
    f.reset();
    m.writeFile("C:\\Work\\src.bin", "xyz");
    EXPECT_TRUE(files.copyFile("C:\\Work\\src.bin", "D:\\Apps\\NUL", true));
    EXPECT_FALSE(files.createFolder("D:\\Apps\\CON"));
    EXPECT_EQ(m.deviceWritten, (std::map<std::string, std::string>{{"COM1", "abc"}, {"NUL", "xyz"}}));
    EXPECT_FALSE(m.fileExists("D:\\Apps\\com1.txt"));
    EXPECT_FALSE(m.fileExists("D:\\Apps\\NUL"));
}

}  // namespace
