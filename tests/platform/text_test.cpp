/*
 * Tests the double-byte text helpers for trimming, searching and splitting by character, device
 * names, names ending in a dot or blank, and ASCII lowercasing. Every case checks that a trail
 * byte is read as part of its character, never as a separate ASCII character or blank.
 */
#include <gtest/gtest.h>

#include "platform/text.h"

using namespace platform;

TEST(Text, TrimRemovesAsciiAndIdeographicSpacesOnly) {
    EXPECT_EQ(TrimBlanks("  ab c  "), "ab c");
    // A1 A1 is the ideographic space and is trimmed like an ASCII blank.
    EXPECT_EQ(TrimBlanks("\xA1\xA1 ab\xA1\xA1"), "ab");
    EXPECT_EQ(TrimBlanks("   "), "");
    // C4 A1 is one character whose trail byte is A1: never half a blank.
    EXPECT_EQ(TrimBlanks("\xC4\xA1\xA1"), "\xC4\xA1\xA1");
    EXPECT_EQ(TrimBlanks("\xC4\xA1\xA1\xA1"), "\xC4\xA1");
    // A lead byte at the very end is a character of its own, not a blank.
    EXPECT_EQ(TrimBlanks(" \xA1"), "\xA1");
    EXPECT_EQ(TrimBlanks(""), "");
}

TEST(Text, SplitNeverTakesATrailByteForASeparator) {
    // 0x95 0x5C is one double-byte character whose trail byte is '\'.
    std::vector<Text> parts = SplitCharacters("C:\\\x95\\dir\\\\x", '\\');
    std::vector<Text> expected = {"C:", "\x95\\dir", "", "x"};
    EXPECT_EQ(parts, expected);
    // The result is 1, not 3, because byte 3 is the trail byte of "\x95\\".
    EXPECT_EQ(FindLastCharacter("a\\\x95\\", '\\'), 1u);
    EXPECT_FALSE(EndsWithCharacter("\x95\\", '\\'));
    EXPECT_EQ(FindFirstCharacter("\x95\\a\\", '\\'), 3u);
    EXPECT_EQ(SplitCharacters("", '\\'), std::vector<Text>{""});
    EXPECT_EQ(SplitCharacters("a\\", '\\'), (std::vector<Text>{"a", ""}));
    EXPECT_EQ(PathParts("\x95\\/b\x95"), (std::vector<Text>{"\x95\\", "b\x95"}));
}

TEST(Text, DeviceNamesAndNamesWindowsDoesNotKeep) {
    // A reserved name counts with an extension, a trailing dot or a trailing blank, and COM0
    // counts too. COM10, a leading blank or an extra letter do not.
    for (const char* device : {"CON", "con", "PRN", "AUX", "NUL", "nul.txt", "Nul .txt", "COM1", "com9.log", "COM0",
                               "LPT1", "lpt9.x.y", "CONIN$", "conout$", "CON.", "nul "})
        EXPECT_TRUE(platform::IsDeviceName(device)) << device;
    for (const char* name : {"", "CON1", "COM10", "COM", "LPT", "console", "nul_", "COMA", "aux2.txt", ".nul", " con",
                             "CONIN", "中文"})
        EXPECT_FALSE(platform::IsDeviceName(name)) << name;
    for (const char* odd : {"a.", "a ", ".", "..", "名 "}) EXPECT_TRUE(platform::EndsInDotOrBlank(odd)) << odd;
    for (const char* fine : {"", "a", ".a", " a", "名"}) EXPECT_FALSE(platform::EndsInDotOrBlank(fine)) << fine;
    EXPECT_EQ(platform::PathParts("a\\b/c\\\\d"), (std::vector<platform::Text>{"a", "b", "c", "", "d"}));
}

TEST(Text, LowerAsciiLeavesDoubleByteCharactersAlone) {
    EXPECT_EQ(LowerAscii("App.LNK"), "app.lnk");
    // The trail byte 0x41 is 'A' in ASCII but is kept, because it belongs to its character.
    EXPECT_EQ(LowerAscii("\x81\x41"), "\x81\x41");
    EXPECT_EQ(LowerAscii("A\x81"), "a\x81");
}
