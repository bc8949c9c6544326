// The wizard: page texts, the page flow with its skipped pages and the
// licence rule, the banner, the destination folder, browsing and quitting.
#include "installer_harness.h"

using namespace platform;
using namespace testpkg;

namespace {

// The exact text the quit prompt must show. It is compared whole, so any change to its wording,
// double spaces or full-width punctuation breaks the tests that use it.
const char* QuitQuestion =
    "Do you want to exit？\r\n\r\nThe setup hasn't completed, if you exit to setup program now, this "
    "software  won't can setup your computer。\r\n\r\nYou hereafter can also install。\r\n\r\nTo go "
    "on a setup, please press a“No”button。\r\nTo exit a setup, please press a“Yes”button。";

// Test fixture on top of InstallerRun with two shortcuts into the wizard window.
struct WizardFlow : InstallerRun {
    // The reference dynamic_cast throws std::bad_cast when the control is not a headless canvas.
    // Its drawn list records each draw call made on the banner.
    headless::HCanvas& banner() {
        return dynamic_cast<headless::HCanvas&>(wizard().get<Canvas>("BannerCanvas"));
    }
    // Reports only the button's own enabled flag, not whether a disabled parent blocks it.
    bool enabled(const std::string& button) { return wizard().find(button)->enabled(); }
};

// After start the wizard must be on page 0 with Back disabled and the banner hidden, and the
// product name must appear in the welcome, start and success texts.
TEST_F(WizardFlow, PageTextsCarryTheProductName) {
    Package p;
    p.product = "Scale";
    p.license = "L text";
    p.readme = "R text";
    start(p);
    EXPECT_EQ(text("WelcomeLabel"), "Welcome the use“Scale”software！");
    EXPECT_EQ(text("StartSetupLabel"),
              "The reserve setup now“Scale”。\r\n\r\nPress“Next” to start installing or press“Back”"
              "to reinput a setup information。");
    EXPECT_EQ(text("SuccessLabel"),
              "“Scale”Have already been successfully setup。\r\n\r\nPress“Finish”end setup program。");
    EXPECT_EQ(text("LicenseEdit"), "L text");
    EXPECT_EQ(text("ReadmeEdit"), "R text");
    EXPECT_EQ(page(), 0);
    EXPECT_FALSE(enabled("BackButton"));
    EXPECT_FALSE(wizard().find("BannerCanvas")->visible());
    // The brand has a background of its own; the other labels show the page.
    EXPECT_EQ(wizard().find("BrandLabel")->backColor(), ButtonFace);
    EXPECT_EQ(wizard().find("WelcomeLabel")->backColor(), DefaultColor);
}

// Pages are numbered 0 welcome, 1 licence, 2 readme, 3 path and 4 start setup. An empty licence or
// readme drops its page in both directions. In "no licence", Next goes 0, 2, 3, 4 and Back goes 3,
// 2, then 0, passing over 1.
TEST_F(WizardFlow, EmptyPagesAreSkippedBothWays) {
    struct Case {
        const char* name;
        std::string license, readme;
        std::vector<int> forward;  // pages reached by Next from 0
        std::vector<int> backward;  // pages reached by Back from 4
    } cases[] = {
        {"both empty", "", "", {3, 4}, {3, 0}},
        {"no readme", "L", "", {1, 3, 4}, {3, 1}},
        {"no licence", "", "R", {2, 3, 4}, {3, 2, 0}},
        {"both", "L", "R", {1, 2, 3, 4}, {3, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::Machine m;
        m.arguments = {PackagePath};
        Package p;
        p.license = c.license;
        p.readme = c.readme;
        m.writeFile(PackagePath, p.bytes());
        headless::Session s(m);
        s.start(installer::InstallerMain);
        auto pageNow = [&] { return s.control<TabControl>(Wizard, "PageTabs").page(); };
        std::vector<int> forward, backward;
        // Next stays disabled on the licence page until it is accepted, so the loop accepts it
        // before clicking.
        while (pageNow() < 4) {
            if (pageNow() == 1) s.click(Wizard, "AcceptRadio");
            s.click(Wizard, "NextButton");
            forward.push_back(pageNow());
        }
        while (pageNow() > 0) {
            if (pageNow() == 1) break;  // leaving it needs acceptance again
            s.click(Wizard, "BackButton");
            backward.push_back(pageNow());
        }
        EXPECT_EQ(forward, c.forward);
        EXPECT_EQ(backward, c.backward);
        // No move in either direction may raise a message box.
        EXPECT_TRUE(s.boxes().empty());
    }
}

// With the licence empty and the readme present, the first Next lands on page 2, where the banner
// is shown.
TEST_F(WizardFlow, BannerShowsThePageTitleAndHidesOnTheWelcomePage) {
    Package p;
    p.license = "";
    start(p);
    next();
    EXPECT_EQ(page(), 2);
    EXPECT_TRUE(wizard().find("BannerCanvas")->visible());
    EXPECT_TRUE(wizard().find("BrandLabel")->visible());
    EXPECT_TRUE(wizard().find("SeparatorShape")->visible());
    // The page title is drawn once, at x 20 and y 15.
    ASSERT_EQ(banner().drawn.size(), 1u);
    EXPECT_EQ(banner().drawn[0].x, 20);
    EXPECT_EQ(banner().drawn[0].y, 15);
    EXPECT_EQ(title(), "Self-statement");
    // These go from 2 to 3 to 4, and the first Back returns to 3. The last two Backs go 3 to 2 to
    // 0, passing over the empty licence page.
    next();
    next();
    EXPECT_EQ(title(), "Start setup");
    back();
    EXPECT_EQ(title(), "Setup path");
    back();
    back();
    EXPECT_EQ(page(), 0);
    EXPECT_FALSE(wizard().find("BannerCanvas")->visible());
    EXPECT_FALSE(wizard().find("BrandLabel")->visible());
    EXPECT_FALSE(wizard().find("SeparatorShape")->visible());
}

// Leaving the licence page and coming back resets it to declined, so it must be accepted again
// every time.
TEST_F(WizardFlow, LicencePageAlwaysStartsDeclined) {
    start(Package());
    next();
    EXPECT_EQ(page(), 1);
    EXPECT_TRUE(session->control<RadioButton>(Wizard, "DeclineRadio").checked());
    EXPECT_FALSE(enabled("NextButton"));
    // The harness presses buttons as a user would and refuses a disabled one.
    EXPECT_THROW(next(), std::logic_error);  // a disabled button cannot be pressed
    accept();
    EXPECT_TRUE(enabled("NextButton"));
    next();
    EXPECT_EQ(page(), 2);
    back();
    EXPECT_EQ(page(), 1);
    EXPECT_FALSE(session->control<RadioButton>(Wizard, "AcceptRadio").checked());
    EXPECT_TRUE(session->control<RadioButton>(Wizard, "DeclineRadio").checked());
    EXPECT_FALSE(enabled("NextButton"));
}

// Back from a declined licence page does not go to page 0. It asks the quit question, whose
// default button is No.
TEST_F(WizardFlow, BackFromTheDeclinedLicenceAsksNoStaysYesQuits) {
    start(Package());
    next();
    back();
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->text, QuitQuestion);
    EXPECT_EQ(box()->caption, "Inquire");
    EXPECT_EQ(box()->icon, Icon::Question);
    EXPECT_EQ(box()->buttons, Buttons::YesNo);
    EXPECT_EQ(box()->defaultButton, 1);  // No
    // No keeps the wizard on the licence page. Yes ends the run with exit code 0, leaves no file
    // at PackagePath and leaves no Background window.
    session->answer(Answer::No);
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(title(), "Approbation");
    back();
    session->answer(Answer::Yes);
    EXPECT_FALSE(session->running());
    EXPECT_EQ(session->exitCode(), 0);
    EXPECT_FALSE(machine.fileExists(PackagePath));
    EXPECT_EQ(session->window(Background), nullptr);
}

// Each answer is queued before the action that opens its box. Cancel and closing the window each
// ask once, so two No answers leave the run going, and a Yes on the third box ends it.
TEST_F(WizardFlow, CancelAndCloseBoxAskBeforeQuitting) {
    start(Package());
    session->queueAnswer(Answer::No);
    session->click(Wizard, "CancelButton");
    session->queueAnswer(Answer::No);
    session->closeWindow(Wizard);
    EXPECT_TRUE(session->running());
    EXPECT_EQ(session->boxes().size(), 2u);
    session->queueAnswer(Answer::Yes);
    session->closeWindow(Wizard);
    EXPECT_FALSE(session->running());
    EXPECT_FALSE(machine.fileExists(PackagePath));
}

// A relative folder with under set to 1 goes below Program Files on the Windows directory's drive.
// Examples: "E:\\WIN" gives "E:\\Program Files\\". Under 0, a leading backslash or an empty
// Windows directory gives the root "c:\\". A folder with a drive is kept as it is, and blanks
// around it are trimmed.
TEST_F(WizardFlow, DefaultDestinationFolder) {
    struct Case {
        std::string folder;
        int32_t under;
        std::string windows;
        std::string expected;
    } cases[] = {
        {"MyApp", 1, "C:\\WINDOWS", "C:\\Program Files\\MyApp"},
        {"MyApp", 0, "C:\\WINDOWS", "c:\\MyApp"},
        {"\\MyApp", 1, "C:\\WINDOWS", "c:\\MyApp"},
        {"\\MyApp", 0, "C:\\WINDOWS", "c:\\MyApp"},
        {"D:\\Apps\\MyApp", 1, "C:\\WINDOWS", "D:\\Apps\\MyApp"},
        {"", 1, "E:\\WIN", "E:\\Program Files\\"},
        {"", 0, "C:\\WINDOWS", "c:\\"},
        {"MyApp", 1, "", "c:\\MyApp"},
        {"  MyApp ", 1, "C:\\WINDOWS", "C:\\Program Files\\MyApp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.folder + "\" under " + std::to_string(c.under) + " " + c.windows);
        headless::Machine m;
        m.arguments = {PackagePath};
        m.windowsDirectory = c.windows;
        Package p;
        p.defaultFolder = c.folder;
        p.underProgramFiles = c.under;
        m.writeFile(PackagePath, p.bytes());
        headless::Session s(m);
        s.start(installer::InstallerMain);
        EXPECT_EQ(s.control<Edit>(Wizard, "PathEdit").text(), c.expected);
    }
}

// Builds the refusal text around the folder as shown after resolving, not as typed.
std::string SystemFolderMessage(const std::string& folder) {
    return "The setup path“" + folder +
           "”is a folder of the system，can't setup the software to it。\r\n\r\nPlease input another catalog path。";
}

// Next on the path page shows the folder as it will be used, with "." and
// ".." resolved, and refuses the Windows folder and what is in it, Program
// Files itself and the special folders themselves; the user may choose
// another folder.
TEST_F(WizardFlow, ASystemFolderIsRefusedOnThePathPageAsUsed) {
    // In "C:\\Program Files\\..\\..\\Windows" the first ".." reaches "C:\\" and the second stays
    // at the root, giving "C:\\Windows". "C:\\Windows.\\Temp" loses its trailing dot, and a
    // trailing backslash is kept.
    struct Case {
        const char* typed;
        const char* shown;
        bool refused;
    } cases[] = {
        {"C:\\WINDOWS", "C:\\WINDOWS", true},
        {"c:\\windows\\System32\\Demo", "c:\\windows\\System32\\Demo", true},
        {"C:\\Program Files\\..\\..\\Windows", "C:\\Windows", true},
        {"C:\\Program Files\\Demo\\..", "C:\\Program Files", true},
        {"C:\\Windows.\\Temp", "C:\\Windows\\Temp", true},
        {"C:\\Program Files\\", "C:\\Program Files\\", true},
        {"C:\\Users\\user\\Desktop", "C:\\Users\\user\\Desktop", true},
        {"C:\\Users\\user\\Documents\\", "C:\\Users\\user\\Documents\\", true},
        {"C:\\Users\\user\\Start Menu\\Programs\\Startup", "C:\\Users\\user\\Start Menu\\Programs\\Startup", true},
        {"C:\\Users\\user\\Desktop\\Demo", "C:\\Users\\user\\Desktop\\Demo", false},
        {"C:\\Program Files\\Demo", "C:\\Program Files\\Demo", false},
        {"D:\\Apps\\.\\Demo\\..\\Demo2", "D:\\Apps\\Demo2", false},
        {"C:\\..\\..", "C:\\", false},
        {"C:\\", "C:\\", false},
    };
    Package p;
    // With both texts empty, the first Next from page 0 goes straight to the path page.
    p.license = p.readme = "";
    start(p);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // An accepted folder moves the wizard on to page 4, so each case returns to the path page
        // first.
        toPathPage();
        session->paste(Wizard, "PathEdit", c.typed);
        next();
        EXPECT_EQ(text("PathEdit"), c.shown);
        if (c.refused) {
            ASSERT_NE(box(), nullptr);
            EXPECT_EQ(box()->text, SystemFolderMessage(c.shown));
            EXPECT_EQ(box()->caption, "Error");
            session->answer(Answer::Ok);
            // Pressing OK on the error leaves the user on the path page to choose again.
            EXPECT_EQ(page(), 3);
        } else {
            EXPECT_EQ(box(), nullptr);
            EXPECT_EQ(page(), 4);
        }
    }
}

// A package whose default folder climbs into the Windows folder: the path
// page shows where that is, and plain Next clicks write nothing there.
TEST_F(WizardFlow, ADefaultFolderInTheWindowsFolderIsShownResolvedAndRefused) {
    // A known win.ini is written first, so the last check shows that the package's file of the
    // same name was never copied over it.
    machine.writeFile("C:\\WINDOWS\\win.ini", "[fonts]\r\n");
    Package p;
    p.license = p.readme = "";
    // Under Program Files this is "C:\\Program Files\\..\\..\\WINDOWS", and the ".." parts resolve
    // to "C:\\WINDOWS".
    p.defaultFolder = "..\\..\\WINDOWS";
    p.underProgramFiles = 1;
    p.files.push_back({0, "win.ini", "", "planted"});
    start(p);
    next();
    ASSERT_EQ(page(), 3);
    EXPECT_EQ(text("PathEdit"), "C:\\WINDOWS");
    next();
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->text, SystemFolderMessage("C:\\WINDOWS"));
    session->answer(Answer::Ok);
    EXPECT_EQ(page(), 3);
    EXPECT_EQ(machine.readFile("C:\\WINDOWS\\win.ini"), "[fonts]\r\n");
}

// Any other key only edits the box: 'x' is appended to the default "D:\\Apps\\Demo". Enter (13)
// validates and moves on, as Next does.
TEST_F(WizardFlow, EnterInThePathBoxActsAsNext) {
    Package p;
    p.license = p.readme = "";
    start(p);
    next();
    ASSERT_EQ(page(), 3);
    session->pressKey(Wizard, "PathEdit", 'x');
    EXPECT_EQ(page(), 3);
    session->pressKey(Wizard, "PathEdit", 13);
    EXPECT_EQ(page(), 4);
    EXPECT_EQ(title(), "Start setup");
    EXPECT_EQ(text("PathEdit"), "D:\\Apps\\Demox");
}

TEST_F(WizardFlow, BrowsePutsTheChosenFolderIntoThePathBox) {
    Package p;
    p.license = p.readme = "";
    start(p);
    next();
    // The setup library's ViewDir is called with the prompt and 256, as the recorded call shows,
    // and what it returns is placed in the path box.
    SetupDll().chosenFolder = "E:\\Chosen";
    session->click(Wizard, "BrowseButton");
    ASSERT_EQ(SetupDll().calls.size(), 1u);
    EXPECT_EQ(SetupDll().calls[0], "ViewDir(Please input to setup path:,256)");
    EXPECT_EQ(text("PathEdit"), "E:\\Chosen");
    EXPECT_TRUE(wizard().find("PathEdit")->focused());
    // An empty result leaves the box as it was.
    SetupDll().chosenFolder = "";
    session->click(Wizard, "BrowseButton");
    EXPECT_EQ(text("PathEdit"), "E:\\Chosen");
    // Only the library beside the installer is ever loaded.
    EXPECT_EQ(machine.loadAttempts, std::vector<std::string>{"C:\\Tool\\setup.dll"});
}

// Without C:\\Tool\\setup.dll the load-failure message is shown. With it but lacking ViewDir, the
// not-found message is shown. Either way, answering OK ends the installer with exit code 1.
TEST_F(WizardFlow, MissingSetupLibraryOrFunctionEndsTheInstaller) {
    struct Case {
        bool library;
        const char* message;
    } cases[] = {
        {false, "加载动态库“C:\\Tool\\setup.dll”失败，无法调用函数“ViewDir”!"},
        {true, "动态库“C:\\Tool\\setup.dll”中找不到函数“ViewDir”!"},
    };
    for (const Case& c : cases) {
        headless::Machine m;
        m.arguments = {PackagePath};
        Package p;
        p.license = p.readme = "";
        m.writeFile(PackagePath, p.bytes());
        // A library in the current directory is never taken instead.
        m.writeFile("C:\\Work\\setup.dll", "elsewhere");
        // A working ViewDir in the current directory makes the test fail if that copy were used
        // instead.
        m.registerLibrary("C:\\Work\\setup.dll", {{"ViewDir", reinterpret_cast<void*>(&FakeViewDir)}});
        if (c.library) {
            m.writeFile("C:\\Tool\\setup.dll", "without ViewDir");
            m.registerLibrary("C:\\Tool\\setup.dll", {{"reg", reinterpret_cast<void*>(&FakeReg)}});
        }
        headless::Session s(m);
        s.start(installer::InstallerMain);
        s.click(Wizard, "NextButton");
        s.click(Wizard, "BrowseButton");
        ASSERT_NE(s.openBox(), nullptr);
        EXPECT_EQ(s.openBox()->text, c.message);
        EXPECT_EQ(s.openBox()->caption, "错误");
        s.answer(Answer::Ok);
        EXPECT_EQ(s.exitCode(), 1);
    }
}

}  // namespace
