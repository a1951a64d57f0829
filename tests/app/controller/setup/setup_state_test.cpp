// The setup's state on its own: the shortcut capture from its opening to a
// confirmed list, the registration of the list held, and what start-up
// leaves; a capture opened over another, a preview without a capture and a
// list that is not normalised stop a debug build.
#include "app/controller/setup/setup_state.h"
#include "app/controller/voice_typing_home_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvane::app::testing {
namespace {

using controller::SetupState;
using controller::StoredSetup;

// The user-made shortcut of these tests. Its id, custom_1, is what the cases expect as the
// candidate's id.
MacosVoiceShortcutConfig commandK() {
    MacosVoiceShortcutConfig config;
    config.id = "custom_1";
    config.label = "⌘ K";
    config.keyCode = 40;
    config.modifiers = 1 << 20;
    config.custom = true;
    return config;
}

// The preset stands first. The same two entries in reverse order are what the death test below
// passes as a list that is not normalised.
const std::vector<MacosVoiceShortcutConfig> kTwoShortcuts{MacosVoiceShortcutConfig::fromPreset(), commandK()};

// What the case reads afterwards.
struct CaptureSeen {
    // Empty when no capture is open. An open one holds either the id of the shortcut being edited
    // or "__new__".
    std::optional<std::string> editing;
    std::string label;
    // The id stands for the whole candidate, which is enough to tell it from none.
    std::optional<std::string> candidateId;
    std::size_t shortcuts;
    bool registered;
};

struct CaptureCase {
    const char* name;
    // Runs on a fresh state whose preset is already registered, so a case that leaves the list
    // alone still sees one shortcut, registered.
    std::function<void(SetupState&)> steps;  // from the preset registered
    CaptureSeen seen;
};

// Runs each row's steps on its own state and compares the five values a page could show. Together
// the rows fix which step touches the label, the candidate, the list and the registration flag.
TEST(SetupStateTest, TheCaptureAndTheRegistrationGoThroughTheirSteps) {
    const CaptureCase cases[] = {
        {"a capture opens empty", [](SetupState& s) { s.captureOpened("__new__"); },
         {"__new__", "", std::nullopt, 1, true}},
        {"a preview shows its label and candidate",
         [](SetupState& s) {
             s.captureOpened("__new__");
             s.capturePreviewed("⌘ K", commandK());
         },
         {"__new__", "⌘ K", "custom_1", 1, true}},
        {"a preview of a taken shortcut shows no candidate",
         [](SetupState& s) {
             s.captureOpened("__new__");
             s.capturePreviewed("⌘ K", commandK());
             // Passing no candidate clears the one from the earlier preview, so a taken
             // combination cannot be confirmed in its place.
             s.capturePreviewed("⌃⌥ Space", std::nullopt);
         },
         {"__new__", "⌃⌥ Space", std::nullopt, 1, true}},
        {"a bare-text preview keeps the candidate",
         [](SetupState& s) {
             s.captureOpened("__new__");
             s.capturePreviewed("⌘ K", commandK());
             // Changes the label alone, which is why custom_1 is still the candidate under the
             // label "⌘".
             s.captureLabelShown("⌘");
         },
         {"__new__", "⌘", "custom_1", 1, true}},
        {"the final answer shows the candidate's own label",
         [](SetupState& s) {
             s.captureOpened("control_option_space");
             s.captureLabelShown("…");
             // The answer replaces the "…" shown before it with the candidate's label, while the
             // id being edited stays as opened.
             s.captureAnswered(commandK());
         },
         {"control_option_space", "⌘ K", "custom_1", 1, true}},
        {"a cancel closes the capture and keeps the list",
         [](SetupState& s) {
             s.captureOpened("__new__");
             s.captureAnswered(commandK());
             // Closing drops the candidate without adding it. The list was not touched, so its
             // registration still holds.
             s.captureClosed();
         },
         {std::nullopt, "", std::nullopt, 1, true}},
        {"a confirmed list closes the capture and waits for its registration",
         [](SetupState& s) {
             s.captureOpened("__new__");
             s.captureAnswered(commandK());
             // One call does two things: it ends the capture, and it clears the registered flag,
             // because the host has not yet seen the new list.
             s.shortcutsChanged(kTwoShortcuts);
         },
         {std::nullopt, "", std::nullopt, 2, false}},
        {"the host registers the changed list",
         [](SetupState& s) {
             s.shortcutsChanged(kTwoShortcuts);
             // The answer carries the list it was given for, and the flag becomes true again once
             // the host has accepted it.
             s.registrationAnswered(kTwoShortcuts, true);
         },
         {std::nullopt, "", std::nullopt, 2, true}},
        {"the host refuses the list it was sent",
         [](SetupState& s) { s.registrationAnswered(kTwoShortcuts, false); },
         {std::nullopt, "", std::nullopt, 2, false}},
        {"a failed registration keeps the list", [](SetupState& s) { s.registrationFailed(); },
         {std::nullopt, "", std::nullopt, 1, false}},
        {"start-up closes an open capture and registers nothing yet",
         [](SetupState& s) {
             s.captureOpened("__new__");
             s.captureAnswered(commandK());
             // Restoring replaces the list and ends the capture in progress. Stored shortcuts are
             // not registered ones, so the flag goes from true to false.
             s.restored({.shortcuts = kTwoShortcuts});
         },
         {std::nullopt, "", std::nullopt, 2, false}},
        {"the defaults go back to the preset alone",
         [](SetupState& s) {
             s.shortcutsChanged(kTwoShortcuts);
             // The capture is open when the defaults return, so the row shows that they clear it
             // along with the second shortcut.
             s.captureOpened("custom_1");
             s.defaultsRestored();
         },
         {std::nullopt, "", std::nullopt, 1, false}},
    };
    for (const CaptureCase& c : cases) {
        SetupState setup;
        // Sets the flag to true first, so that a row expecting false shows its own steps cleared
        // it.
        setup.registrationAnswered({MacosVoiceShortcutConfig::fromPreset()}, true);
        c.steps(setup);
        EXPECT_EQ(setup.editingMacosVoiceShortcutId(), c.seen.editing) << c.name;
        EXPECT_EQ(setup.macosShortcutCaptureLabel(), c.seen.label) << c.name;
        const auto& candidate = setup.capturedMacosVoiceShortcut();
        // Reduces the candidate to its id, or to nothing when there is none, so one comparison
        // covers both outcomes.
        EXPECT_EQ(candidate ? std::optional(candidate->id) : std::nullopt, c.seen.candidateId) << c.name;
        EXPECT_EQ(setup.macosVoiceShortcuts().size(), c.seen.shortcuts) << c.name;
        EXPECT_EQ(setup.macosVoiceShortcutsRegistered(), c.seen.registered) << c.name;
    }
}

// Start-up takes every stored and host value; the phone's guide is not
// needed on the desktop, and its full experience counts as confirmed.
TEST(SetupStateTest, StartUpTakesTheStoredAndHostValues) {
    SetupState setup;
    MacosInputMethodSetupState installed;
    installed.installed = true;
    MacosInputPreferences preferences;
    preferences.chinesePunctuation = false;
    // The values mostly differ from the defaults checked further down, so a field that was not
    // taken over would show.
    setup.restored({.needsSetupGuide = true,
                    .inputMethod = installed,
                    .pinyinInputScheme = "double_pinyin_flypy",
                    .inputPreferences = preferences,
                    .accessibilityGranted = true,
                    .microphoneGranted = false,
                    .shortcuts = kTwoShortcuts});
    EXPECT_TRUE(setup.needsMacosVoiceSetup());
    EXPECT_EQ(setup.macosInputMethodSetupState(), installed);
    EXPECT_EQ(setup.macosPinyinInputScheme(), "double_pinyin_flypy");
    EXPECT_EQ(setup.macosInputPreferences(), preferences);
    EXPECT_TRUE(setup.macosAccessibilityGranted());
    EXPECT_FALSE(setup.macosMicrophoneGranted());
    EXPECT_EQ(setup.macosVoiceShortcuts().size(), 2u);
    EXPECT_FALSE(setup.needsOhosVoiceSetup());
    EXPECT_TRUE(setup.ohosFullExperienceConfirmed());

    // Everything start-up brought in goes back, including the accessibility grant. The confirmed
    // full experience is the exception.
    setup.defaultsRestored();
    EXPECT_FALSE(setup.needsMacosVoiceSetup());
    EXPECT_EQ(setup.macosPinyinInputScheme(), "full_pinyin");
    EXPECT_EQ(setup.macosInputPreferences(), MacosInputPreferences{});
    EXPECT_FALSE(setup.macosAccessibilityGranted());
    EXPECT_TRUE(setup.ohosFullExperienceConfirmed()) << "a confirmation is not taken back";
}

// The record holds the setup behind read-only functions.
template <typename T>
concept WritesTheGuidesNeed = requires(T& t) { t.needsMacosVoiceSetup = true; };
// The call has to be ill-formed for the record: clear() does not compile on a list returned as
// const. Inside a concept that makes the answer false instead of breaking the build.
template <typename T>
concept WritesTheSetupsShortcuts = requires(T& t) { t.setup.macosVoiceShortcuts().clear(); };
struct TheRecordBeforeTheSetup {
    bool needsMacosVoiceSetup = false;
};
static_assert(WritesTheGuidesNeed<TheRecordBeforeTheSetup>, "the check sees the old shape");
static_assert(!WritesTheGuidesNeed<controller::VoiceTypingHomeState>);
static_assert(!WritesTheSetupsShortcuts<controller::VoiceTypingHomeState>);

TEST(SetupStateDeathTest, ABrokenCaptureOrListStopsADebugBuild) {
#ifdef NDEBUG
    // GTEST_SKIP returns from the test, so none of the broken sequences below is run in a build
    // without the checks.
    GTEST_SKIP() << "the checks are compiled out of this build";
#endif
    // In this style the test binary is started again for each death check instead of being
    // continued from a fork, which matters once threads exist. It has to be set before the first
    // check.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a child process, so its state does not reach the next check. The text is
    // matched against what the child writes to standard error, which ties it to the wording of the
    // check.
    EXPECT_DEBUG_DEATH(
        {
            SetupState setup;
            setup.captureOpened("__new__");
            setup.captureOpened("control_option_space");
        },
        "a shortcut capture opened over another");
    EXPECT_DEBUG_DEATH(
        {
            SetupState setup;
            setup.capturePreviewed("⌘ K", commandK());
        },
        "a shortcut preview without an open capture");
    // Both entries are valid on their own; it is the custom shortcut standing before the preset
    // that breaks the rule.
    EXPECT_DEBUG_DEATH(
        {
            SetupState setup;
            setup.registrationAnswered({commandK(), MacosVoiceShortcutConfig::fromPreset()}, true);
        },
        "a shortcut list that is not normalised");
    // An empty list is refused as well, so a list held by the setup has at least one shortcut.
    EXPECT_DEBUG_DEATH(
        {
            SetupState setup;
            setup.shortcutsChanged({});
        },
        "a shortcut list that is not normalised");
}

}  // namespace
}  // namespace orvane::app::testing
