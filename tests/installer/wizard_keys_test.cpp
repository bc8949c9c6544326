// The wizard by keyboard alone: the focus on each page and its Tab order,
// Enter on the default button, Esc as the Cancel button (also while
// copying), Space, the arrows on the licence's radio buttons and the
// underlined letters of the buttons.
#include "installer_harness.h"

using namespace platform;
using namespace testpkg;

namespace {

// Fixture for driving the wizard by keys. key() and alt() send keys to the wizard window, and
// focus() names its focused control.
struct WizardKeys : InstallerRun {
    void key(Key k) { session->key(Wizard, k); }
    void alt(char letter) { session->altKey(Wizard, letter); }
    std::string focus() { return session->focusedName(Wizard); }
    // The focus after each Tab (or Shift+Tab), n presses.
    std::vector<std::string> tabs(int n, Key k = Key::Tab) { return session->focusAfterEach(Wizard, k, n); }
    // The dynamic_cast of the found control throws std::bad_cast if it is not a RadioButton.
    bool checked(const std::string& name) {
        return dynamic_cast<RadioButton&>(*wizard().find(name)).checked();
    }
    // Three stored files; app.exe, of kind 2, is what the run-after test expects to be started.
    Package withFiles() {
        Package p;
        p.files = {{2, "app.exe", "", "MZ"}, {0, "b.txt", "", "B"}, {0, "c.txt", "", "C"}};
        return p;
    }
};

TEST_F(WizardKeys, EnterAndSpaceWalkFromWelcomeToAFinishedInstallation) {
    Package p = withFiles();
    p.runAfterOn = 1;
    start(p);
    EXPECT_EQ(focus(), "NextButton");
    key(Key::Enter);
    ASSERT_EQ(page(), 1);
    // The focus sits on AcceptRadio while DeclineRadio stays checked.
    EXPECT_EQ(focus(), "AcceptRadio");
    EXPECT_TRUE(checked("DeclineRadio")) << "the focus alone accepts nothing";
    key(Key::Enter);
    EXPECT_EQ(page(), 1) << "Next is off until the licence is accepted";
    EXPECT_EQ(box(), nullptr);
    // Space checks the focused radio button, which turns Next on.
    key(Key::Space);
    EXPECT_TRUE(checked("AcceptRadio"));
    key(Key::Enter);
    ASSERT_EQ(page(), 2);
    EXPECT_EQ(focus(), "NextButton");
    key(Key::Enter);
    ASSERT_EQ(page(), 3);
    EXPECT_EQ(focus(), "PathEdit");
    // paste puts the folder's text into the edit box that holds the focus.
    session->paste(Wizard, "PathEdit", "D:\\Apps\\Keys");
    key(Key::Enter);  // the folder's own Enter, as Next
    ASSERT_EQ(page(), 4);
    EXPECT_EQ(focus(), "NextButton");
    key(Key::Enter);
    // Enter on page 4 runs the copy; once it is done the wizard is on page 6.
    ASSERT_EQ(page(), 6);
    EXPECT_EQ(machine.readFile("D:\\Apps\\Keys\\c.txt"), "C");
    EXPECT_EQ(focus(), "RunAfterCheck");
    key(Key::Space);
    EXPECT_TRUE(wizard().get<CheckBox>("RunAfterCheck").checked());
    key(Key::Enter);  // Finish is the default button now
    EXPECT_FALSE(session->running());
    // Exactly one program is started, with the installed app.exe path as its command line.
    ASSERT_EQ(machine.started.size(), 1u);
    EXPECT_EQ(machine.started[0].commandLine, "D:\\Apps\\Keys\\app.exe");
}

// Each order ends where it began, proving the Tab round closes on itself.
TEST_F(WizardKeys, TabOrderOfEachPageFollowsTheForm) {
    start(Package{});
    struct Step {
        int page;
        std::vector<std::string> order;  // from the page's first focus, Tab by Tab, round the window
    };
    // The Accept button is checked on the licence page first: its group
    // is then one stop, the checked button.
    const Step steps[] = {
        {0, {"NextButton", "CancelButton", "NextButton"}},
        {1, {"AcceptRadio", "BackButton", "NextButton", "CancelButton", "LicenseEdit", "AcceptRadio"}},
        {2, {"NextButton", "CancelButton", "ReadmeEdit", "BackButton", "NextButton"}},
        {3, {"PathEdit", "BrowseButton", "BackButton", "NextButton", "CancelButton", "PathEdit"}},
        {4, {"NextButton", "CancelButton", "BackButton", "NextButton"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("page " + std::to_string(s.page));
        ASSERT_EQ(page(), s.page);
        if (s.page == 1) key(Key::Space);
        EXPECT_EQ(focus(), s.order[0]);
        // want drops the first stop. back reverses the order and drops its last stop, which is the
        // same as the first. For page 4, want is Cancel, Back, Next, and back is Back, Cancel,
        // Next.
        std::vector<std::string> want(s.order.begin() + 1, s.order.end());
        EXPECT_EQ(tabs(static_cast<int>(want.size())), want);
        std::vector<std::string> back(s.order.rbegin() + 1, s.order.rend());
        EXPECT_EQ(tabs(static_cast<int>(back.size()), Key::ShiftTab), back);
        // next() leaves each page. On page 1 this works because the Space above checked
        // AcceptRadio.
        next();
    }
}

// The arrows move the focus round the two-button group and check the button they land on. Next
// turns on only while AcceptRadio is checked.
TEST_F(WizardKeys, ArrowsMoveAndCheckWithinTheLicenceButtons) {
    start(Package{});
    next();
    ASSERT_EQ(focus(), "AcceptRadio");
    key(Key::Down);  // round the group to the checked one: nothing changes
    EXPECT_EQ(focus(), "DeclineRadio");
    EXPECT_TRUE(checked("DeclineRadio"));
    key(Key::Right);
    EXPECT_EQ(focus(), "AcceptRadio");
    EXPECT_TRUE(checked("AcceptRadio"));
    EXPECT_FALSE(checked("DeclineRadio"));
    EXPECT_TRUE(wizard().find("NextButton")->enabled());
    key(Key::Up);
    EXPECT_EQ(focus(), "DeclineRadio");
    EXPECT_TRUE(checked("DeclineRadio"));
    EXPECT_FALSE(wizard().find("NextButton")->enabled());
}

// Alt letters match in either case; a disabled button ignores its letter. 'c' raises the quit
// question, where No keeps the page and Yes ends the run.
TEST_F(WizardKeys, UnderlinedLettersPressTheirButtons) {
    start(Package{});
    alt('b');
    EXPECT_EQ(page(), 0) << "Back is off on the first page";
    alt('n');
    ASSERT_EQ(page(), 1);
    key(Key::Space);
    alt('N');
    EXPECT_EQ(page(), 2);
    alt('B');
    EXPECT_EQ(page(), 1);
    EXPECT_TRUE(checked("DeclineRadio")) << "every arrival on the licence page starts declined";
    alt('x');  // underlined nowhere
    EXPECT_EQ(box(), nullptr);
    alt('c');
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->caption, "Inquire");
    session->answer(Answer::No);
    EXPECT_EQ(page(), 1);
    alt('C');
    session->answer(Answer::Yes);
    EXPECT_FALSE(session->running());
}

// accept() is needed before leaving the licence page (p == 2). The box count must rise by exactly
// one per Esc. The last Esc, answered Yes, ends the run and deletes the package.
TEST_F(WizardKeys, EscAsksTheQuitQuestionOnEveryPageAndNoKeepsThePage) {
    start(Package{});
    for (int p = 0; p <= 4; ++p) {
        SCOPED_TRACE("page " + std::to_string(p));
        if (p == 2) accept();
        if (p > 0) next();
        ASSERT_EQ(page(), p);
        size_t before = session->boxes().size();
        key(Key::Escape);
        ASSERT_NE(box(), nullptr);
        EXPECT_EQ(box()->caption, "Inquire");
        EXPECT_EQ(box()->defaultButton, 1);
        session->answer(Answer::No);
        EXPECT_EQ(session->boxes().size(), before + 1);
        EXPECT_EQ(page(), p);
    }
    key(Key::Escape);
    session->answer(Answer::Yes);
    EXPECT_FALSE(session->running());
    EXPECT_FALSE(machine.fileExists(PackagePath));
}

// The fixture is reset so that each case starts from a fresh machine and session.
TEST_F(WizardKeys, EscWhileCopyingIsTheStopRequestOfTheCancelButton) {
    struct Case {
        Answer answer;
        bool finished;
    } cases[] = {{Answer::No, true}, {Answer::Yes, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.finished ? "No: goes on" : "Yes: stops");
        TearDown();
        SetUp();
        start(withFiles());
        auto count = std::make_shared<int>(0);
        // Events are pumped from inside the copy loop, so the Esc arrives in the middle of
        // copying. The queued answer then decides whether the copy goes on to page 6 or stops
        // before c.txt is written.
        session->onProcessEvents = [this, count] {
            lookTakesTime();
            // Before the second record, as the copy loop lets events run.
            if (++*count == 2) static_cast<headless::HWindow&>(wizard()).keyDown(Key::Escape);
        };
        session->queueAnswer(c.answer);
        std::string folder = c.finished ? "D:\\Apps\\GoesOn" : "D:\\Apps\\Stops";
        install(folder);
        ASSERT_EQ(session->boxes().size(), 1u) << "asked once, by the copy loop";
        EXPECT_EQ(session->boxes()[0].caption, "Inquire");
        EXPECT_EQ(machine.fileExists(folder + "\\c.txt"), c.finished);
        EXPECT_EQ(session->running(), c.finished);
        if (c.finished) {
            EXPECT_EQ(page(), 6);
        }
    }
}

// From page 2's first focus (NextButton), Shift+Tab moves to BackButton. Enter then presses Back,
// not the default Next.
TEST_F(WizardKeys, EnterOnAFocusedButtonPressesThatButton) {
    start(Package{});
    next();
    accept();
    next();
    ASSERT_EQ(page(), 2);
    key(Key::ShiftTab);
    ASSERT_EQ(focus(), "BackButton");
    key(Key::Enter);
    EXPECT_EQ(page(), 1);
}

}  // namespace
