// The controller on the stored settings: what it writes another process
// reads, and what the host writes it takes over while nothing is composed.
#include <string>

#include <gtest/gtest.h>

#include "macos/DizadUzazar/controller/input_settings.h"
#include "platform/prefs/file_preference_store.h"
#include "platform/prefs/preferences_root.h"
#include "tests/macos/DizadUzazar/controller/support/controller_rig.h"
#include "tests/platform/prefs/child_process.h"
#include "tests/support/input_method/fake_pinyin_engine.h"
#include "tests/support/typing/us_key_map.h"

namespace orvane::ime::testing {
namespace {

using orvane::testing::runProgram;
// Runs a controller on a file-backed preference store and uses a separate tool process as the
// other side. Keys and menu actions go through the rig to the store, where toolGet reads them
// back; toolSet writes a value that the next key must already obey. Both sides have to name the
// same domain and keys.
constexpr const char* kTool = ORVANE_PREFS_TOOL;
constexpr const char* kDomain = "com.example.ime.controller";

class StoredSettings : public ::testing::Test {
protected:
    // The output keeps the tool's own formatting: a trailing newline, and quotes around strings
    // but not around booleans.
    std::string toolGet(const std::string& key) { return runProgram({kTool, "get", kDomain, key}).output; }
    void toolSet(const std::string& key, const std::string& type, const std::string& value) {
        ASSERT_EQ(runProgram({kTool, "set", kDomain, key, type, value}).exitCode, 0);
    }

    prefs::FilePreferenceStore store_{*prefs::preferencesRootOfThisProcess()};
    StoredInputSettings settings_{store_, kDomain};
    FakePinyinEngine engine_;
    // Declared last, so it is destroyed first, while the engine and settings it refers to still
    // exist. Passing settings_ replaces the rig's own FakeInputSettings.
    ControllerRig rig_{engine_, EngineThread::manual, {}, &settings_};
};

TEST_F(StoredSettings, OptionShiftPeriodStoresThePunctuationOptionKeepingTheComposition) {
    rig_.input().settle();
    rig_.input().type("ni");
    rig_.input().settle();
    rig_.input().send(typing::keyDownTyping('.', events::Modifier::option | events::Modifier::shift).value());
    EXPECT_EQ(rig_.document().markedTextUtf8(), "ni");
    EXPECT_EQ(toolGet(std::string(InputBehaviorPreferences::kChinesePunctuationKey)), "false\n");
    // The same chord again flips the stored value back, which shows that it toggles rather than
    // only switching off.
    rig_.input().send(typing::keyDownTyping('.', events::Modifier::option | events::Modifier::shift).value());
    EXPECT_EQ(toolGet(std::string(InputBehaviorPreferences::kChinesePunctuationKey)), "true\n");
}

TEST_F(StoredSettings, ASchemeChosenInTheMenuIsStoredAndTheHostsChangeIsTakenOver) {
    rig_.input().settle();
    rig_.controller().performMenuAction(imk::MenuAction::useNaturalDoublePinyin, imk::Sender::none());
    EXPECT_EQ(toolGet(std::string(kInputSchemeKey)), "\"double_pinyin_natural\"\n");
    toolSet(std::string(kInputSchemeKey), "string", "double_pinyin_microsoft");
    // Typed with no settle after toolSet, so the new scheme must be picked up while this key is
    // handled.
    rig_.input().type(";");  // composes only under microsoft
    EXPECT_EQ(rig_.document().markedTextUtf8(), ";");
}

}  // namespace
}  // namespace orvane::ime::testing
