// The tool's program-wide state and the controls of its main window, shared
// by the link and the settings subsystems. Handlers read and write it
// directly; everything runs on the GUI thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "board_protocol.h"
#include "platform/services.h"

namespace boardtool {

using platform::Text;

// Build constants.
inline constexpr Edition BuildEditionCode = Edition::Rovan;
inline constexpr const char* BuildToolVersion = "18.10.24";
inline constexpr const char* BuildUpgradeFolder = "C:\\Program Files\\soft_temp_QX";

inline constexpr const char* NoCommunicationWarning = "无通讯，请检查电源、通讯线路、及波特率设置!";

// The minimum and maximum weight before any weight was shown: the first
// weight moves both.
inline constexpr float MinWeightStart = 999999.0f;
inline constexpr float MaxWeightStart = -999999.0f;

// What the window shows of the link: closed (the port can be chosen), open
// (the five groups work), or lost: the port's device went while it was open,
// the port is closed and tried again once a second, and OpenButton still
// reads "关闭", so that one click ends the waiting. OpenButton's caption
// follows it.
enum class LinkState { Closed, Open, Lost };

struct BoardTool {
    explicit BoardTool(platform::Services& services, platform::Window& mainWindow);

    platform::Services& services;
    platform::Ui& ui;
    platform::Files& files;
    platform::Clock& clock;

    // Main window and its controls.
    platform::Window& MainWindow;
    platform::GroupBox& LinkGroup;
    platform::ComboBox& PortCombo;
    platform::ComboBox& PcBaudCombo;
    platform::Button& OpenButton;
    platform::GroupBox& SettingsGroup;
    platform::ComboBox& BoardBaudCombo;
    platform::ComboBox& TransmitModeCombo;
    platform::ComboBox& ProtocolCombo;
    platform::ComboBox& DecimalsCombo;
    platform::ComboBox& CapacityCombo;
    platform::ComboBox& DivisionCombo;
    platform::ComboBox& ZeroTrackCombo;
    platform::Button& ReadSettingsButton;
    platform::Button& SaveSettingsButton;
    platform::GroupBox& CalibrationGroup;
    platform::Button& CalZeroButton;
    platform::Button& CalHighButton;
    platform::Edit& CalWeightEdit;
    platform::Label& CalUnitLabel;
    platform::GroupBox& WeightGroup;
    platform::Edit& WeightDisplay;
    platform::Label& ZeroLabel;
    platform::Label& NetLabel;
    platform::Label& StableLabel;
    platform::Label& UnitLabel;
    platform::Button& TareButton;
    platform::Button& ZeroButton;
    platform::Button& ClearTareButton;
    platform::CheckBox& InternalCodeCheck;
    platform::Label& StatusLabel;
    platform::Edit& DetectLog;
    platform::GroupBox& VersionGroup;
    platform::Button& VersionButton;
    platform::Button& UpgradeButton;
    platform::GroupBox& TestGroup;
    platform::Label& SentLabel;
    platform::Label& GoodLabel;
    platform::Label& ErrorLabel;
    platform::Label& ElapsedLabel;
    platform::Label& MinLabel;
    platform::Label& MaxLabel;
    platform::Label& DiffLabel;
    platform::Button& ResetTestButton;
    platform::Edit& ReceiveBox;
    platform::Timer& PollTimer;
    platform::Timer& DetectTimer;
    // While the line is lost: the port is tried again at every tick.
    platform::Timer& ReconnectTimer;
    std::unique_ptr<platform::SerialPort> BoardPort;

    // The seven settings lists in the order of the board's settings table
    // (board_settings.h).
    std::array<platform::ComboBox*, SettingCount> SettingLists;

    // Program-wide state.
    // The edition the tool shows; its code names the firmware file
    // (EditionCodeText, edition.h).
    Edition EditionCode = BuildEditionCode;
    Text ToolVersion = BuildToolVersion;
    Text UpgradeFolder = BuildUpgradeFolder;
    std::array<Text, 27> LetterTable;  // 1-based: [1] = "A" ... [26] = "Z"
    Text FirmwarePrefix;
    FrameBytes FrameWindow{};
    LinkState Link = LinkState::Closed;
    // 1 when the last open attempt succeeded; only the connection report
    // reads it, and closing the link leaves it as it is.
    int32_t PortOpened = 0;
    int32_t SettingsReceived = 0;
    int64_t SentCount = 0;
    int64_t GoodCount = 0;
    int64_t TestStart = 0;  // date-time in whole seconds
    int32_t StatusTicks = 0;
    float MinWeight = MinWeightStart;
    float MaxWeight = MaxWeightStart;
    int64_t LastInternalCode = 0;
    int64_t InternalCodeOffset = 0;
    // The ReceiveBox lines of the weight replies in the batch of received
    // bytes being handled; the box takes them in one edit at the batch's
    // end (reply_processing.h).
    Text ReceivedLines;
    // Open attempts so far; a connection report ends early when a newer
    // attempt started while it was being written.
    int64_t OpenAttempts = 0;
    Text PermissionPassword;

    // Message box of the tool: OK only; a box without a caption of its own
    // shows "信息：".
    void showMessage(const Text& text, const Text& caption = "信息：",
                     platform::Icon icon = platform::Icon::None);
};

// Sends a command to the board one character at a time, then CR and LF,
// each piece its own write. A closed port sends nothing. Board commands go
// out through BoardCommand (board_command.h), polls through Poll.
void SendCommand(BoardTool& tool, const Text& command);

// The state of the running program from the moment its window is built
// and its handlers connected until the program ends, else nullptr. Only
// tests look at it.
extern BoardTool* RunningTool;

}  // namespace boardtool
