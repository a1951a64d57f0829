// The scheme and the five options as another process (the host, here the
// prefs tool) stores them, and the domain the environment may redirect them to.
#include "macos/DizadUzazar/controller/input_settings.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/prefs/file_preference_store.h"
#include "platform/prefs/preferences_root.h"
#include "tests/platform/prefs/child_process.h"

namespace orvane::ime {
namespace {

namespace fs = std::filesystem;
using orvane::testing::runProgram;

// Each test builds a StoredInputSettings over a FilePreferenceStore in this process, while a
// second process, the preference tool, writes, removes or reads values in the same domain. That
// split shows that values really cross process borders and are not just remembered by the store.
// The tests that exchange values use domain names of their own, so leftovers of one are not read
// by another. The last test turns this round and watches the disk to see that certain domain names
// leave no trace there.
constexpr const char* kTool = ORVANE_PREFS_TOOL;

class MapEnvironment final : public engine::Environment {
public:
    // Tests fill this directly; a name that is not in it counts as unset.
    std::map<std::string, std::string> values;
    std::optional<std::string> value(const std::string& name) const override {
        // Uses find and not operator[], which would insert the missing name and could not be
        // called in a const method.
        const auto found = values.find(name);
        if (found == values.end()) return std::nullopt;
        return found->second;
    }
};

// The stores under test and the folder snapshots both start from this root, and the tool has to
// resolve the same one for its writes to be seen here.
fs::path sharedRoot() { return *prefs::preferencesRootOfThisProcess(); }

// Stores a value the way the host does, from another process.
void hostSets(std::string_view domain, std::string_view key, std::string_view type, std::string_view value) {
    // A fatal assertion returns from this helper alone, not from the test that called it, so the
    // expectations after a failed store still run and may fail as a consequence. The streamed key,
    // type and value tell which table row it was.
    ASSERT_EQ(runProgram({kTool, "set", std::string(domain), std::string(key), std::string(type), std::string(value)})
                  .exitCode,
              0)
        << key << " " << type << " " << value;
}

// Puts a key back to missing, which is a different state from storing its default value.
void hostRemoves(std::string_view domain, std::string_view key) {
    ASSERT_EQ(runProgram({kTool, "remove", std::string(domain), std::string(key)}).exitCode, 0);
}

// Walks the parent of `root`, not `root` itself, so that a file written beside the root, as a
// domain like "../x" would ask for, shows up too. Only paths are collected: a changed content in
// an existing file goes unnoticed. The early return is needed because the directory iterator
// throws on a folder that does not exist.
std::set<fs::path> everythingUnder(const fs::path& root) {
    std::set<fs::path> paths;
    if (!fs::exists(root.parent_path())) return paths;
    for (const auto& entry : fs::recursive_directory_iterator(root.parent_path())) paths.insert(entry.path());
    return paths;
}

TEST(InputSettingsTest, TheSchemeReadsOnlyFromOneOfTheFourTexts) {
    const std::string domain = "com.example.ime.schemes";
    prefs::FilePreferenceStore store(sharedRoot());
    // Built once, before anything is stored. The later expectations thus also prove that a read
    // picks up what another process wrote after the object was made.
    const StoredInputSettings settings(store, domain);
    EXPECT_EQ(settings.scheme(), PinyinInputScheme::fullPinyin);  // missing
    struct Case {
        const char* type;
        const char* value;
        PinyinInputScheme scheme;
    };
    // The rows run in order on one key, and each write replaces the value and type before it. The
    // wrongly cased text right after the valid microsoft row must give full pinyin, so an unknown
    // text neither matches regardless of case nor keeps the last good scheme.
    const std::vector<Case> cases = {
        {"string", "double_pinyin_flypy", PinyinInputScheme::flypy},
        {"string", "double_pinyin_natural", PinyinInputScheme::natural},
        {"string", "double_pinyin_microsoft", PinyinInputScheme::microsoft},
        {"string", "Double_Pinyin_Flypy", PinyinInputScheme::fullPinyin},
        {"string", "DOUBLE_PINYIN_MICROSOFT", PinyinInputScheme::fullPinyin},
        {"string", "", PinyinInputScheme::fullPinyin},
        {"int", "1", PinyinInputScheme::fullPinyin},
        {"bool", "true", PinyinInputScheme::fullPinyin},
    };
    for (const Case& c : cases) {
        hostSets(domain, kInputSchemeKey, c.type, c.value);
        EXPECT_EQ(settings.scheme(), c.scheme) << c.type << " " << c.value;
    }
}

TEST(InputSettingsTest, AnOptionIsOffOnlyWhenStoredAsTheBooleanFalse) {
    const std::string domain = "com.example.ime.options";
    prefs::FilePreferenceStore store(sharedRoot());
    const StoredInputSettings settings(store, domain);
    EXPECT_EQ(settings.preferences(), InputBehaviorPreferences{});  // all missing: all on
    const std::vector<std::string_view> keys = {
        InputBehaviorPreferences::kShiftTogglesLanguageKey, InputBehaviorPreferences::kChinesePunctuationKey,
        InputBehaviorPreferences::kNumberSelectsCandidatesKey, InputBehaviorPreferences::kBracketControlsCandidatesKey,
        InputBehaviorPreferences::kEnterCommitsRawPinyinKey};
    // Lists the fields in the same order as `keys`, so that position i in both means the same
    // option. A new option has to be added to both lists at the same position.
    const auto fields = [](const InputBehaviorPreferences& p) {
        return std::vector<bool>{p.shiftTogglesLanguage, p.chinesePunctuation, p.numberSelectsCandidates,
                                 p.bracketControlsCandidates, p.enterCommitsRawPinyin};
    };
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(std::string(keys[i]));
        // Comparing all five fields, not just the one touched, catches a key that is wired to the
        // wrong option. For i = 2 the stored false must give {true, true, false, true, true}.
        std::vector<bool> expected(keys.size(), true);
        hostSets(domain, keys[i], "string", "false");  // a text, even "false", reads as true
        EXPECT_EQ(fields(settings.preferences()), expected);
        // A number is not converted: 0 leaves the option on, unlike the boolean stored next.
        hostSets(domain, keys[i], "int", "0");
        EXPECT_EQ(fields(settings.preferences()), expected);
        hostSets(domain, keys[i], "bool", "false");
        expected[i] = false;
        EXPECT_EQ(fields(settings.preferences()), expected);
        // Clears the key before the next one has its turn, so at most one option is off at a time.
        hostRemoves(domain, keys[i]);
        expected[i] = true;
        EXPECT_EQ(fields(settings.preferences()), expected);
    }
}

TEST(InputSettingsTest, WritesReachTheOtherProcess) {
    const std::string domain = "com.example.ime.writes";
    prefs::FilePreferenceStore store(sharedRoot());
    const StoredInputSettings settings(store, domain);
    // Nothing is synchronised between the saves and the tool's reads, so the values must be
    // visible to other processes by the time the save calls return.
    settings.saveScheme(PinyinInputScheme::microsoft);
    settings.saveChinesePunctuation(false);
    // The tool prints a text in quotes and a boolean bare. The output below without quotes
    // therefore shows that the option was stored as a boolean and not as the text "false", which
    // would read as on.
    EXPECT_EQ(runProgram({kTool, "get", domain, std::string(kInputSchemeKey)}).output, "\"double_pinyin_microsoft\"\n");
    EXPECT_EQ(runProgram({kTool, "get", domain, std::string(InputBehaviorPreferences::kChinesePunctuationKey)}).output,
              "false\n");
}

TEST(InputSettingsTest, TheEnvironmentRedirectsTheDomainVerbatim) {
    MapEnvironment environment;
    EXPECT_EQ(inputSettingsDomainFrom(environment), "com.plaxon.inputmethod.vernio");
    environment.values["ORVANE_PINYIN_PREFERENCES_DOMAIN"] = "com.example.redirected";
    EXPECT_EQ(inputSettingsDomainFrom(environment), "com.example.redirected");
    environment.values["ORVANE_PINYIN_PREFERENCES_DOMAIN"] = "";
    EXPECT_EQ(inputSettingsDomainFrom(environment), "");

    prefs::FilePreferenceStore store(sharedRoot());
    const StoredInputSettings redirected(store, "com.example.redirected");
    // Both values differ from the defaults, so a read that went to this domain by mistake would
    // show up as flypy or as punctuation switched off.
    hostSets(kInputMethodPreferencesDomain, kInputSchemeKey, "string", "double_pinyin_flypy");
    hostSets(kInputMethodPreferencesDomain, InputBehaviorPreferences::kChinesePunctuationKey, "bool", "false");
    EXPECT_EQ(redirected.scheme(), PinyinInputScheme::fullPinyin) << "the host's domain is not read";
    EXPECT_TRUE(redirected.preferences().chinesePunctuation);
    hostSets("com.example.redirected", kInputSchemeKey, "string", "double_pinyin_natural");
    EXPECT_EQ(redirected.scheme(), PinyinInputScheme::natural);
    // This domain is the real default and not one made up for the test, so its two keys are
    // removed again.
    hostRemoves(kInputMethodPreferencesDomain, kInputSchemeKey);
    hostRemoves(kInputMethodPreferencesDomain, InputBehaviorPreferences::kChinesePunctuationKey);
}

TEST(InputSettingsTest, ADomainThatCouldLeaveThePreferenceFolderGivesTheDefaultsAndWritesNothing) {
    prefs::FilePreferenceStore store(sharedRoot());
    (void)store.synchronizeAll();
    // The names try a parent folder, the folder itself and a nested path; a store that used the
    // domain as a file name unchecked would end up elsewhere.
    for (const std::string domain : {"", "../x", "..", ".", "a/b"}) {
        SCOPED_TRACE("domain \"" + domain + "\"");
        // Taken anew for each domain and before the settings object exists, so the comparison at
        // the end covers its construction, both saves and both reads.
        const std::set<fs::path> before = everythingUnder(sharedRoot());
        const StoredInputSettings settings(store, domain);
        // Flypy and false are not the defaults, so a save that was kept anywhere, even just in
        // memory, would be seen by the two reads below.
        settings.saveScheme(PinyinInputScheme::flypy);
        settings.saveChinesePunctuation(false);
        EXPECT_EQ(settings.scheme(), PinyinInputScheme::fullPinyin);
        EXPECT_EQ(settings.preferences(), InputBehaviorPreferences{});
        EXPECT_EQ(everythingUnder(sharedRoot()), before);
    }
}

}  // namespace
}  // namespace orvane::ime
