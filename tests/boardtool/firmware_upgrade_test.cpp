// The firmware upgrade behind the advanced permission.
#include <filesystem>
#include <functional>

#include "settings_fixture.h"

namespace {

// Every failure to start the upgrade below, and a grant with no source file, ends in exactly this
// box text.
const char* const CannotStart = "无法启动固件升级，请尝试以管理员身份运行本软件！!";
// The upgrade program is copied here before it is started; an existing file at this path is
// replaced.
const std::string Copy = "C:\\Program Files\\soft_temp_QX\\temp.exe";
// The path contains a space, so the started command line is expected to be the quoted path.
const std::string CopyCommandLine = "\"" + Copy + "\"";

// Adds the upgrade source, the password window and the two settings groups to the settings
// fixture.
struct UpgradeTest : SettingsTest {
    // The upgrade program beside the tool, under its .st name.
    void placeSource(const std::string& name, const std::string& bytes = "MZ upgrade") {
        machine.writeFile("C:\\Tool\\" + name, bytes);
    }
    // Creating the Program Files folder lets the copy succeed by default; the "folder above the
    // copy missing" case removes it again.
    void SetUp() override {
        SettingsTest::SetUp();
        machine.makeFolders("C:\\Program Files");
    }
    // Clicks UpgradeButton and answers the password window.
    void upgradeWith(const std::string& password) {
        // The password is pasted rather than typed; typing is tested separately against the edit's
        // eight-character limit.
        click("UpgradeButton");
        ASSERT_TRUE(session->window("PermissionWindow"));
        session->paste("PermissionWindow", "PasswordEdit", password);
        session->click("PermissionWindow", "PermissionOkButton");
    }
    // Run on the program thread so that a grant's re-enabling of both groups can be observed
    // afterwards.
    void disableGroups() {
        session->onProgramThread([&] {
            get<platform::Control>("CalibrationGroup").setEnabled(false);
            get<platform::Control>("SettingsGroup").setEnabled(false);
        });
    }
    bool enabled(const char* name) { return get<platform::Control>(name).enabled(); }
};

// Polling keeps its pace behind the modal window: five commands in 1000 ms here, matching two in
// 400 ms in the failure test.
TEST_F(UpgradeTest, PasswordWindowIsModalOverTheMainWindowWhilePollingGoesOn) {
    startOpen();
    size_t mark = board.mark();
    click("UpgradeButton");
    platform::Window* w = session->window("PermissionWindow");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->caption(), "开启高级功能权限");
    EXPECT_EQ(w->place().x, 50);
    EXPECT_EQ(w->place().y, 50);
    EXPECT_EQ(w->place().w, 380);
    EXPECT_EQ(w->place().h, 250);
    EXPECT_EQ(w->get<platform::Control>("PermissionGroup").text(), "请输入高级权限密码");
    EXPECT_EQ(w->get<platform::Control>("PermissionOkButton").text(), "确定");
    auto& edit = w->get<platform::Edit>("PasswordEdit");
    EXPECT_TRUE(edit.focused());
    EXPECT_EQ(edit.maxLength(), 8);
    EXPECT_EQ(edit.text(), "");
    auto* form = dynamic_cast<headless::HEdit&>(edit).form;
    EXPECT_TRUE(form->flags & platform::PasswordMask);
    EXPECT_TRUE(form->flags & platform::AlignCenter);
    EXPECT_FALSE(session->mustWindow("MainWindow").enabled());
    // The main window is disabled while the password window is open, so clicking in it throws from
    // the session.
    EXPECT_THROW(click("TareButton"), std::logic_error);

    session->advance(1000);
    EXPECT_EQ(board.commandsSince(mark).size(), 5u) << "polls go on behind the window";
    // Nine characters are typed, and the maxLength of 8 keeps only the first eight.
    session->type("PermissionWindow", "PasswordEdit", "9517wxyz9");
    EXPECT_EQ(edit.text(), "9517wxyz");
    session->click("PermissionWindow", "PermissionOkButton");
    EXPECT_EQ(session->window("PermissionWindow"), nullptr);
    EXPECT_EQ(tool->PermissionPassword, "9517wxyz");
    EXPECT_TRUE(session->mustWindow("MainWindow").enabled());
}

struct PasswordCase {
    const char* password;
    bool granted;
};

// Only the all-lowercase and all-uppercase forms are accepted; mixed case, surrounding spaces, an
// empty password and a prefix are refused.
TEST_F(UpgradeTest, OnlyTheTwoExactPasswordsGrantThePermission) {
    const PasswordCase cases[] = {
        {"9517wxyz", true},   {"9517WXYZ", true},   {"9517Wxyz", false}, {"9517wxyZ", false},
        {" 9517wxyz", false}, {"9517wxyz ", false}, {"9517WXYZ ", false}, {"", false},
        {"9517", false},
    };
    for (const PasswordCase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.password + "\"");
        // Each case starts a fresh session with the source in place, so a grant can really start
        // the copy.
        placeSource("C_ROXU.st");
        startOpen();
        disableGroups();
        upgradeWith(c.password);
        EXPECT_EQ(session->window("PermissionWindow"), nullptr);
        if (c.granted) {
            // A grant shows no box, records the password, starts one process and leaves the port
            // closed.
            EXPECT_EQ(session->openBox(), nullptr);
            EXPECT_EQ(tool->PermissionPassword, c.password);
            EXPECT_EQ(machine.started.size(), 1u);
            EXPECT_EQ(text("OpenButton"), "打开");
        } else {
            // A refusal leaves the groups disabled, the prefix empty and the port open, and the
            // next click asks for the password again.
            headless::BoxRecord box = answerBox();
            EXPECT_EQ(box.text, "权限错误!");
            EXPECT_EQ(box.caption, "信息：");
            EXPECT_EQ(box.icon, platform::Icon::None);
            EXPECT_TRUE(machine.started.empty());
            EXPECT_FALSE(enabled("CalibrationGroup"));
            EXPECT_FALSE(enabled("SettingsGroup"));
            EXPECT_EQ(tool->FirmwarePrefix, "");
            EXPECT_EQ(text("OpenButton"), "关闭");
            click("UpgradeButton");  // asks again
            EXPECT_TRUE(session->window("PermissionWindow"));
        }
        // Dropping the session and the started list makes the next case begin with no permission
        // and a started count of zero.
        session.reset();
        machine.started.clear();
    }
}

TEST_F(UpgradeTest, GrantEnablesCalibrationAndSettings) {
    startOpen();  // no source file: the upgrade stops after the grant
    disableGroups();
    upgradeWith("9517WXYZ");
    // The grant enables both groups even though the upgrade itself then fails to start.
    EXPECT_EQ(answerBox().text, CannotStart);
    EXPECT_TRUE(enabled("CalibrationGroup"));
    EXPECT_TRUE(enabled("SettingsGroup"));
    EXPECT_EQ(text("OpenButton"), "关闭");
}

TEST_F(UpgradeTest, CloseBoxLeavesThePasswordEmpty) {
    placeSource("C_ROXU.st");
    startOpen();
    click("UpgradeButton");
    session->paste("PermissionWindow", "PasswordEdit", "9517wxyz");
    // Closing the window with a correct password still in the edit counts as a refusal, and the
    // password stays empty.
    session->closeWindow("PermissionWindow");
    EXPECT_EQ(session->window("PermissionWindow"), nullptr);
    EXPECT_EQ(answerBox().text, "权限错误!");
    EXPECT_EQ(tool->PermissionPassword, "");
    EXPECT_TRUE(machine.started.empty());
}

// With no version reply yet, the prefix is empty; the upgrade sets it to "C" and copies C_ROXU.st.
TEST_F(UpgradeTest, BeforeAnyVersionReplyTheSourceIsC_ROXU) {
    placeSource("C_ROXU.st", "MZ roxu");
    startOpen();
    ASSERT_EQ(tool->FirmwarePrefix, "");
    size_t mark = board.mark();
    upgradeWith("9517wxyz");
    EXPECT_EQ(session->openBox(), nullptr);
    EXPECT_EQ(tool->FirmwarePrefix, "C");
    EXPECT_EQ(machine.readFile(Copy), "MZ roxu");
    ASSERT_EQ(machine.started.size(), 1u);
    EXPECT_EQ(machine.started[0].commandLine, CopyCommandLine);

    // The port is handed over: closed as OpenButton closes it.
    EXPECT_EQ(text("OpenButton"), "打开");
    EXPECT_FALSE(enabled("VersionGroup"));
    EXPECT_FALSE(enabled("SettingsGroup"));
    EXPECT_TRUE(get<platform::Control>("PortCombo").enabled());
    // A period of 0 is the stopped poll timer expected once the port has been closed for the
    // handover.
    EXPECT_EQ(get<platform::Timer>("PollTimer").period(), 0);
    auto port = board.portEventsSince(mark);
    ASSERT_FALSE(port.empty());
    EXPECT_EQ(port.back().what, ScriptedBoard::What::Closed);
    EXPECT_FALSE(tool->BoardPort->isOpen());
}

// Edition and prefix are set on the program thread; Selmar with prefix "B" selects B_QJV.st over
// the C_ROXU.st beside it.
TEST_F(UpgradeTest, SourceNameFollowsTheEditionAndPrefix) {
    placeSource("C_ROXU.st", "MZ roxu");
    placeSource("B_QJV.st", "MZ selmar");
    startOpen();
    session->onProgramThread([&] {
        tool->EditionCode = boardtool::Edition::Selmar;
        tool->FirmwarePrefix = "B";
    });
    upgradeWith("9517wxyz");
    EXPECT_EQ(session->openBox(), nullptr);
    EXPECT_EQ(machine.readFile(Copy), "MZ selmar");
    EXPECT_EQ(tool->FirmwarePrefix, "B");
}

TEST_F(UpgradeTest, ExistingCopyIsReplacedAndASecondUpgradeDoesNotAskAgain) {
    machine.writeFile(Copy, "MZ old copy");
    placeSource("C_ROXU.st", "MZ new");
    startOpen();
    upgradeWith("9517wxyz");
    EXPECT_EQ(machine.readFile(Copy), "MZ new");

    // A newer source is placed, so the second copy can be told apart from the first.
    placeSource("C_ROXU.st", "MZ newer");
    click("OpenButton");
    ASSERT_EQ(text("OpenButton"), "关闭");
    session->advance(3000);
    // The permission from the first grant is kept, so this click copies and starts directly
    // without the password window.
    click("UpgradeButton");
    EXPECT_EQ(session->window("PermissionWindow"), nullptr);
    EXPECT_EQ(session->openBox(), nullptr);
    EXPECT_EQ(machine.readFile(Copy), "MZ newer");
    EXPECT_EQ(machine.started.size(), 2u);
    EXPECT_EQ(text("OpenButton"), "打开");
}

// One way for the upgrade to fail to start, the arrangement that causes it, and whether the copy
// was still written.
struct Failure {
    const char* what;
    std::function<void(UpgradeTest&)> arrange;
    bool copied;  // temp.exe holds the new copy afterwards
};

// After each failure there is a single box, the prefix is "C", the port stays open with no port
// events, polling goes on and the permission is kept.
TEST_F(UpgradeTest, EveryFailureToStartKeepsThePortOpen) {
    const Failure cases[] = {
        {"no source file", [](UpgradeTest&) {}, false},
        {"source of another edition",
         [](UpgradeTest& t) { t.placeSource("C_QJV.st"); }, false},
        {"folder above the copy missing",
         [](UpgradeTest& t) {
             t.placeSource("C_ROXU.st");
             // hostPath maps the tool's path onto the host folder that backs it, so removing it
             // removes the folder the copy needs.
             std::filesystem::remove_all(t.machine.hostPath("C:\\Program Files"));
         },
         false},
        {"old copy still running",
         [](UpgradeTest& t) {
             t.placeSource("C_ROXU.st");
             t.machine.writeFile(Copy, "MZ old");
             // A locked copy stands for a copy that is still running: it cannot be replaced, so
             // the old bytes remain.
             t.machine.lock(Copy);
         },
         false},
        {"start refused",
         [](UpgradeTest& t) {
             t.placeSource("C_ROXU.st");
             // The copy is made before the start is refused, which is why this case expects
             // temp.exe to hold the new bytes.
             t.machine.startRule = [](const headless::StartedProcess&) { return false; };
         },
         true},
    };
    for (const Failure& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange(*this);
        startOpen();
        size_t mark = board.mark();
        upgradeWith("9517wxyz");
        headless::BoxRecord box = answerBox();
        EXPECT_EQ(box.text, CannotStart);
        EXPECT_EQ(box.caption, "信息：");
        EXPECT_EQ(box.icon, platform::Icon::None);
        EXPECT_EQ(session->openBox(), nullptr) << "one message";
        EXPECT_EQ(tool->FirmwarePrefix, "C");
        EXPECT_EQ(text("OpenButton"), "关闭");
        EXPECT_TRUE(tool->BoardPort->isOpen());
        EXPECT_TRUE(board.portEventsSince(mark).empty());
        // Compared against the default placeSource bytes, so an old or missing copy reads as not
        // copied.
        EXPECT_EQ(machine.readFile(Copy) == std::optional<std::string>("MZ upgrade"), c.copied);
        session->advance(400);
        EXPECT_EQ(board.commandsSince(mark).size(), 2u) << "polling goes on";

        // The permission stays: the next click goes straight to the upgrade.
        click("UpgradeButton");
        EXPECT_EQ(session->window("PermissionWindow"), nullptr);
        EXPECT_EQ(answerBox().text, CannotStart);

        // Resetting the session, start rule, locks and the C: folder keeps one case from leaking
        // into the next; Program Files is then recreated as in SetUp.
        session.reset();
        machine.startRule = nullptr;
        machine.lockedHostPaths.clear();
        std::filesystem::remove_all(machine.hostPath("C:\\"));
        machine.makeFolders("C:\\Program Files");
    }
}

}  // namespace
