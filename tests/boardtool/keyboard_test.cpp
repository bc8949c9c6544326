// The tool by keyboard alone: the Tab order of the main window closed and
// open, the port opened with Space, the lists by the arrows and Alt+Down,
// Enter in the calibration weight, and the password window's Enter and Esc.
#include "settings_fixture.h"

namespace {

using platform::Key;

struct ToolKeys : SettingsTest {
    void key(Key k, const char* window = "MainWindow") { session->key(window, k); }
    std::string focus(const char* window = "MainWindow") { return session->focusedName(window); }
    // Tabs from the current focus until it comes back round.
    std::vector<std::string> round(Key k = Key::Tab) {
        std::string from = focus();
        std::vector<std::string> out;
        for (int i = 0; i < 100; ++i) {
            key(k);
            out.push_back(focus());
            if (out.back() == from) break;
        }
        return out;
    }
};

TEST_F(ToolKeys, TabWalksTheUsableControlsInReadingOrderClosedAndOpen) {
    start();
    EXPECT_EQ(focus(), "PortCombo") << "the window opens on its first stop";
    EXPECT_EQ(round(), (std::vector<std::string>{"PcBaudCombo", "OpenButton", "DetectLog", "PortCombo"}));
    EXPECT_EQ(round(Key::ShiftTab),
              (std::vector<std::string>{"DetectLog", "OpenButton", "PcBaudCombo", "PortCombo"}));

    key(Key::Tab);
    key(Key::Tab);
    ASSERT_EQ(focus(), "OpenButton");
    key(Key::Space);
    ASSERT_EQ(text("OpenButton"), "关闭");
    session->advance(3000);
    // The port and baud lists are off while the port is open; the open-time
    // version and the transmission mode never take input; the weight is a display.
    const std::vector<std::string> open = {
        "BoardBaudCombo", "ProtocolCombo", "DecimalsCombo", "CapacityCombo", "DivisionCombo",
        "ZeroTrackCombo", "ReadSettingsButton", "SaveSettingsButton", "CalZeroButton", "CalHighButton",
        "CalWeightEdit", "ClearTareButton", "TareButton", "ZeroButton", "InternalCodeCheck", "DetectLog",
        "UpgradeButton", "ResetTestButton", "ReceiveBox", "OpenButton"};
    EXPECT_EQ(round(), open);
    std::vector<std::string> back(open.rbegin() + 1, open.rend());
    back.push_back("OpenButton");
    EXPECT_EQ(round(Key::ShiftTab), back);
}

TEST_F(ToolKeys, ListsChangeByTheArrowsAndDropDownByAltDown) {
    startOpen();
    while (focus() != "DecimalsCombo") key(Key::Tab);
    auto& decimals = combo("DecimalsCombo");
    decimals.select(1);
    std::vector<std::string> capacities = items("CapacityCombo");
    key(Key::Down);
    EXPECT_EQ(decimals.selected(), 2);
    EXPECT_NE(items("CapacityCombo"), capacities) << "a pick by the arrow relabels the capacities";
    key(Key::Up);
    EXPECT_EQ(decimals.selected(), 1);

    key(Key::AltDown);
    EXPECT_TRUE(dynamic_cast<headless::HComboBox&>(decimals).dropped);
    key(Key::Down);
    key(Key::Down);
    EXPECT_EQ(decimals.selected(), 3);
    size_t mark = board.mark();
    key(Key::Enter);  // closes the list, and nothing else
    EXPECT_FALSE(dynamic_cast<headless::HComboBox&>(decimals).dropped);
    EXPECT_EQ(focus(), "DecimalsCombo");
    key(Key::Escape);  // the main window has no escape button and stays
    EXPECT_TRUE(session->window("MainWindow"));
    EXPECT_EQ(session->boxes().size(), 0u);
    session->advance(1000);
    EXPECT_TRUE(nonPollCommandsSince(mark).empty());
}

TEST_F(ToolKeys, EnterInTheCalibrationWeightSavesAndCalibratesNothing) {
    startOpen();
    while (focus() != "CalWeightEdit") key(Key::Tab);
    session->type("MainWindow", "CalWeightEdit", "5");
    std::string weight = text("CalWeightEdit");
    size_t mark = board.mark();
    key(Key::Enter);
    session->advance(1000);
    EXPECT_EQ(session->openBox(), nullptr);
    EXPECT_TRUE(nonPollCommandsSince(mark).empty());
    EXPECT_EQ(text("CalWeightEdit"), weight);
    EXPECT_EQ(focus(), "CalWeightEdit");
}

TEST_F(ToolKeys, PasswordWindowTakesEnterAsOkAndEscAsItsCloseBox) {
    struct Case {
        const char* name;
        Key key;
        std::string password;
        bool granted;
    } cases[] = {
        {"Esc", Key::Escape, "9517wxyz", false},
        {"Enter", Key::Enter, "9517wxyz", true},
    };
    startOpen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (focus() != "UpgradeButton") key(Key::Tab);
        key(Key::Space);
        ASSERT_TRUE(session->window("PermissionWindow"));
        EXPECT_EQ(focus("PermissionWindow"), "PasswordEdit");
        key(Key::Tab, "PermissionWindow");
        EXPECT_EQ(focus("PermissionWindow"), "PermissionOkButton");
        key(Key::Tab, "PermissionWindow");
        EXPECT_EQ(focus("PermissionWindow"), "PasswordEdit");
        session->type("PermissionWindow", "PasswordEdit", c.password);
        size_t boxes = session->boxes().size();
        key(c.key, "PermissionWindow");
        EXPECT_EQ(session->window("PermissionWindow"), nullptr);
        EXPECT_EQ(tool->PermissionPassword, c.granted ? c.password : "");
        if (!c.granted) {
            ASSERT_EQ(session->boxes().size(), boxes + 1);
            EXPECT_EQ(session->boxes().back().text, "权限错误!");
            answerBox();
            EXPECT_EQ(focus(), "UpgradeButton") << "the main window's focus stays where it was";
        }
    }
}

}  // namespace
