// Commands on the wire and the cutting and decoding of received frames.
#include "core/board_command.h"
#include "link_fixture.h"

using boardtool::DecodeFrame;
using boardtool::Edition;
using boardtool::FrameKind;

namespace {

std::array<int32_t, 17> Frame(const std::string& first15) {
    std::array<int32_t, 17> f{};
    for (size_t i = 0; i < 15 && i < first15.size(); ++i) f[i] = static_cast<unsigned char>(first15[i]);
    f[15] = 13;
    f[16] = 10;
    return f;
}

TEST(BoardProtocol, SaveAndCalibrationCommands) {
    EXPECT_EQ(boardtool::SaveSettingsCommand({3, 2, 0, 2, 3, 3, 3}), "W0302000203030316");
    EXPECT_EQ(boardtool::SaveSettingsCommand({3, 3, 8, 4, 4, 7, 8}), "W0303080404070837");
    EXPECT_EQ(boardtool::SaveSettingsCommand({0, 0, 0, 0, 0, 0, 0}), "W0000000000000000");
    EXPECT_EQ(boardtool::CalibrationCommand("0015000"), "CAL0015000");
}

// The weight as the tool shows it, point and all, goes out as seven digits.
TEST(BoardProtocol, CalibrationCommandOfAWeight) {
    const std::pair<const char*, const char*> cases[] = {
        {"15.000", "CAL0015000"},  {"0", "CAL0000000"},       {"0.000", "CAL0000000"},
        {"15", "CAL0000015"},      {"2999.99", "CAL0299999"}, {"3000", "CAL0003000"},
        {"300000", "CAL0300000"},  {"30.0000", "CAL0300000"}, {"0.3000", "CAL0003000"},
        {"9999999", "CAL9999999"}, {"999.9999", "CAL9999999"},
    };
    for (const auto& [weight, command] : cases) EXPECT_EQ(boardtool::CalibrationCommand(weight), command) << weight;
}

TEST(BoardProtocol, FrameKinds) {
    const std::pair<std::string, FrameKind> cases[] = {
        {"R\x01\x03", FrameKind::Settings},  {"+0123456VA", FrameKind::Version},
        {"-0123456YA", FrameKind::Version},  {"+0001.50kg", FrameKind::Weight},
        {"-000.000lb", FrameKind::Weight},   {"+0001.50vA", FrameKind::Weight},
        {"#0001.50kg", FrameKind::Other},    {"r1", FrameKind::Other},
        {std::string(15, '\0'), FrameKind::Other},
    };
    for (const auto& [bytes, kind] : cases) EXPECT_EQ(DecodeFrame(Frame(bytes)).kind, kind) << bytes;
}

TEST(BoardProtocol, WeightFieldDecoding) {
    const std::pair<const char*, const char*> cases[] = {
        {"+0001.50", "1.50"},   {"-000.000", "-0.000"}, {"+0000000", "0"},     {"+0012345", "12345"},
        {"-0000007", "-7"},     {"+1000000", "1000000"}, {"+0100.05", "100.05"}, {"+000000.", "0."},
        {"+0000.00", "0.00"},   {"+00 1.50", "-161.50"},
    };
    for (const auto& [field, text] : cases) EXPECT_EQ(DecodeFrame(Frame(field)).weightText, text) << field;
}

struct WeightFields {
    std::string frame;
    const char* unit;
    bool zero, net, stable;
};

// Unit and flags of a weight reply; bytes the layout does not know add no
// unit character and count as a flag that is on.
TEST(BoardProtocol, WeightReplyFields) {
    const WeightFields cases[] = {
        {"+0001.50kg  110", "kg", true, true, false}, {"-000.000lb  000", "lb", false, false, false},
        {"+0000000g   101", "g ", true, false, true}, {"+0012345xy  9A0", "", true, true, false},
        {"+0001.50k?  001", "k", false, false, true}, {"+0001.50?b  \xff/ ", "b", true, true, true},
        {"+0001.50Kg  000", "g", false, false, false},
    };
    for (const WeightFields& c : cases) {
        boardtool::Frame f = DecodeFrame(Frame(c.frame));
        ASSERT_EQ(f.kind, FrameKind::Weight) << c.frame;
        EXPECT_EQ(f.unit, c.unit) << c.frame;
        EXPECT_EQ(f.zero, c.zero) << c.frame;
        EXPECT_EQ(f.net, c.net) << c.frame;
        EXPECT_EQ(f.stable, c.stable) << c.frame;
    }
}

struct VersionFields {
    std::string frame;
    Edition edition;
    int letter;
    const char* text;
};

TEST(BoardProtocol, VersionReplyFields) {
    const VersionFields cases[] = {
        {"+0123456VA", Edition::Rovan, 1, "123456"},  {"-0100203YZ", Edition::Selmar, 26, "-100203"},
        {"+0000012VB", Edition::Rovan, 2, "12"},      {"+0123456Y@", Edition::Selmar, 0, "123456"},
        {"+0123456V[", Edition::Rovan, 0, "123456"},  {"+0123456Va", Edition::Rovan, 0, "123456"},
        {"+0123456V?", Edition::Rovan, 0, "123456"},
    };
    for (const VersionFields& c : cases) {
        boardtool::Frame f = DecodeFrame(Frame(c.frame));
        ASSERT_EQ(f.kind, FrameKind::Version) << c.frame;
        EXPECT_EQ(f.edition, c.edition) << c.frame;
        EXPECT_EQ(f.versionLetter, c.letter) << c.frame;
        EXPECT_EQ(f.weightText, c.text) << c.frame;
        EXPECT_EQ(f.unit, "") << c.frame;
    }
}

// Raw byte values, the rate in one byte and the others as tens and units;
// values the lists do not have come through as they are.
TEST(BoardProtocol, SettingsReplyPositions) {
    const std::pair<std::vector<int>, boardtool::SettingPositions> cases[] = {
        {{'R', '?', 3, 0, 2, 0, 0, 0, 2, 0, 3, 0, 3, 0, 3}, {3, 2, 0, 2, 3, 3, 3}},
        {{'R', 0, 1, 0, 3, 0, 8, 0, 4, 0, 4, 0, 7, 0, 8}, {1, 3, 8, 4, 4, 7, 8}},
        {{'R', 0, 9, 1, 2, 9, 9, 0, 0, 2, 0, 0, 10, 1, 0}, {9, 12, 99, 0, 20, 10, 10}},
        {{'R', 0, 255, 255, 255, '0', '1', 0, 0, 0, 0, 0, 0, 0, 0}, {255, 2805, 529, 0, 0, 0, 0}},
    };
    for (const auto& [bytes, positions] : cases) {
        std::array<int32_t, 17> window{};
        for (size_t i = 0; i < bytes.size(); ++i) window[i] = bytes[i];
        window[15] = '\r';
        window[16] = '\n';
        boardtool::Frame f = DecodeFrame(window);
        ASSERT_EQ(f.kind, FrameKind::Settings) << bytes[2];
        EXPECT_EQ(f.settings, positions) << bytes[2];
    }
}

// The window holds a frame only when its newest two bytes are CR LF; a
// short reply ends a frame too, led by whatever older byte stands first.
TEST(BoardProtocol, FramesEndAtCrLf) {
    boardtool::FrameBytes window{};
    std::string stream = "xx+0001.50kg  110\r\n\n\r+1\r\n";
    std::vector<size_t> frameEnds;
    for (size_t i = 0; i < stream.size(); ++i)
        if (boardtool::ShiftIntoFrame(window, static_cast<unsigned char>(stream[i]))) frameEnds.push_back(i);
    EXPECT_EQ(frameEnds, (std::vector<size_t>{18, 24}));
    // The last frame: the short reply "+1" behind the end of the one before.
    EXPECT_EQ(window, Frame("50kg  110\r\n\n\r+1"));
    EXPECT_EQ(DecodeFrame(window).kind, FrameKind::Other);
}

TEST_F(LinkTest, CommandsGoOutInPiecesAndNotAtAllWhenClosed) {
    startAndOpen();
    device.writes.clear();
    session->onProgramThread([&] { boardtool::SendCommand(tool(), "W0302000203030316"); });
    std::vector<std::string> expected;
    for (char c : std::string("W0302000203030316")) expected.push_back(std::string(1, c));
    expected.push_back("\r");
    expected.push_back("\n");
    EXPECT_EQ(device.writes, expected);

    session->click("MainWindow", "OpenButton");  // close
    device.writes.clear();
    session->onProgramThread([&] { boardtool::SendCommand(tool(), "P0"); });
    EXPECT_TRUE(device.writes.empty());
}

}  // namespace
