// A board whose line goes away while the port is open (an adapter pulled
// out, a board switched off) and comes back under the same port: the tool
// notices it at once, says so, stops polling, tries that one port once a
// second and, when it opens again, runs the whole open sequence.
#include "headless_board.h"
#include "link_fixture.h"

namespace {

constexpr int Port = 5;
const char* Groups[] = {"SettingsGroup", "CalibrationGroup", "WeightGroup", "VersionGroup", "TestGroup"};
const std::string LostLine = ">>>COM5通讯端口连接已断开，正在等待重新连接；";
const std::string LostStatus = "COM5通讯端口已断开，等待重新连接，请检查通讯线路!";
const std::string BackLine = ">>>COM5通讯端口已重新连接；";
const std::vector<std::string> PortIni = {"ok", "5", "9600", "3", "2", "0", "2", "3", "3", "3", "15.000"};

struct LineLossTest : LinkTest {
    std::unique_ptr<boardsim::HeadlessBoard> board;
    int64_t opened = 0;  // micros of the click on "打开"

    void SetUp() override {
        board = std::make_unique<boardsim::HeadlessBoard>(machine, boardsim::Options{.weight = 1.5});
        machine.attachSerial(Port, board.get());
        writePortIni(PortIni);
    }
    void TearDown() override {
        session.reset();
        board.reset();
    }
    // Open, let the report finish and the weight show.
    void openLive() {
        start();
        opened = machine.nowMicros;
        session->click("MainWindow", "OpenButton");
        session->advance(3000);
        ASSERT_EQ(text("WeightDisplay"), "1.500");
    }
    // Advances the clock to this many ms after the open.
    void until(int64_t ms) {
        int64_t to = opened + ms * 1000;
        ASSERT_GE(to, machine.nowMicros);
        session->advance(static_cast<int>((to - machine.nowMicros) / 1000));
    }
    void pullAt(int64_t ms) {
        machine.at(opened + ms * 1000, [this] { machine.detachSerial(Port); });
    }
    void plugAt(int64_t ms) {
        machine.at(opened + ms * 1000, [this] { machine.attachSerial(Port, board.get()); });
    }
    // The opens of the port tried after this many ms, in ms after the open.
    std::vector<int64_t> triesAfter(int64_t ms) {
        std::vector<int64_t> out;
        for (int64_t t : machine.serialOpenTries[Port])
            if (t > opened + ms * 1000) out.push_back((t - opened) / 1000);
        return out;
    }
    // The bytes the tool wrote after this many ms.
    std::string writtenAfter(int64_t ms) {
        std::string all;
        for (const headless::WrittenBytes& w : machine.serialWritten[Port])
            if (w.atMicros > opened + ms * 1000) all += w.bytes;
        return all;
    }
    void expectWaiting() {
        EXPECT_EQ(text("OpenButton"), "关闭");
        EXPECT_FALSE(get<platform::Control>("PortCombo").enabled());
        EXPECT_FALSE(get<platform::Control>("PcBaudCombo").enabled());
        for (const char* g : Groups) EXPECT_FALSE(get<platform::Control>(g).enabled()) << g;
        EXPECT_EQ(text("StatusLabel"), LostStatus);
        EXPECT_FALSE(tool().BoardPort->isOpen());
    }
};

// The whole sequence on the virtual clock: pulled out 4 s after the open,
// back at 9.5 s, taken up again at the next try, 10 s.
TEST_F(LineLossTest, LostLineIsSaidAndTakenUpAgain) {
    openLive();
    pullAt(4000);
    until(4000);
    // Noticed at the moment of the loss: the log and the label say it.
    EXPECT_EQ(logLines().back(), LostLine);
    expectWaiting();
    const std::string sent = text("SentLabel"), errors = text("ErrorLabel"), good = text("GoodLabel");
    const int64_t sentCount = tool().SentCount;

    board->model().setLoad(2.5, machine.nowMicros);
    plugAt(9500);
    until(9999);
    // Polls stopped, counters as they were; only port 5 was tried, once a
    // second.
    expectWaiting();
    EXPECT_EQ(tool().SentCount, sentCount);
    EXPECT_EQ(text("SentLabel"), sent);
    EXPECT_EQ(text("ErrorLabel"), errors);
    EXPECT_EQ(text("GoodLabel"), good);
    EXPECT_EQ(triesAfter(4000), (std::vector<int64_t>{5000, 6000, 7000, 8000, 9000}));
    EXPECT_EQ(machine.serialOpenTries.size(), 1u);
    EXPECT_EQ(logLines().back(), LostLine);

    until(10000);
    // Back: the open sequence as after "打开", with the log saying so.
    EXPECT_EQ(triesAfter(9000), std::vector<int64_t>{10000});
    EXPECT_TRUE(tool().BoardPort->isOpen());
    EXPECT_EQ(text("OpenButton"), "关闭");
    for (const char* g : Groups) EXPECT_TRUE(get<platform::Control>(g).enabled()) << g;
    EXPECT_EQ(logLines(), std::vector<std::string>{BackLine});
    EXPECT_EQ(tool().PortOpened, 1);
    EXPECT_EQ(writtenAfter(9999).substr(0, 8), "V6\r\nR1\r\n");
    EXPECT_EQ(board->opens, 2);

    until(11500);  // within 2 s of the return at 9.5 s
    EXPECT_EQ(text("WeightDisplay"), "2.500");
    until(14000);
    std::vector<std::string> log = logLines();
    ASSERT_EQ(log.size(), 11u);
    EXPECT_EQ(log[0], BackLine);
    EXPECT_EQ(log[1], ">>>PC端COM5通讯端口打开成功；");
    EXPECT_EQ(log[3], ">>> 称重板通讯波特率配置为：9600bps；");
    // The test started again with the open.
    EXPECT_EQ(text("ErrorLabel"), "错误：0次");
    EXPECT_LE(tool().SentCount, 20);
    EXPECT_EQ(triesAfter(10000), std::vector<int64_t>{});
}

// Lost at several moments: during the connection report, while polling,
// while a reply is on the line. The report stops; nothing is sent while the
// line is gone; the line is taken up at the first try after it is back.
TEST_F(LineLossTest, LossAtAnyMomentStopsTheReportAndThePolls) {
    struct Case {
        const char* what;
        int64_t lossMs;
        size_t reportLines;  // lines of the report written before the loss
    } cases[] = {
        {"during the connection report", 1100, 3},
        {"while polling", 4000, 10},
        {"while a reply is on the line", 4210, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        opened = machine.nowMicros;
        session->click("MainWindow", "OpenButton");
        pullAt(c.lossMs);
        until(c.lossMs + 3500);
        std::vector<std::string> log = logLines();
        ASSERT_EQ(log.size(), c.reportLines + 1);
        EXPECT_EQ(log.back(), LostLine);
        expectWaiting();
        EXPECT_EQ(writtenAfter(c.lossMs), "");
        plugAt(c.lossMs + 3600);
        until(c.lossMs + 4000);
        EXPECT_EQ(text("OpenButton"), "关闭");
        EXPECT_TRUE(tool().BoardPort->isOpen());
        EXPECT_EQ(logLines().front(), BackLine);
        session->closeWindow("MainWindow");
        session.reset();
        machine.serialOpenTries.clear();
        machine.serialWritten.clear();
    }
}

// "关闭" while waiting ends the waiting: the port stays closed, is tried no
// more even when the board is back, and opens again with "打开".
TEST_F(LineLossTest, CloseWhileWaitingStopsTheTries) {
    openLive();
    pullAt(4000);
    until(5500);
    session->click("MainWindow", "OpenButton");
    EXPECT_EQ(text("OpenButton"), "打开");
    EXPECT_TRUE(get<platform::Control>("PortCombo").enabled());
    for (const char* g : Groups) EXPECT_FALSE(get<platform::Control>(g).enabled()) << g;
    plugAt(6000);
    until(9000);
    EXPECT_EQ(triesAfter(4000), std::vector<int64_t>{5000});
    EXPECT_FALSE(tool().BoardPort->isOpen());
    EXPECT_EQ(session->openBox(), nullptr);
    EXPECT_EQ(text("OpenButton"), "打开");

    session->click("MainWindow", "OpenButton");
    EXPECT_EQ(text("OpenButton"), "关闭");
    session->advance(1000);
    EXPECT_EQ(text("WeightDisplay"), "1.500");
}

// Closing the window while waiting writes port.ini as always and tries the
// port no more.
TEST_F(LineLossTest, WindowClosedWhileWaitingWritesPortIni) {
    openLive();
    pullAt(4000);
    until(5500);
    machine.writeFile("C:\\Tool\\port.ini", "");
    session->closeWindow("MainWindow");
    EXPECT_FALSE(session->running());
    std::string expected;
    for (const std::string& l : PortIni) expected += l + "\r\n";
    EXPECT_EQ(machine.readFile("C:\\Tool\\port.ini"), expected);
    EXPECT_EQ(triesAfter(4000), std::vector<int64_t>{5000});
}

// A port closed by the user is not a lost line: pulling its device out
// afterwards says nothing and tries nothing.
TEST_F(LineLossTest, DeviceGoneFromAClosedPortIsNotALoss) {
    openLive();
    session->click("MainWindow", "OpenButton");
    std::string log = text("DetectLog");
    pullAt(4000);
    until(8000);
    EXPECT_EQ(text("DetectLog"), log);
    EXPECT_EQ(text("OpenButton"), "打开");
    EXPECT_NE(text("StatusLabel"), LostStatus);
    EXPECT_EQ(triesAfter(3000), std::vector<int64_t>{});
}

}  // namespace
