// The copying page while the engine copies: the bar takes every record's
// position; the file name is set and the page painted at most every 50 ms
// and at the last record of each list.
#include "installer_harness.h"

using namespace platform;
using namespace testpkg;

namespace {

struct CopyingPage : InstallerRun {
    // Ten stored files and a tree of a folder and two files; stepMs passes
    // on the clock each time the copy loop lets events run.
    void installWithStep(int stepMs) {
        Package p;
        p.license = p.readme = "";
        for (int i = 1; i <= 10; ++i) p.files.push_back({0, std::to_string(i) + ".txt", "", "x"});
        p.tree = {{0, 0, "bin", ""}, {1, 1, "a.dll", "A"}, {0, 1, "b.txt", "B"}};
        start(p);
        session->onProcessEvents = [this, stepMs] {
            machine.nowMicros += stepMs * 1000;
            seen.push_back(label().text());
        };
        install("D:\\Apps\\Demo");
        ASSERT_EQ(page(), 6);
    }
    headless::HControl& label() {
        return dynamic_cast<headless::HControl&>(*wizard().find("FileNameLabel"));
    }
    headless::HControl& bar() {
        return dynamic_cast<headless::HControl&>(session->control<ProgressBar>(Wizard, "CopyProgress"));
    }
    std::vector<int> progress() {
        return dynamic_cast<headless::HProgressBar&>(session->control<ProgressBar>(Wizard, "CopyProgress"))
            .history;
    }
    std::vector<std::string> seen;  // the label before each record
};

const std::string I = "D:\\Apps\\Demo\\";

TEST_F(CopyingPage, NamesArePaintedEveryFiftyMillisecondsAndAtTheLastRecords) {
    installWithStep(20);
    // Painted at records 1 (20 ms), 4 (80 ms), 7 and 10 (the last stored
    // file); the tree's first two records come 20 and 40 ms after that,
    // its last one is painted.
    std::vector<std::string> expected = {"",         I + "1.txt",  I + "1.txt",  I + "1.txt",
                                         I + "4.txt", I + "4.txt", I + "4.txt",  I + "7.txt",
                                         I + "7.txt", I + "7.txt", I + "10.txt", I + "10.txt",
                                         I + "10.txt"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(label().text(), I + "b.txt");
    EXPECT_EQ(label().repaints, 5);
    EXPECT_EQ(bar().repaints, 5);
    EXPECT_EQ(progress(), (std::vector<int>{5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 66, 83, 100}));
}

TEST_F(CopyingPage, TheBarIsRepaintedOnlyWhenItHasMoved) {
    // A hundred stored files move the bar by one every second file; with
    // 60 ms between looks every record is painted.
    Package p;
    p.license = p.readme = "";
    for (int i = 1; i <= 100; ++i) p.files.push_back({0, std::to_string(i) + ".txt", "", "x"});
    start(p);
    session->onProcessEvents = [this] { machine.nowMicros += 60'000; };
    install("D:\\Apps\\Demo");
    ASSERT_EQ(page(), 6);
    EXPECT_EQ(label().repaints, 100);
    // Positions 0 (the first file), 1, 1, 2, 2, ... 50: each painted once.
    EXPECT_EQ(bar().repaints, 51);
    EXPECT_EQ(progress().size(), 100u);
    EXPECT_EQ(progress().back(), 50);
}

TEST_F(CopyingPage, WithoutTimePassingOnlyTheFirstAndLastRecordsArePainted) {
    installWithStep(0);
    EXPECT_EQ(label().repaints, 3);
    // Events are looked for only when a paint is due: before the first
    // record, after it and after the last stored file.
    EXPECT_EQ(seen, (std::vector<std::string>{"", I + "1.txt", I + "10.txt"}));
    EXPECT_EQ(label().text(), I + "b.txt");
    EXPECT_EQ(progress().size(), 13u);
}

// A long copy of files that take 8 ms each (64 KiB read at 8 MiB/s):
// the loop does not look for events at every record, yet a click on Cancel
// at any moment asks the quit question within 50 ms, and the bar takes
// every record's position.
TEST_F(CopyingPage, ACancelClickIsAnsweredWithinFiftyMilliseconds) {
    constexpr int Files = 100;
    for (int64_t clickAfterMs : {1, 9, 23, 48, 52, 57, 71, 99, 160}) {
        SCOPED_TRACE("click " + std::to_string(clickAfterMs) + " ms into the copy");
        TearDown();
        SetUp();
        Package p;
        p.license = p.readme = "";
        for (int i = 1; i <= Files; ++i)
            p.files.push_back({0, std::to_string(i) + ".bin", "", std::string(64 * 1024, char('a' + i % 26))});
        start(p);
        machine.readMicrosPerMiB = 128'000;
        int looks = 0;
        int64_t clickAt = -1;
        session->onProcessEvents = [&] {
            if (looks++ > 0) return;
            clickAt = machine.nowMicros + clickAfterMs * 1000;
            machine.at(clickAt, [this] { wizard().get<Button>("CancelButton").Clicked(); });
        };
        install("D:\\Apps\\Demo");
        ASSERT_NE(box(), nullptr) << "no quit question";
        EXPECT_EQ(box()->caption, "Inquire");
        EXPECT_LE(machine.nowMicros - clickAt, 50'000);
        EXPECT_LT(looks, Files / 2) << "events are not looked for at every record";
        session->answer(Answer::No);
        ASSERT_EQ(page(), 6);
        std::vector<int> positions;
        for (int i = 1; i <= Files; ++i) positions.push_back(i * 50 / Files);
        EXPECT_EQ(progress(), positions);
        EXPECT_EQ(machine.readFile("D:\\Apps\\Demo\\100.bin"), std::string(64 * 1024, char('a' + 100 % 26)));
    }
}

}  // namespace
