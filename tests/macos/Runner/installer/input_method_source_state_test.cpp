// Reading the input method's state from the emulated system, and the writes
// that move it: the enabled list, the menu's visibility, re-enabling modes.
#include <gtest/gtest.h>

#include "base/virtual_clock.h"
#include "macos/Runner/installer/input_method_source_state.h"
#include "platform/input_sources/file_input_sources.h"
#include "platform/prefs/recording_preference_store.h"
#include "tests/macos/Runner/installer/installer_fixture.h"
#include "tests/support/test_environment.h"

namespace orvane::runner::testing {
namespace {

using input_sources::FileInputSources;
using input_sources::InputSource;
using State = InputMethodSourceState;

// These tests drive one source-state object over a recording preference store and the file-backed
// emulator, which share that store. A test can therefore move the state in two ways: through an
// emulator call, or by writing the enabled list straight into the store. Results are judged by the
// returned answers, by the text of the emulator's log and by counting Set calls per domain. SetUp
// registers the fixture bundle before each test, so the emulator's log already holds one line when
// a test body starts.
prefs::Value entry(std::string bundle, std::optional<std::string> mode = std::nullopt) {
    prefs::Dictionary map{{"Bundle ID", std::move(bundle)}};
    // A nullopt mode leaves the key out altogether, which is the shape of a parent entry; with a
    // mode the same bundle gives a mode entry.
    if (mode) map.emplace("Input Mode", *mode);
    return map;
}

class SourceStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path bundle = orvane::testing::newTestFolder("source-state-") / "Vernio.app";
        writeFixtureBundle(bundle);
        ASSERT_EQ(emulator.registerBundle(bundle), input_sources::kStatusOk);
    }
    // Replaces the whole list, so entries written earlier through the emulator are lost; the tests
    // use that to damage the list. The write passes through the recording store and is itself
    // counted by writesTo.
    void setEnabledList(prefs::Array entries) {
        ASSERT_FALSE(store.setValue(State::kInputSourcesDomain, State::kEnabledThirdPartyInputSourcesKey,
                                    std::move(entries))
                         .wasRefused());
    }
    // Counts Set calls only, so a removal is not seen. The test's own writes count too, which is
    // why callers compare with a number taken just before the step under test.
    std::size_t writesTo(std::string_view domain) {
        std::size_t count = 0;
        for (const auto& call : store.calls()) {
            if (call.operation == prefs::RecordingPreferenceStore::Operation::Set && call.domain == domain) ++count;
        }
        return count;
    }
    // Keeps the call text alone, for example "enable <id> -> 0", so that expected lines can be
    // written without the log's other data.
    std::vector<std::string> emulatorCalls() {
        std::vector<std::string> calls;
        for (const auto& line : emulator.log()) calls.push_back(line.call);
        return calls;
    }

    // The order of these members matters: the emulator's initialiser takes the store and the
    // clock, and the state's takes the store and the emulator. Members are built in declaration
    // order, so moving one up would hand over an object that is not built yet.
    prefs::RecordingPreferenceStore store;
    base::VirtualClock clock;
    FileInputSources emulator{store, clock};
    State state{store, emulator};
};

TEST_F(SourceStateTest, PersistedInMenuNeedsAParentAndAModeEntryOfTheSamePrefix) {
    const std::string vernio = "com.plaxon.inputmethod.vernio";
    const std::string macos = "com.plaxon.revazodozidir.macos";
    struct Case {
        const char* name;
        std::optional<prefs::Value> list;
        bool persisted;
    };
    // Only a parent and a mode entry that share one of the two known prefixes count. One element
    // that is not a map spoils the whole list, even behind a valid pair. The foreign pair has the
    // right shape but an unknown prefix.
    const Case cases[] = {
        {"no list", std::nullopt, false},
        {"not a list", prefs::Value("x"), false},
        {"a list with a non-map", prefs::Value(prefs::Array{entry(vernio), entry(vernio, vernio + ".pinyin"), "x"}),
         false},
        {"parent and mode", prefs::Value(prefs::Array{entry(vernio), entry(vernio, vernio + ".pinyin")}), true},
        {"parent only", prefs::Value(prefs::Array{entry(vernio)}), false},
        {"mode only", prefs::Value(prefs::Array{entry(vernio, vernio + ".pinyin")}), false},
        {"mode of the other prefix", prefs::Value(prefs::Array{entry(vernio), entry(vernio, macos + ".pinyin")}),
         false},
        {"other prefix, both", prefs::Value(prefs::Array{entry(macos, ""), entry(macos, macos + ".x")}), true},
        {"foreign entries", prefs::Value(prefs::Array{entry("com.other"), entry("com.other", "com.other.m")}), false},
    };
    for (const auto& c : cases) {
        // The cases share one store, so a case without a list has to remove the key; otherwise it
        // would be judged on whatever list was there before.
        if (c.list) {
            ASSERT_FALSE(store.setValue(State::kInputSourcesDomain, State::kEnabledThirdPartyInputSourcesKey, *c.list)
                             .wasRefused());
        } else {
            (void)store.removeValue(State::kInputSourcesDomain, State::kEnabledThirdPartyInputSourcesKey);
        }
        EXPECT_EQ(state.isInputMethodPersistedInMenu(), c.persisted) << c.name;
    }
}

TEST_F(SourceStateTest, AParentEntryWithoutAModeEntryReenablesEveryModeAndTheConfirmationTouchesTheFirstMode) {
    ASSERT_EQ(emulator.enable(InputSource{.sourceId = std::string(kParentId)}), input_sources::kStatusOk);
    ASSERT_EQ(emulator.enable(InputSource{.sourceId = std::string(kModeId)}), input_sources::kStatusOk);
    setEnabledList({entry(std::string(kParentId))});  // the mode's entry went missing
    // Both calls above succeeded, so the two false answers can come only from the list, which now
    // lacks the mode's entry.
    EXPECT_FALSE(state.isInputMethodPersistedInMenu());
    EXPECT_FALSE(state.isInputMethodEnabled());  // though the system reports the mode enabled

    state.requestSystemInputSourceEnableConfirmation();
    const auto calls = emulatorCalls();
    // Guards the iterator arithmetic below. Only the last two lines are compared, because the log
    // begins with the registration and the two enable calls made by this test.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()),
              (std::vector<std::string>{"disable " + std::string(kModeId) + " -> 0",
                                        "enable " + std::string(kModeId) + " -> 0"}));

    // The confirmation just enabled the mode again, so the damaged list is written once more. The
    // next call then starts from a missing mode entry, whatever that enable left in the store.
    setEnabledList({entry(std::string(kParentId))});
    EXPECT_TRUE(state.enableInstalledInputMethod());
    EXPECT_EQ(emulatorCalls().back(), "enable " + std::string(kModeId) + " -> 0");
    EXPECT_TRUE(state.isInputMethodEnabled());
}

TEST_F(SourceStateTest, EnablingWaitsForTheParentAndTheConfirmationAsksForItFirst) {
    EXPECT_FALSE(state.enableInstalledInputMethod());  // parent disabled: nothing changes
    EXPECT_EQ(emulatorCalls().size(), 1u);             // the registration only
    // Under the refuse policy the enable call still answers 0 while the parent stays disabled. A
    // zero status is thus no proof that the source is enabled, and the state has to be read again.
    ASSERT_TRUE(emulator.setConfirmationPolicy({FileInputSources::ConfirmationPolicy::Kind::refuse, {}}));
    state.requestSystemInputSourceEnableConfirmation();
    EXPECT_EQ(emulatorCalls().back(), "enable " + std::string(kParentId) + " -> 0");
    EXPECT_FALSE(state.inputMethodParentIsEnabled());
}

TEST_F(SourceStateTest, PrioritisingMovesOwnEntriesFirstAndWritesNothingWhenTheyLead) {
    const prefs::Value other = entry("com.other.im", "com.other.im.mode");
    const prefs::Value parent = entry(std::string(kParentId));
    const prefs::Value mode = entry(std::string(kParentId), std::string(kModeId));
    // The foreign entry leads here. Prioritising turns other, parent, mode into parent, mode,
    // other: the own entries move ahead and keep their order among themselves.
    setEnabledList({other, parent, mode});
    state.prioritizeInputMethodInEnabledSources();
    EXPECT_EQ(store.value(State::kInputSourcesDomain, State::kEnabledThirdPartyInputSourcesKey),
              prefs::Value(prefs::Array{parent, mode, other}));
    // Taken after the first reordering, so this number already includes the list set by the test
    // and the write that moved the entries. The second call finds them in front and must add
    // nothing.
    const auto writes = writesTo(State::kInputSourcesDomain);
    state.prioritizeInputMethodInEnabledSources();
    EXPECT_EQ(writesTo(State::kInputSourcesDomain), writes);
    setEnabledList({other});
    state.prioritizeInputMethodInEnabledSources();  // no own entry
    // The one extra write is the test's own setEnabledList; with no own entry in the list,
    // prioritising adds none.
    EXPECT_EQ(writesTo(State::kInputSourcesDomain), writes + 1);
}

TEST_F(SourceStateTest, TheMenuIsVisibleOnlyForANumberWhoseBooleanIsTrue) {
    struct Case {
        const char* name;
        std::optional<prefs::Value> visible;
        bool expected;
    };
    // The value 0.5 shows that any non-zero number is true; cutting it to an integer first would
    // give 0 and hide the menu. The text "1" is not a number and counts as not visible.
    const Case cases[] = {{"absent", std::nullopt, false}, {"true", prefs::Value(true), true},
                          {"false", prefs::Value(false), false}, {"one", prefs::Value(1), true},
                          {"zero", prefs::Value(0), false},      {"real", prefs::Value(0.5), true},
                          {"text", prefs::Value("1"), false}};
    for (const auto& c : cases) {
        if (c.visible) {
            ASSERT_FALSE(store.setValue(State::kTextInputMenuDomain, State::kTextInputMenuVisibleKey, *c.visible)
                             .wasRefused());
        } else {
            (void)store.removeValue(State::kTextInputMenuDomain, State::kTextInputMenuVisibleKey);
        }
        EXPECT_EQ(state.isStatusItemVisible(), c.expected) << c.name;
        // Read after the case's value is in place, so the difference below is the work of
        // ensureSystemInputMenuVisible alone: no write when the menu is visible already, one
        // otherwise.
        const auto writes = writesTo(State::kTextInputMenuDomain);
        state.ensureSystemInputMenuVisible();
        EXPECT_EQ(writesTo(State::kTextInputMenuDomain), writes + (c.expected ? 0 : 1)) << c.name;
        // Holds for the text case as well, so the write replaces a value of the wrong type.
        EXPECT_TRUE(state.isStatusItemVisible()) << c.name;
    }
}

}  // namespace
}  // namespace orvane::runner::testing
