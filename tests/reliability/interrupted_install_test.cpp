// The installation that did not finish: the installer ended (killed, or a
// fatal error) while it copied or while it wrote the uninstall record. The
// uninstaller run on what was left says what it could not remove instead of
// reporting success; the installer run again over it installs the whole
// product, and the uninstaller then removes it all, its own files and
// folder included.
#include <gtest/gtest.h>

#include "formats/uninstall_record.h"
#include "install_run.h"
#include "package_variants.h"
#include "uninstall_main.h"

namespace {

using platform::Hive;
using platform::Text;

const Text Folder = "D:\\Apps\\Probe";
const Text ProductKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Probe Suite";

// The probe package with a tree of a few hundred files.
pkgbuild::Package BigProbe() {
    pkgbuild::Package p = variants::Probe();
    p.tree.push_back({0, 0, "data", ""});
    int data = static_cast<int>(p.tree.size());
    for (int i = 0; i < 120; ++i) p.tree.push_back({data, 1, "f" + std::to_string(i) + ".bin", "data " + std::to_string(i)});
    return p;
}

// The probe's registered component, as the system loads it.
int32_t PLATFORM_STDCALL Unregistered() { return 0; }
void PreparePc(headless::Machine& m) {
    reliability::PreparePc(m, pkgbuild::WritePackage(BigProbe()));
    m.registerLibrary(Folder + "\\gauge.ocx", {{"DllUnregisterServer", reinterpret_cast<void*>(&Unregistered)}});
    // Windows on the drive of the installation, so that the uninstaller's
    // own file can be moved out of its folder.
    m.windowsDirectory = "D:\\WINDOWS";
    m.makeFolders("D:\\WINDOWS\\Temp");
}

struct UninstallOutcome {
    int exitCode = -1;
    std::vector<std::string> boxes;
};

// uninstall.exe from the installation folder, every question answered yes.
UninstallOutcome RunUninstaller(headless::Machine& m) {
    UninstallOutcome out;
    Text run = m.runDirectory, program = m.programFile, current = m.currentDirectory;
    m.runDirectory = Folder;
    m.programFile = "uninstall.exe";
    m.currentDirectory = Folder;
    {
        headless::Session session(m);
        session.start(uninstall::UninstallMain);
        for (int i = 0; i < 4 && session.running(); ++i) {
            const headless::BoxRecord* box = session.openBox();
            if (!box) break;
            out.boxes.push_back(box->text);
            session.answer(box->buttons == platform::Buttons::YesNo ? platform::Answer::Yes : platform::Answer::Ok);
        }
        out.exitCode = session.running() ? -1 : session.exitCode();
    }
    m.runDirectory = run;
    m.programFile = program;
    m.currentDirectory = current;
    return out;
}

// The installation folder's files and their bytes. (The record of an
// installation into a folder that was there already does not name the
// folder; it is not compared.)
std::map<std::string, std::string> Installed(const headless::Machine& m) {
    std::map<std::string, std::string> out;
    for (auto& [path, bytes] : DiskPicture::Of(m).files)
        if (path.rfind("D/Apps/Probe/", 0) == 0 && path != "D/Apps/Probe/uninstall.ini") out[path] = bytes;
    return out;
}

void ExpectNothingLeft(const headless::Machine& m) {
    EXPECT_FALSE(m.folderExists(Folder));
    EXPECT_FALSE(m.folderExists(std::string(reliability::ProgramsFolder) + "\\Probe Suite"));
    EXPECT_FALSE(m.keyExists(Hive::LocalMachine, ProductKey));
}

// Installs again over what is left, checks that the installation is whole,
// and removes it.
void InstallAgainAndRemove(headless::Machine& m, const std::map<std::string, std::string>& whole) {
    PreparePc(m);
    reliability::InstallOutcome again = reliability::RunInstaller(m);
    ASSERT_TRUE(again.finished);
    EXPECT_EQ(again.boxes, std::vector<std::string>{});
    EXPECT_EQ(Installed(m), whole);
    UninstallOutcome removed = RunUninstaller(m);
    EXPECT_EQ(removed.exitCode, 0);
    ASSERT_EQ(removed.boxes.size(), 2u);
    EXPECT_EQ(removed.boxes[1], "“Probe Suite” has been removed from this computer.");
    ExpectNothingLeft(m);
}

class InterruptedInstall : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Machine reference;
        reliability::PreparePc(reference, pkgbuild::WritePackage(BigProbe()));
        ASSERT_TRUE(reliability::RunInstaller(reference).finished);
        whole = Installed(reference);
        record = *reference.readFile(Folder + "\\uninstall.ini");
    }
    std::map<std::string, std::string> whole;
    std::string record;
};

// The installer ends while it copies, at the 1st, the 60th and the last
// file of the tree: no uninstaller in the folder yet.
TEST_F(InterruptedInstall, WhileCopying) {
    for (int at : {0, 59, 119}) {
        SCOPED_TRACE(at);
        headless::Machine m;
        PreparePc(m);
        Text stop = Folder + "\\data\\f" + std::to_string(at) + ".bin";
        reliability::RunInstaller(m, [stop](headless::Machine& mm) {
            mm.failCreate = [stop](const Text& path) { return path == stop; };
        });
        EXPECT_FALSE(m.fileExists(Folder + "\\uninstall.exe"));
        InstallAgainAndRemove(m, whole);
    }
}

// The installer ends while it writes the record, one value at a time: the
// record holds its first lines only, and no system entry was written yet.
TEST_F(InterruptedInstall, WhileWritingTheRecord) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < record.size();) {
        size_t end = record.find("\r\n", at);
        lines.push_back(record.substr(at, end + 2 - at));
        at = end + 2;
    }
    size_t ownEntry = record.substr(0, record.find("\\uninstall.ini\r\n")).size();
    size_t linesBeforeOwn = 0;
    for (size_t n = 0; n < ownEntry; n += lines[linesBeforeOwn++].size()) {}
    // Early, half way through the installed files, just before the
    // uninstaller's own entries, and among the folders after them.
    for (size_t keep : {size_t{8}, lines.size() / 2, linesBeforeOwn - 2, linesBeforeOwn + 3}) {
        SCOPED_TRACE(keep);
        headless::Machine m;
        PreparePc(m);
        ASSERT_TRUE(reliability::RunInstaller(m).finished);
        std::string cut;
        for (size_t i = 0; i < keep; ++i) cut += lines[i];
        m.writeFile(Folder + "\\uninstall.ini", cut);
        m.registry.erase({static_cast<int>(Hive::LocalMachine), platform::LowerAscii(ProductKey)});

        UninstallOutcome partial = RunUninstaller(m);
        EXPECT_EQ(partial.exitCode, 1);
        ASSERT_EQ(partial.boxes.size(), 2u);
        EXPECT_EQ(partial.boxes[1].find("has been removed from this computer"), std::string::npos) << partial.boxes[1];
        EXPECT_NE(partial.boxes[1].find("The uninstaller and its record stay in “D:\\Apps\\Probe”"), std::string::npos);
        EXPECT_TRUE(m.fileExists(Folder + "\\uninstall.exe"));
        if (keep < linesBeforeOwn) {
            EXPECT_EQ(partial.boxes[1].rfind("The uninstall record “D:\\Apps\\Probe\\uninstall.ini” is incomplete", 0), 0u);
        }

        InstallAgainAndRemove(m, whole);
    }
}

// The uninstaller reads a record of at most 16 MiB; the installer keeps to
// the same bound. A package of files with long names whose record comes
// within 200 KiB of the bound installs and is removed whole; one whose
// record would pass it is refused before anything is written. (Before, a
// package of 5,600 files in a deep tree wrote an 18 MB record that its
// uninstaller refused.)
TEST(RecordBound, AnInstallationNearTheBoundIsRemovedOnePastItIsRefused) {
    const int64_t bound = formats::record::MostRecordBytes;
    // Each file is a record line of about 260 bytes: "12345=D:\Apps\Probe\data\" and its name.
    const std::string filler(226, 'x');
    auto package = [&](int files) {
        pkgbuild::Package p = variants::Probe();
        p.tree = {{0, 0, "data", ""}};
        for (int i = 0; i < files; ++i) p.tree.push_back({1, 1, std::to_string(100000 + i) + filler, ""});
        return pkgbuild::WritePackage(p);
    };
    const int64_t line = 6 + 14 + 5 + 6 + 226 + 2;
    const int near = static_cast<int>((bound - (200 << 10)) / line), past = static_cast<int>(bound / line) + 10;

    headless::Machine over;
    reliability::PreparePc(over, package(past));
    reliability::InstallOutcome refused = reliability::RunInstaller(over);
    EXPECT_FALSE(refused.finished);
    EXPECT_EQ(refused.boxes, std::vector<std::string>{"数据文件“C:\\Work\\setup.pkg”安装的文件太多，卸载记录将超过16 MB，"
                                                      "卸载程序无法读取!"});
    EXPECT_FALSE(over.folderExists(Folder));

    headless::Machine m;
    PreparePc(m);
    m.writeFile(reliability::PackagePath, package(near));
    reliability::InstallOutcome installed = reliability::RunInstaller(m);
    ASSERT_TRUE(installed.finished);
    int64_t record = static_cast<int64_t>(m.readFile(Folder + "\\uninstall.ini")->size());
    EXPECT_LE(record, bound);
    EXPECT_GE(record, bound - (400 << 10));
    UninstallOutcome removed = RunUninstaller(m);
    EXPECT_EQ(removed.exitCode, 0);
    ASSERT_EQ(removed.boxes.size(), 2u);
    EXPECT_EQ(removed.boxes[1], "“Probe Suite” has been removed from this computer.");
    ExpectNothingLeft(m);
}

}  // namespace
