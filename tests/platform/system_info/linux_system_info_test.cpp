// The machine's description on Linux: the firmware's model, the version gate.
#include "platform/system_info/linux_system_info.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <fstream>

namespace orvane::system_info {
namespace {

TEST(SystemVersionText, ParsesOneToThreeNumbersAndNothingElse) {
    struct Case {
        std::string text;
        std::optional<std::array<int, 3>> parts;
    };
    // Parts left out count as 0, so "26" gives 26, 0, 0. An empty part is an error, whether before
    // or after the dot. "1000" consists of digits only and is still refused, so a part has an
    // upper bound below that.
    for (const Case& row : std::vector<Case>{{"26", {{26, 0, 0}}},
                                             {"26.1", {{26, 1, 0}}},
                                             {"15.2.3", {{15, 2, 3}}},
                                             {"", std::nullopt},
                                             {"26.", std::nullopt},
                                             {".26", std::nullopt},
                                             {"26.1.2.3", std::nullopt},
                                             {"26a", std::nullopt},
                                             {"-1", std::nullopt},
                                             {"1000", std::nullopt}}) {
        SCOPED_TRACE(row.text);
        const auto parsed = parseSystemVersion(row.text);
        // This must stop the test on a mismatch, since the lines below dereference both optionals.
        // When both are empty the row has passed and is skipped.
        ASSERT_EQ(parsed.has_value(), row.parts.has_value());
        if (!parsed) continue;
        EXPECT_EQ(parsed->major, (*row.parts)[0]);
        EXPECT_EQ(parsed->minor, (*row.parts)[1]);
        EXPECT_EQ(parsed->patch, (*row.parts)[2]);
    }
}

TEST(SystemVersionGate, GlassStartsAtTwentySix) {
    FixedSystemInfo info;
    // 25.99 shows that a high minor number does not lift a version over the gate. 6.1 shows that
    // the major part is compared as a number: as text, "6" would sort after "26".
    for (const auto& [version, glass] : std::vector<std::pair<SystemVersion, bool>>{
             {{25, 99, 0}, false}, {{26, 0, 0}, true}, {{6, 1, 0}, false}, {{27, 0, 0}, true}}) {
        info.versionNumbers = version;
        EXPECT_EQ(hasGlassEffects(info), glass) << version.major << "." << version.minor;
    }
}

TEST(LinuxSystemInfo, ReadsTheTrimmedProductNameOrNothing) {
    const std::filesystem::path file = testing::testHome() / "product_name";
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before it is read.
    std::ofstream(file) << "  ThinkPad X1 Carbon\n";
    // Blanks at both ends and the newline go, while those inside the name stay. The version is
    // fixed in these rows so that nothing depends on the machine's kernel.
    EXPECT_EQ(LinuxSystemInfo({.productNameFile = file, .versionOverride = "15.0"}).hardwareModel(), "ThinkPad X1 Carbon");
    std::ofstream(file, std::ios::trunc) << " \n";
    // A file holding only blanks answers the same as a missing one: an empty model, not an error.
    EXPECT_EQ(LinuxSystemInfo({.productNameFile = file, .versionOverride = "15.0"}).hardwareModel(), "");
    EXPECT_EQ(LinuxSystemInfo({.productNameFile = file.string() + ".missing", .versionOverride = "15.0"}).hardwareModel(), "");
}

TEST(LinuxSystemInfo, TheKernelVersionIsBelowTheGateUnlessOverridden) {
    // Text that does not parse as a version must keep the gate closed, not open it or throw.
    EXPECT_FALSE(hasGlassEffects(LinuxSystemInfo({.versionOverride = "not a version"})));
    EXPECT_TRUE(hasGlassEffects(LinuxSystemInfo({.versionOverride = "26.1"})));
    EXPECT_FALSE(LinuxSystemInfo({.versionOverride = "15.2"}).osVersionText().empty());
}

TEST(LinuxSystemInfo, TheBundleIdentityComesFromTheInfoPlistOrIsEmpty) {
    const std::filesystem::path plist = testing::testHome() / "Info.plist";
    std::ofstream(plist) << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleIdentifier</key><string>com.plaxon.revazodozidir</string>
<key>CFBundleShortVersionString</key><string>1.2.3</string>
<key>CFBundleVersion</key><string>45</string>
</dict></plist>)";
    // The short version and the build come from separate keys. The sample values 1.2.3 and 45
    // differ, so swapping the two would be noticed.
    const BundleIdentity read = LinuxSystemInfo({.versionOverride = "15.0", .infoPlist = plist}).bundle();
    EXPECT_EQ(read.identifier, "com.plaxon.revazodozidir");
    EXPECT_EQ(read.shortVersion, "1.2.3");
    EXPECT_EQ(read.buildVersion, "45");
    // A missing plist is not an error: all three fields come back empty, which callers have to
    // expect.
    const BundleIdentity missing =
        LinuxSystemInfo({.versionOverride = "15.0", .infoPlist = plist.string() + ".missing"}).bundle();
    EXPECT_TRUE(missing.identifier.empty() && missing.shortVersion.empty() && missing.buildVersion.empty());
}

}  // namespace
}  // namespace orvane::system_info
