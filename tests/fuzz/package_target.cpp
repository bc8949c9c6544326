// Fuzz target: a package file, start-up through the whole installation,
// then the uninstaller over what was installed. The bytes become the
// package; the installer is driven like a user who accepts every page and
// answers every question, so the payload walk and the registration run on
// whatever the package holds; the uninstaller is told yes. Nothing may
// crash, hang, read out of bounds or write outside the sandbox, and the
// uninstaller must leave alone what is not the product's: the files beside
// the package, a file of the system, another product's uninstall entry.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/installer.h"
#include "front/installer_main.h"
#include "headless/controls.h"
#include "headless/session.h"
#include "package_reach.h"
#include "package_seal.h"
#include "uninstall_main.h"

PackageReach& PackageTargetReach() {
    static PackageReach reach;
    return reach;
}

namespace {

// What the current input reached so far.
struct InputReach {
    bool wizard = false, walk = false, reg = false, finished = false, uninstalled = false;
    long components = 0;
};

// What the uninstaller must never touch.
const char* const OtherProduct = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other Product";
const char* const SystemFile = "C:\\WINDOWS\\win.ini";
const char* const BesidePackage = "C:\\Work\\outside.dat";

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "package target: %s\n", what);
    std::abort();
}
InputReach current;

int32_t PLATFORM_STDCALL Reg(const char*, const char*, const char*, int32_t, int32_t, int32_t) {
    current.reg = true;
    return 1;
}
int32_t PLATFORM_STDCALL RegOcx(const char*, const char*) {
    ++current.components;
    return 1;
}
int32_t PLATFORM_STDCALL ViewDir(intptr_t, const char*, char* buffer) {
    buffer[0] = 0;
    return 0;
}

void Drive(headless::Session& session) {
    for (int step = 0; step < 64 && session.running(); ++step) {
        if (const headless::BoxRecord* box = session.openBox()) {
            session.answer(box->buttons == platform::Buttons::YesNo ? platform::Answer::No
                                                                      : platform::Answer::Ok);
            continue;
        }
        platform::Window* wizard = session.window("WizardWindow");
        if (!wizard) return;
        auto& tabs = wizard->get<platform::TabControl>("PageTabs");
        current.wizard = true;
        if (tabs.page() == 6) current.finished = true;
        if (tabs.page() == 1) session.click("WizardWindow", "AcceptRadio");
        if (tabs.page() >= 5) {
            session.click("WizardWindow", "CancelButton");  // Finish on page 6
            continue;
        }
        session.click("WizardWindow", "NextButton");
    }
}

// The folder of the first uninstall record on the sandbox's disk outside
// the package's own folder, as a Windows path; empty when there is none.
std::string InstalledFolder(const headless::Machine& machine) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path root = machine.root();
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (platform::LowerAscii(name) != "uninstall.ini" || !it->is_regular_file(ec)) continue;
        fs::path rel = it->path().parent_path().lexically_relative(root);
        std::string folder;
        for (const fs::path& part : rel) folder += folder.empty() ? part.string() + ":" : "\\" + part.string();
        if (platform::LowerAscii(folder) != "c:\\work") return folder;
    }
    return "";
}

// Runs the uninstaller of the installed product and answers yes.
void Uninstall(headless::Machine& machine, const std::string& folder) {
    machine.runDirectory = folder;
    machine.arguments = {};
    headless::Session session(machine);
    session.start(uninstall::UninstallMain);
    for (int step = 0; step < 8 && session.running(); ++step) {
        const headless::BoxRecord* box = session.openBox();
        if (!box) break;
        session.answer(box->buttons == platform::Buttons::YesNo ? platform::Answer::Yes : platform::Answer::Ok);
    }
    current.uninstalled = true;
}

}  // namespace

extern "C" void FuzzTargetReport() {
    const PackageReach& r = PackageTargetReach();
    std::printf("fuzz: of %ld inputs, %ld opened the wizard, %ld reached the payload walk, "
                "%ld the registration, %ld the finish page, %ld the uninstaller; %ld components registered\n",
                r.inputs, r.wizard, r.payloadWalk, r.registration, r.finished, r.uninstalled, r.components);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    current = InputReach{};
    headless::Machine machine;
    std::string package(reinterpret_cast<const char*>(data), size);
    fuzzseal::CloseSeal(package);
    machine.writeFile("C:\\Work\\setup.pkg", package);
    machine.writeFile("C:\\Work\\uninstall.exe", "MZ uninstaller");
    machine.writeFile(BesidePackage, "a file beside the package");
    machine.writeFile(SystemFile, "[fonts]\r\n");
    machine.setString(platform::Hive::LocalMachine, OtherProduct, "UninstallString", "C:\\Other\\uninstall.exe");
    machine.registerLibrary(machine.runDirectory + "\\setup.dll",
                            {{"reg", reinterpret_cast<void*>(&Reg)},
                             {"regocx", reinterpret_cast<void*>(&RegOcx)},
                             {"ViewDir", reinterpret_cast<void*>(&ViewDir)}});
    machine.arguments = {"C:\\Work\\setup.pkg"};
    headless::Session session(machine);
    // The walk lets pending events run once per payload record.
    session.onProcessEvents = [] { current.walk = true; };
    try {
        session.start(installer::InstallerMain);
        Drive(session);
    } catch (const std::logic_error&) {
        // A control the driver wanted is hidden or disabled: that run is over.
    }
    std::string installed = InstalledFolder(machine);
    if (!installed.empty()) {
        try {
            Uninstall(machine, installed);
        } catch (const std::logic_error&) {
        }
        Check(machine.fileExists(BesidePackage), "the uninstaller removed a file beside the package");
        Check(machine.fileExists(SystemFile), "the uninstaller removed a file of the system");
        Check(machine.keyExists(platform::Hive::LocalMachine, OtherProduct),
              "the uninstaller removed another product's uninstall entry");
    }

    PackageReach& r = PackageTargetReach();
    ++r.inputs;
    r.wizard += current.wizard;
    r.payloadWalk += current.walk;
    r.registration += current.reg;
    r.finished += current.finished;
    r.uninstalled += current.uninstalled;
    r.components += current.components;
    return 0;
}
