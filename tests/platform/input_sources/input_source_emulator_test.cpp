// The emulator's system side effects: registration from a bundle, the
// confirmation policy, the enabled list and history, scripted select failures.
#include <gtest/gtest.h>

#include <fstream>

#include "base/virtual_clock.h"
#include "platform/input_sources/file_input_sources.h"
#include "platform/prefs/file_preference_store.h"
#include "tests/support/test_environment.h"

namespace orvane::input_sources {
namespace {

using Policy = FileInputSources::ConfirmationPolicy;

constexpr std::string_view kBundleId = "com.plaxon.inputmethod.vernio";
constexpr std::string_view kPinyinMode = "com.plaxon.inputmethod.vernio.pinyin";
constexpr std::string_view kShuangpinMode = "com.plaxon.inputmethod.vernio.shuangpin";

// An input-method bundle declaring a parent and two modes, the second shown first.
std::filesystem::path writeInputMethodBundle(const std::filesystem::path& bundle) {
    std::filesystem::create_directories(bundle / "Contents");
    // The pinyin mode names its TISInputSourceID and shuangpin has an empty dictionary, yet both
    // must be listed under their mode key. The stream is a temporary, so the file is flushed and
    // closed at the end of this statement, before a caller registers the bundle.
    std::ofstream(bundle / "Contents" / "Info.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleIdentifier</key><string>com.plaxon.inputmethod.vernio</string>
<key>ComponentInputModeDict</key><dict>
  <key>tsInputModeListKey</key><dict>
    <key>com.plaxon.inputmethod.vernio.pinyin</key><dict>
      <key>TISInputSourceID</key><string>com.plaxon.inputmethod.vernio.pinyin</string></dict>
    <key>com.plaxon.inputmethod.vernio.shuangpin</key><dict/>
  </dict>
  <key>tsVisibleInputModeOrderedArrayKey</key><array>
    <string>com.plaxon.inputmethod.vernio.shuangpin</string><string>com.plaxon.inputmethod.vernio.pinyin</string>
  </array>
</dict>
</dict></plist>)";
    return bundle;
}

// The two entry shapes in the enabled list and the history: the bundle's own entry has just its
// identifier, a mode's entry adds the mode. Tests compare whole arrays of these, so an extra key
// would fail them.
prefs::Value parentEntry() { return prefs::Dictionary{{"Bundle ID", std::string(kBundleId)}}; }
prefs::Value modeEntry(std::string_view mode) {
    return prefs::Dictionary{{"Bundle ID", std::string(kBundleId)}, {"Input Mode", std::string(mode)}};
}

// Each case has a folder of its own for the bundle and the preference domains,
// so cases run in one process never find another's enabled list or history.
class InputSourceEmulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sources.registerBundle(writeInputMethodBundle(home / "Vernio.app")), kStatusOk);
    }
    prefs::Array enabledList() {
        const auto value = store.value(FileInputSources::kInputSourcesDomain, FileInputSources::kEnabledSourcesKey);
        return value && value->array() ? *value->array() : prefs::Array{};
    }
    InputSource listed(std::string_view id) {
        // Held in a named variable so that the list inside it outlives the loop that walks it.
        // Asking anew on each call lets a test see state that changed with the clock.
        const auto all = sources.list();
        for (const auto& source : all.value()) {
            if (source.id() == id) return source;
        }
        return {};
    }
    std::vector<std::string> logCalls() {
        std::vector<std::string> calls;
        for (const auto& line : sources.log()) calls.push_back(line.call);
        return calls;
    }

    std::filesystem::path home = testing::newTestFolder("input-source-emulator-");
    // Member order matters: store is built from home, and sources from store and clock.
    prefs::FilePreferenceStore store{home / "Library" / "Preferences"};
    base::VirtualClock clock;
    FileInputSources sources{store, clock};
};

TEST_F(InputSourceEmulatorTest, RegisteringListsLayoutsFirstThenTheDeclaredSourcesOnce) {
    ASSERT_EQ(sources.registerBundle(home / "Vernio.app"), kStatusOk);  // again: nothing doubles
    const auto all = *sources.list();
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[0].id(), "com.apple.keylayout.ABC");
    EXPECT_EQ(sources.currentKeyboardSource()->id(), "com.apple.keylayout.ABC");
    // The three flags are enable-capable, select-capable and enabled, so the parent can be enabled
    // but not selected. The six sources are three layouts at 0 to 2, the parent at 3, then the
    // modes in the bundle's visible order, shuangpin before pinyin.
    EXPECT_EQ(all[3], (InputSource{std::string(kBundleId), std::nullopt, true, false, false}));
    EXPECT_EQ(all[4], (InputSource{std::string(kShuangpinMode), std::string(kShuangpinMode), true, true, false}));
    EXPECT_EQ(all[5].id(), kPinyinMode);
    EXPECT_EQ(sources.registerBundle(home / "Missing.app"), kStatusBadParameter);
}

TEST_F(InputSourceEmulatorTest, EnablingWritesEntriesInOrderAndKeepsTheOrderAnotherProgramWrote) {
    EXPECT_EQ(sources.enable(InputSource{.sourceId = std::string(kPinyinMode)}), kStatusOk);
    EXPECT_EQ(sources.enable(InputSource{.sourceId = std::string(kBundleId)}), kStatusOk);  // confirmed at once
    EXPECT_TRUE(listed(kBundleId).enabled());
    // The stored list follows the order of enabling, not the order of listing: the mode came first
    // here, then the parent.
    EXPECT_EQ(enabledList(), (prefs::Array{modeEntry(kPinyinMode), parentEntry()}));
    // The host puts its own entries first; a later enable appends after them.
    const prefs::Array reordered{parentEntry(), modeEntry(kPinyinMode)};
    ASSERT_FALSE(store.setValue(FileInputSources::kInputSourcesDomain, FileInputSources::kEnabledSourcesKey, reordered)
                     .wasRefused());
    EXPECT_EQ(sources.enable(InputSource{.sourceId = std::string(kShuangpinMode)}), kStatusOk);
    EXPECT_EQ(enabledList(), (prefs::Array{parentEntry(), modeEntry(kPinyinMode), modeEntry(kShuangpinMode)}));
    EXPECT_EQ(sources.disable(InputSource{.sourceId = std::string(kPinyinMode)}), kStatusOk);
    EXPECT_EQ(enabledList(), (prefs::Array{parentEntry(), modeEntry(kShuangpinMode)}));
    EXPECT_FALSE(listed(kPinyinMode).enabled());
    // Enabling a mode whose entry went missing puts the entry back.
    ASSERT_FALSE(store.setValue(FileInputSources::kInputSourcesDomain, FileInputSources::kEnabledSourcesKey,
                                prefs::Array{parentEntry()})
                     .wasRefused());
    // shuangpin was enabled earlier and never disabled; only its entry was overwritten from
    // outside. So enable() has to look at the stored list, whatever it remembers of the source.
    EXPECT_EQ(sources.enable(InputSource{.sourceId = std::string(kShuangpinMode)}), kStatusOk);
    EXPECT_EQ(enabledList(), (prefs::Array{parentEntry(), modeEntry(kShuangpinMode)}));
}

TEST_F(InputSourceEmulatorTest, TheConfirmationPolicyDecidesWhenTheParentTurnsEnabled) {
    struct Case {
        Policy policy;
        base::Microseconds waited;
        bool enabled;
    };
    // The first two rows sit on both sides of the three-second delay: at 2999 ms the parent is
    // still off, at 3000 ms it is on. The other two wait an hour to show that refusing and never
    // answering both leave it off.
    const Case cases[] = {
        {{Policy::Kind::confirmAfterDelay, std::chrono::seconds(3)}, std::chrono::milliseconds(2999), false},
        {{Policy::Kind::confirmAfterDelay, std::chrono::seconds(3)}, std::chrono::seconds(3), true},
        {{Policy::Kind::refuse, {}}, std::chrono::hours(1), false},
        {{Policy::Kind::neverAnswer, {}}, std::chrono::hours(1), false},
    };
    for (const auto& c : cases) {
        // The second row ends with the parent enabled, so it is turned off again here; otherwise
        // the check right after enable() would fail in the next row.
        ASSERT_TRUE(sources.disable(InputSource{.sourceId = std::string(kBundleId)}) == kStatusOk);
        ASSERT_TRUE(sources.setConfirmationPolicy(c.policy));
        EXPECT_EQ(sources.confirmationPolicy(), c.policy);
        const auto start = clock.steadyNow();
        // kStatusOk comes back under each of these policies: it means the request was taken, not
        // that the source is on. The flag from listed() tells that.
        EXPECT_EQ(sources.enable(InputSource{.sourceId = std::string(kBundleId)}), kStatusOk);
        EXPECT_FALSE(listed(kBundleId).enabled());
        clock.advanceTo(start + c.waited);
        EXPECT_EQ(listed(kBundleId).enabled(), c.enabled) << static_cast<int>(c.policy.kind);
        EXPECT_EQ(enabledList() == prefs::Array{parentEntry()}, c.enabled);
        // In the first row 1 ms of the delay is left at this point, so ten seconds are more than
        // enough.
        clock.advanceBy(std::chrono::seconds(10));  // a confirmation still pending ends before the next case
        (void)sources.list();
    }
}

TEST_F(InputSourceEmulatorTest, SelectingAddsHistoryAndScriptedFailuresAnswerNonZero) {
    EXPECT_EQ(sources.select(InputSource{.sourceId = std::string(kPinyinMode)}), kStatusBadParameter);  // disabled
    ASSERT_EQ(sources.enable(InputSource{.sourceId = std::string(kPinyinMode)}), kStatusOk);
    // The next two selects fail although the mode is enabled by now, so those refusals come from
    // the script, not from the disabled state.
    ASSERT_TRUE(sources.scriptSelectFailures(2));
    EXPECT_EQ(sources.select(InputSource{.sourceId = std::string(kPinyinMode)}), kStatusBadParameter);
    EXPECT_EQ(sources.select(InputSource{.sourceId = std::string(kPinyinMode)}), kStatusBadParameter);
    EXPECT_EQ(sources.currentKeyboardSource()->id(), "com.apple.keylayout.ABC");
    // Time moves just once, between the failures and the successful select, which is why the last
    // log line is 1500 ms after the first.
    clock.advanceBy(std::chrono::milliseconds(1500));
    EXPECT_EQ(sources.select(InputSource{.sourceId = std::string(kPinyinMode)}), kStatusOk);
    EXPECT_EQ(sources.currentKeyboardSource()->id(), kPinyinMode);
    // Four selects were made and one succeeded, so the history has one entry: a refused select
    // must not write there.
    EXPECT_EQ(store.value(FileInputSources::kHIToolboxDomain, FileInputSources::kHistoryKey),
              prefs::Value(prefs::Array{modeEntry(kPinyinMode)}));
    const auto log = sources.log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().call, "select com.plaxon.inputmethod.vernio.pinyin -> 0");
    EXPECT_EQ(log.back().at - log.front().at, std::chrono::milliseconds(1500));
    // Reading the current source and scripting failures add no line, otherwise the count would be
    // above six.
    EXPECT_EQ(logCalls().size(), 6u);  // register, the refused select, enable, three selects
}

}  // namespace
}  // namespace orvane::input_sources
