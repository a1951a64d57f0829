// Reading Info.plist: every value type, and the refusals.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/bundle_info/bundle_info.h"
#include "platform/bundle_info/bundle_layout.h"
#include "tests/support/test_environment.h"

namespace orvane::bundle_info {
namespace {

// Feeds property-list text to the parser and checks the typed values it yields, the inputs it
// refuses, and the folders derived from an executable's path. A reading gives either the
// information or an error with a reason, and the tests look at which of the two came back. This
// sample serves twice: parsed from memory, and written to disk and read through the file function.
// Lookups come in two forms, one for a value of whatever type and one for text alone.
constexpr std::string_view kInfoPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>CFBundleIdentifier</key>
  <string>com.plaxon.inputmethod.vernio</string>
  <key>CFBundleShortVersionString</key>
  <string>0.1.0</string>
  <key>CFBundleVersion</key>
  <string>42</string>
  <key>InputMethodConnectionName</key>
  <string>Vernio_InputMethod_Connection</string>
  <key>LSBackgroundOnly</key>
  <true/>
  <key>Count</key>
  <integer> -7 </integer>
  <key>Scale</key>
  <real>1.5</real>
  <key>Icon</key>
  <data>
    AAEC
  </data>
  <key>Built</key>
  <date>2026-12-17T10:00:00Z</date>
  <key>ComponentInputModeDict</key>
  <dict>
    <key>tsInputModeListKey</key>
    <dict>
      <key>com.plaxon.inputmethod.vernio.pinyin</key>
      <dict><key>TISInputSourceID</key><string>com.plaxon.inputmethod.vernio.pinyin</string></dict>
    </dict>
    <key>tsVisibleInputModeOrderedArrayKey</key>
    <array><string>com.plaxon.inputmethod.vernio.pinyin</string><false/></array>
  </dict>
</dict>
</plist>
)";

// Unwraps a reading that should succeed. A refusal is recorded as a failure and an empty
// BundleInfo is returned in its place. The fatal ASSERT macros would not compile here, because
// they need a function that returns void.
BundleInfo parsed(std::string_view xml) {
    auto result = parseBundleInfo(xml);
    if (auto* error = std::get_if<BundleInfoError>(&result)) ADD_FAILURE() << error->reason;
    auto* info = std::get_if<BundleInfo>(&result);
    return info != nullptr ? *info : BundleInfo{};
}

TEST(BundleInfo, ReadsEveryValueTypeOfAnInfoPlist) {
    const BundleInfo info = parsed(kInfoPlist);
    EXPECT_EQ(info.bundleIdentifier(), "com.plaxon.inputmethod.vernio");
    EXPECT_EQ(info.shortVersion(), "0.1.0");
    EXPECT_EQ(info.buildVersion(), "42");
    EXPECT_EQ(info.text("InputMethodConnectionName"), "Vernio_InputMethod_Connection");
    EXPECT_EQ(*info.value("LSBackgroundOnly"), prefs::Value(true));
    // The sample has spaces around the number, " -7 ", and they must not matter.
    EXPECT_EQ(*info.value("Count"), prefs::Value(-7));
    EXPECT_EQ(*info.value("Scale"), prefs::Value(1.5));
    // The base64 text AAEC decodes to the three bytes 0, 1 and 2. The line breaks and indentation
    // around it are ignored.
    EXPECT_EQ(*info.value("Icon"), prefs::Value(prefs::Data{{0, 1, 2}}));
    // A date is available as text, exactly as written in the file.
    EXPECT_EQ(info.text("Built"), "2026-12-17T10:00:00Z");
    // A nested dictionary comes back as a pointer, checked before use because a value of another
    // type would have none to give.
    const auto* modes = info.value("ComponentInputModeDict")->dictionary();
    ASSERT_NE(modes, nullptr);
    const auto* ordered = modes->at("tsVisibleInputModeOrderedArrayKey").array();
    ASSERT_NE(ordered, nullptr);
    // An array keeps its order and may mix types, here a string followed by a boolean.
    EXPECT_EQ(*ordered, (prefs::Array{"com.plaxon.inputmethod.vernio.pinyin", false}));
    // A value of another type is not text.
    EXPECT_FALSE(info.text("LSBackgroundOnly").has_value());
    // A missing key gives no text through one lookup and a null pointer through the other.
    EXPECT_FALSE(info.text("Missing").has_value());
    EXPECT_EQ(info.value("Missing"), nullptr);
}

TEST(BundleInfo, EmptyDictionaryAndLaterDuplicatesWin) {
    // An empty dictionary is a valid list with no entries, not a refusal.
    EXPECT_TRUE(parsed("<plist><dict/></plist>").entries().empty());
    // The key "a" appears twice, and the second value replaces the first.
    const BundleInfo info =
        parsed("<plist><dict><key>a</key><string>1</string><key>a</key><string>2</string></dict></plist>");
    EXPECT_EQ(info.text("a"), "2");
}

// The name serves just to identify the case in a failure message.
struct RefusedCase {
    const char* name;
    const char* xml;
};

TEST(BundleInfo, RefusesWhatIsNotADictionaryPlist) {
    // Each input breaks one rule. "1x" must refuse the whole list, not read as 1, and the unclosed
    // case fails although its string is complete. Stray text between entries and a second root
    // count as errors too, not as something to skip.
    const RefusedCase cases[] = {
        {"binary", "bplist00\x01\x02"},
        {"not a plist", "<dict></dict>"},
        {"array root", "<plist><array/></plist>"},
        {"empty plist", "<plist></plist>"},
        {"key without value", "<plist><dict><key>a</key></dict></plist>"},
        {"value without key", "<plist><dict><string>a</string></dict></plist>"},
        {"unknown element", "<plist><dict><key>a</key><colour>red</colour></dict></plist>"},
        {"bad integer", "<plist><dict><key>a</key><integer>1x</integer></dict></plist>"},
        {"element in string", "<plist><dict><key>a</key><string><b/></string></dict></plist>"},
        {"unclosed", "<plist><dict><key>a</key><string>x</string>"},
        {"two roots", "<plist><dict/><dict/></plist>"},
        {"text between", "<plist><dict>stray<key>a</key><true/></dict></plist>"},
    };
    for (const auto& c : cases) {
        const auto result = parseBundleInfo(c.xml);
        // Fatal, because std::get on the next line would throw if the result were not an error.
        ASSERT_TRUE(std::holds_alternative<BundleInfoError>(result)) << c.name;
        EXPECT_FALSE(std::get<BundleInfoError>(result).reason.empty()) << c.name;
    }
}

TEST(BundleInfo, ReadsAFileAndNamesAMissingOne) {
    const auto path = testing::testHome() / "Info.plist";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read below.
    std::ofstream(path) << kInfoPlist;
    const auto result = readBundleInfo(path);
    ASSERT_TRUE(std::holds_alternative<BundleInfo>(result));
    EXPECT_EQ(std::get<BundleInfo>(result).bundleIdentifier(), "com.plaxon.inputmethod.vernio");
    const auto missing = readBundleInfo(testing::testHome() / "nothing.plist");
    ASSERT_TRUE(std::holds_alternative<BundleInfoError>(missing));
    // Just the file name is looked for, so the rest of the wording can change.
    EXPECT_NE(std::get<BundleInfoError>(missing).reason.find("nothing.plist"), std::string::npos);
}

TEST(BundleLayout, FoldersOfAnExecutableInsideABundle) {
    // The test creates nothing at this path, so the answer has to come from the path's shape: a
    // folder ending in .app, then Contents/MacOS, then the program.
    const auto layout = BundleLayout::ofExecutable("/x/VernioInputMethod.app/Contents/MacOS/VernioInputMethod");
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->root, "/x/VernioInputMethod.app");
    EXPECT_EQ(layout->resources(), "/x/VernioInputMethod.app/Contents/Resources");
    EXPECT_EQ(layout->infoPlist(), "/x/VernioInputMethod.app/Contents/Info.plist");
    // The first path lacks Contents/MacOS. The second has it, but the folder above does not end in
    // .app.
    EXPECT_FALSE(BundleLayout::ofExecutable("/x/build/VernioInputMethod").has_value());
    EXPECT_FALSE(BundleLayout::ofExecutable("/x/Folder/Contents/MacOS/program").has_value());
    // A test program is not in a bundle.
    EXPECT_FALSE(BundleLayout::ofThisProcess().has_value());
}

}  // namespace
}  // namespace orvane::bundle_info
