// The uninstall record as it lands on disk: byte for byte the file that
// writing one value at a time through the profile writer gave (the golden
// files under golden/ were made that way), complete whenever setup.dll is
// called and when a fatal error ends the installer; and an installation of
// many files that finishes.
#include <fstream>
#include <sstream>

#include "engine/record_writer.h"
#include "installer_harness.h"
#include "platform_reg.h"

using namespace platform;
using namespace testpkg;

namespace {

const std::string P = "C:\\Users\\user\\Programs\\";

// setup.dll as it is shipped, on the session's services: reg lists what it
// made in [reg] of the record; regocx notes what the record held when it
// was called.
struct RecordingSetup {
    Services* services = nullptr;
    std::string record;                    // the file the calls look at
    std::vector<std::string> seenByRegOcx;  // its bytes at each regocx call
    std::string seenByReg;
};
RecordingSetup& Recording() {
    static RecordingSetup r;
    return r;
}
std::string RecordNow() {
    RecordingSetup& r = Recording();
    return ReadWholeFile(r.services->files(), r.record).value_or("<no file>");
}
int32_t PLATFORM_STDCALL RegWritingTheRecord(const char* name, const char* folder, const char* main,
                                             int32_t menu, int32_t desktop, int32_t uninstall) {
    Recording().seenByReg = RecordNow();
    setupdll::Reg(*Recording().services, setupdll::RegRequestOf(name, folder, main, menu, desktop, uninstall));
    return 1;
}
int32_t PLATFORM_STDCALL RegOcxNotingTheRecord(const char*, const char* param) {
    Recording().seenByRegOcx.push_back(RecordNow());
    return std::string(param) == "refuse" ? 0 : 1;
}

std::string Golden(const std::string& name) {
    std::ifstream f(std::string(GOLDEN_DIR) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

struct UninstallRecord : InstallerRun {
    void SetUp() override {
        InstallerRun::SetUp();
        Recording() = RecordingSetup{};
        machine.registerLibrary("C:\\Tool\\setup.dll",
                                {{"ViewDir", reinterpret_cast<void*>(&FakeViewDir)},
                                 {"reg", reinterpret_cast<void*>(&RegWritingTheRecord)},
                                 {"regocx", reinterpret_cast<void*>(&RegOcxNotingTheRecord)}});
        machine.writeFile("C:\\Work\\uninstall.exe", "UNINSTALLER");
        machine.setString(Hive::CurrentUser,
                          "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                          "Programs", "C:\\Users\\user\\Programs");
        machine.makeFolders("C:\\Users\\user\\Programs");
        machine.makeFolders("C:\\Users\\user\\Desktop");
    }

    void installInto(const Package& p, const std::string& folder) {
        start(p);
        Recording().services = &session->services();
        Recording().record = folder + "\\uninstall.ini";
        install(folder);
    }
    std::string record(const std::string& folder) {
        return machine.readFile(folder + "\\uninstall.ini").value_or("<no file>");
    }
    // On a mismatch the bytes are left beside the build for a diff.
    void expectGolden(const std::string& name, const std::string& actual) {
        std::string golden = Golden(name);
        if (actual != golden) std::ofstream(name + ".actual", std::ios::binary) << actual;
        ASSERT_FALSE(golden.empty()) << "golden file " << name << " is missing";
        EXPECT_EQ(actual, golden) << "written to " << name << ".actual";
    }

    // Stored files of every kind, components registered, refused and
    // unregistrable, a folder tree two levels deep, menu entries, and every
    // switch on.
    static Package everything() {
        Package p;
        p.version = 4;
        p.product = "Demo 称重";
        p.license = p.readme = "";
        p.uninstallerOn = p.menuShortcutsOn = p.desktopShortcutOn = p.programShortcutOn = 1;
        p.menu = {{"Demo", "Demo", 0},
                  {"Demo\\Settings", "readme.txt", 1},
                  {"Demo\\工具", "Demo\\工具", 0},
                  {"Demo\\工具\\Manual", "docs\\说明.txt", 1}};
        p.files = {{2, "app.exe", "", "EXE"},
                   {6, "gauge.ocx", "Gauge#sample component", "OCX"},
                   {6, "refused.ocx", "refuse", "R"},
                   {0, "readme.txt", "", "TXT"},
                   {6, "dial.ocx", "表盘", "D"},
                   {6, "plain.ocx", "", "P"},
                   {6, "hash.ocx", "#only", "H"}};
        p.tree = {{0, 0, "bin", ""},   {1, 1, "a.dll", "A"},   {1, 0, "plug", ""},
                  {3, 1, "p.dll", "P"}, {0, 0, "docs", ""},   {5, 1, "说明.txt", "T"},
                  {0, 0, "empty", ""},  {0, 1, "top.txt", ""}};
        return p;
    }
};

TEST_F(UninstallRecord, FullInstallationWritesTheGoldenRecord) {
    const std::string folder = "D:\\Apps\\New\\Demo";
    installInto(everything(), folder);
    ASSERT_EQ(page(), 6);
    expectGolden("uninstall_full.ini", record(folder));
}

TEST_F(UninstallRecord, SetupLibraryFindsTheRecordCompleteAtEachCall) {
    const std::string folder = "D:\\Apps\\New\\Demo";
    installInto(everything(), folder);
    ASSERT_EQ(page(), 6);
    std::vector<std::string> seen = {"<no file>", "[ocx]\r\n2=Gauge\r\n", "[ocx]\r\n2=Gauge\r\n",
                                     "[ocx]\r\n2=Gauge\r\n5=表盘\r\n"};
    EXPECT_EQ(Recording().seenByRegOcx, seen);
    EXPECT_EQ(Recording().seenByReg, "[ocx]\r\n2=Gauge\r\n5=表盘\r\n7=\r\n");
    // What reg added stays, ahead of what the installer wrote after it.
    std::string r = record(folder);
    EXPECT_NE(r.find("[reg]\r\n"), std::string::npos);
    EXPECT_LT(r.find("[reg]"), r.find("[Info]"));
}

TEST_F(UninstallRecord, FatalErrorWhileCopyingLeavesWhatWasWritten) {
    const std::string folder = "D:\\Apps\\Demo";
    Package p = everything();
    p.files = {{6, "a.ocx", "A#x", "A"}, {6, "b.ocx", "B", "B"}, {0, "locked.txt", "", "L"},
               {6, "c.ocx", "C", "C"}};
    machine.makeFolders(folder);
    machine.lock(folder + "\\locked.txt");
    installInto(p, folder);
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->text, "创建文件“" + folder + "\\locked.txt”失败!");
    // Complete while the message shows, and after the end.
    expectGolden("uninstall_fatal_copying.ini", record(folder));
    session->answer(Answer::Ok);
    EXPECT_EQ(session->exitCode(), 1);
    expectGolden("uninstall_fatal_copying.ini", record(folder));
}

TEST_F(UninstallRecord, FatalErrorWhileRegisteringLeavesWhatWasWritten) {
    const std::string folder = "D:\\Apps\\Demo";
    machine.lock("C:\\Work\\uninstall.exe");
    installInto(everything(), folder);
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->text, "Copy“" + folder + "\\uninstall.exe”file failure!");
    expectGolden("uninstall_fatal_registration.ini", record(folder));
    session->answer(Answer::Ok);
    EXPECT_EQ(session->exitCode(), 1);
    expectGolden("uninstall_fatal_registration.ini", record(folder));
}

// Values not yet handed over go into the file before a fatal error's
// message shows, when the writer is handed in; a writer that has gone
// writes nothing.
TEST_F(UninstallRecord, FatalErrorHandsOverWhatTheWriterHolds) {
    machine.makeFolders("D:\\Apps\\Demo");
    session->start([](Services& s) -> int {
        installer::Installer app(s);
        const formats::Destination where("D:\\Apps\\Demo");
        {
            installer::RecordWriter gone(app, where);
            gone.write("gone", "1", "never handed over");
        }
        installer::RecordWriter writer(app, where);
        writer.write("uninstall", "1", "D:\\Apps\\Demo\\a.txt");
        writer.handOver();
        writer.write("uninstall", "2", "D:\\Apps\\Demo\\b.txt");
        writer.write("Info", "title", "Demo");
        installer::FatalError(app, "stop", &writer);
    });
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->text, "stop");
    const std::string written =
        "[uninstall]\r\n1=D:\\Apps\\Demo\\a.txt\r\n2=D:\\Apps\\Demo\\b.txt\r\n[Info]\r\ntitle=Demo\r\n";
    EXPECT_EQ(record("D:\\Apps\\Demo"), written);
    session->answer(Answer::Ok);
    EXPECT_EQ(session->exitCode(), 1);
    EXPECT_EQ(record("D:\\Apps\\Demo"), written);
}

TEST_F(UninstallRecord, StoppedInstallationKeepsTheComponentsWritten) {
    const std::string folder = "D:\\Apps\\Demo";
    Package p = everything();
    p.files = {{6, "a.ocx", "A", "A"}, {0, "b.txt", "", "B"}, {0, "c.txt", "", "C"}};
    start(p);
    Recording().services = &session->services();
    // Cancel before the third record, and Yes to the question.
    auto count = std::make_shared<int>(0);
    session->onProcessEvents = [this, count] {
        lookTakesTime();
        if (++*count == 3) wizard().get<Button>("CancelButton").Clicked();
    };
    session->queueAnswer(Answer::Yes);
    install(folder);
    EXPECT_FALSE(session->running());
    EXPECT_FALSE(machine.fileExists(folder + "\\c.txt"));
    EXPECT_EQ(record(folder), "[ocx]\r\n1=A\r\n");
}

TEST_F(UninstallRecord, TwentyThousandFilesAreInstalled) {
    const std::string folder = "D:\\Apps\\Many";
    Package p;
    p.license = p.readme = "";
    p.uninstallerOn = 1;
    p.files = {{2, "app.exe", "", "EXE"}};
    // 20 folders of 1,000 files each, the folders one inside the other.
    const int folders = 20, perFolder = 1000;
    int32_t parent = 0;
    for (int f = 0; f < folders; ++f) {
        p.tree.push_back({parent, 0, "d" + std::to_string(f), ""});
        int32_t self = static_cast<int32_t>(p.tree.size());
        for (int i = 0; i < perFolder; ++i)
            p.tree.push_back({self, 1, "f" + std::to_string(i) + ".txt", std::to_string(i)});
        parent = self;
    }
    machine.makeFolders(folder);
    installInto(p, folder);
    ASSERT_EQ(page(), 6);

    std::string deepest = folder;
    for (int f = 0; f < folders; ++f) deepest += "\\d" + std::to_string(f);
    EXPECT_EQ(machine.readFile(deepest + "\\f999.txt"), "999");
    EXPECT_EQ(machine.readFile(folder + "\\d0\\f0.txt"), "0");
    // The [uninstall] section read once: its keys run 1, 2, 3...
    std::vector<std::string> entries;
    std::string r = record(folder);
    size_t at = r.find("[uninstall]\r\n");
    ASSERT_NE(at, std::string::npos);
    at += 13;
    for (size_t end; at < r.size() && r[at] != '[' && (end = r.find("\r\n", at)) != std::string::npos;
         at = end + 2) {
        std::string key = std::to_string(entries.size() + 1) + "=";
        ASSERT_EQ(r.compare(at, key.size(), key), 0) << r.substr(at, end - at);
        entries.push_back(r.substr(at + key.size(), end - at - key.size()));
    }
    // The files, the uninstaller and its record, the folders.
    ASSERT_EQ(entries.size(), static_cast<size_t>(1 + folders * perFolder + 2 + folders));
    EXPECT_EQ(entries[1], folder + "\\d0\\f0.txt");
    EXPECT_EQ(entries[folders * perFolder], deepest + "\\f999.txt");
    EXPECT_EQ(entries.back(), folder + "\\d0");
}

}  // namespace
