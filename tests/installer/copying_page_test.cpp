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
    EXPECT_EQ(progress(), (std::vector<int>{5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 66, 83, 100}));
}

TEST_F(CopyingPage, WithoutTimePassingOnlyTheFirstAndLastRecordsArePainted) {
    installWithStep(0);
    EXPECT_EQ(label().repaints, 3);
    EXPECT_EQ(seen[10], I + "10.txt");
    EXPECT_EQ(label().text(), I + "b.txt");
    EXPECT_EQ(progress().size(), 13u);
}

}  // namespace
