// Masking home folders and cutting diagnostics without breaking UTF-8.
#include "shared/crash/crash_text.h"

#include <gtest/gtest.h>

namespace orvane::crash {
namespace {

struct MaskCase {
    const char* input;
    const char* expected;
};

TEST(CrashText, MasksOtherUsersFoldersUpToSlashOrWhiteSpace) {
    const MaskCase cases[] = {
        {"/Users/someone/Library/x", "/Users/<user>/Library/x"},
        {"at /home/alice/src/a.cpp:3", "at /home/<user>/src/a.cpp:3"},
        {"/Users/bob tail", "/Users/<user> tail"},
        {"/Users/李雷\u3000next", "/Users/<user>\u3000next"},  // ideographic space ends the name
        {"/Users//double", "/Users//double"},                  // no name: nothing to mask
        {"/Users/", "/Users/"},
        {"/usr/lib/x /home/a /Users/b", "/usr/lib/x /home/<user> /Users/<user>"},
    };
    for (const auto& c : cases) EXPECT_EQ(maskUnixUserFolders(c.input), c.expected) << c.input;
}

TEST(CrashText, MasksWindowsUserFoldersOfAnyDrive) {
    EXPECT_EQ(maskWindowsUserFolders(R"(D:\Users\Amy\AppData x)"), R"(C:\Users\<user>\AppData x)");
    EXPECT_EQ(maskWindowsUserFolders(R"(c:\Users\bob)"), R"(C:\Users\<user>)");
    EXPECT_EQ(maskWindowsUserFolders(R"(1:\Users\bob)"), R"(1:\Users\bob)");
}

TEST(CrashText, ReplacesTheHomeFolderButNeverARootHome) {
    EXPECT_EQ(replaceHomeFolder("/srv/me/a and /srv/me", "/srv/me", "<home>"), "<home>/a and <home>");
    EXPECT_EQ(replaceHomeFolder("/usr/lib", "/", "<home>"), "/usr/lib");
    EXPECT_EQ(replaceHomeFolder("/usr/lib", "", "<home>"), "/usr/lib");
}

TEST(CrashText, CutsByCodePointsAndRepairsMalformedBytes) {
    EXPECT_EQ(cutToCodePoints("a输入法😀", 3), "a输入");
    EXPECT_EQ(cutToCodePoints("😀😀", 1), "😀");
    EXPECT_EQ(cutToCodePoints("ab", 5), "ab");
    // A lone continuation byte and a truncated sequence become U+FFFD each.
    EXPECT_EQ(cutToCodePoints("a\x80z\xE8\xBE", 10), "a\xEF\xBF\xBDz\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_FALSE(isValidUtf8("\xED\xA0\x80"));  // an encoded surrogate
    EXPECT_TRUE(isValidUtf8("输入法"));
}

TEST(CrashText, ScansVeryLongRunsWithoutTrouble) {
    // Regular-expression engines recurse per character on runs like this one.
    const std::string run = "/Users/" + std::string(2'000'000, 'x');
    EXPECT_EQ(maskUnixUserFolders(run), "/Users/<user>");
}

}  // namespace
}  // namespace orvane::crash
