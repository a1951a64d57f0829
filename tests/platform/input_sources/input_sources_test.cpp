// The file-backed input sources and the recording fake.
#include <gtest/gtest.h>

#include <fstream>

#include "base/virtual_clock.h"
#include "platform/input_sources/file_input_sources.h"
#include "platform/input_sources/recording_input_sources.h"
#include "platform/prefs/file_preference_store.h"
#include "tests/support/test_environment.h"

namespace orvane::input_sources {
namespace {

// The flags are enable-capable, select-capable and enabled. The parent is on but cannot be
// selected, the mode can be selected once enabled, and the layout is ready at once.
const InputSource kParent{"com.plaxon.inputmethod.vernio", std::nullopt, true, false, true};
const InputSource kMode{"com.plaxon.inputmethod.vernio.pinyin", "com.plaxon.inputmethod.vernio.pinyin", true, true,
                        false};
const InputSource kLayout{"com.apple.keylayout.US", std::nullopt, true, true, true};

// Each case's domains live in a folder of its own, so cases run in one process
// never find the sources another installed.
class FileInputSourcesTest : public ::testing::Test {
protected:
    // Built before store, which takes it; a case can also open a second store on the same folder
    // through it.
    std::filesystem::path root = testing::newTestFolder("file-input-sources-") / "Library" / "Preferences";
    prefs::FilePreferenceStore store{root};
    base::VirtualClock clock;
    FileInputSources sources{store, clock};
};

TEST_F(FileInputSourcesTest, NoListUntilSourcesAreInstalled) {
    // Before an install the answer is no list at all, not an empty one.
    EXPECT_FALSE(sources.list().has_value());
    EXPECT_FALSE(sources.currentKeyboardSource().has_value());
    EXPECT_EQ(sources.enable(kMode), kStatusBadParameter);
}

TEST_F(FileInputSourcesTest, EnableThenSelectMakesTheModeCurrent) {
    ASSERT_TRUE(sources.install({kLayout, kParent, kMode}));
    ASSERT_TRUE(sources.setCurrent(kLayout.id()));
    EXPECT_EQ(sources.select(kMode), kStatusBadParameter);  // not enabled yet
    EXPECT_EQ(sources.enable(kMode), kStatusOk);
    EXPECT_EQ(sources.select(kMode), kStatusOk);
    const auto current = sources.currentKeyboardSource();
    ASSERT_TRUE(current.has_value());
    EXPECT_EQ(current->id(), kMode.id());
    EXPECT_TRUE(current->enabled());
    // Index 2 is the mode because list() keeps the installed order: layout, parent, mode.
    EXPECT_EQ(sources.list()->at(2).mode(), kMode.mode());
}

TEST_F(FileInputSourcesTest, RefusesSourcesThatCannotBeEnabledOrSelected) {
    ASSERT_TRUE(sources.install({kParent, kMode}));
    EXPECT_EQ(sources.select(kParent), kStatusBadParameter);  // not select-capable
    // A source built with an id alone is enough to ask with, as the id is what gets looked up; one
    // that was not installed, or an empty one, gets kStatusBadParameter.
    EXPECT_EQ(sources.enable(InputSource{.sourceId = "com.example.unknown"}), kStatusBadParameter);
    EXPECT_EQ(sources.enable(InputSource{}), kStatusBadParameter);
}

TEST_F(FileInputSourcesTest, AnotherStoreOnTheSameFolderSeesOneState) {
    ASSERT_TRUE(sources.install({kParent, kMode}));
    prefs::FilePreferenceStore otherStore(root);
    FileInputSources other(otherStore, clock);
    EXPECT_EQ(other.enable(kMode), kStatusOk);
    EXPECT_EQ(other.select(kMode), kStatusOk);
    // The change was made through other, so sources must read the folder again instead of relying
    // on what it wrote at install.
    EXPECT_TRUE(sources.list()->at(1).enabled());
    EXPECT_EQ(sources.currentKeyboardSource()->id(), kMode.id());
}

TEST_F(FileInputSourcesTest, AbsentPropertiesCountAsEmptyOrFalse) {
    // Written past install() to get incomplete data in: a dictionary with an id alone, and a
    // string where a dictionary belongs.
    ASSERT_TRUE(store.setValue(FileInputSources::kDomain, FileInputSources::kSourcesKey,
                               prefs::Array{prefs::Dictionary{{"id", "com.plaxon.inputmethod.vernio"}}, "junk"})
                    .ok());
    const auto listed = sources.list();
    ASSERT_TRUE(listed.has_value());
    ASSERT_EQ(listed->size(), 2u);
    EXPECT_EQ(listed->at(0).id(), "com.plaxon.inputmethod.vernio");
    EXPECT_FALSE(listed->at(0).modeId.has_value());
    EXPECT_EQ(listed->at(0).mode(), "");
    EXPECT_FALSE(listed->at(0).enableCapable());
    EXPECT_FALSE(listed->at(0).enabled());
    // The string is kept as an empty source, not dropped, so the size stays 2.
    EXPECT_EQ(listed->at(1), InputSource{});
}

TEST(RecordingInputSources, ScriptsParentEnablingStatusesAndDisplacement) {
    RecordingInputSources sources;
    // This is list call 1. Calls are counted from the start, so the number 3 given below means the
    // second list() after that line.
    EXPECT_FALSE(sources.list().has_value());
    InputSource parent = kParent;
    parent.isEnabled = false;
    sources.install({parent, kMode});
    sources.enableAtListCall(kParent.id(), 3);
    EXPECT_FALSE(sources.list()->at(0).enabled());  // list call 2
    EXPECT_TRUE(sources.list()->at(0).enabled());   // list call 3
    // A scripted status is used up by one select; the next select returns kStatusOk.
    sources.scriptSelectStatuses({-50});
    EXPECT_EQ(sources.select(kMode), -50);
    // The select still succeeds, but another source ends up current, here a layout that was not
    // among the installed ones.
    sources.makeCurrentAfterNextSelection(kLayout);
    EXPECT_EQ(sources.select(kMode), kStatusOk);
    EXPECT_EQ(sources.currentKeyboardSource()->id(), kLayout.id());
    EXPECT_EQ(sources.enable(InputSource{.sourceId = "x"}), kStatusBadParameter);
    EXPECT_EQ(sources.disable(kMode), kStatusOk);
    // sources() looks at the state without adding a call line: the expected lines go from disable
    // straight to register.
    EXPECT_FALSE(sources.sources()->at(1).enabled());
    EXPECT_EQ(sources.registerBundle("/Library/Input Methods/X.app"), kStatusOk);
    EXPECT_EQ(sources.callLines(),
              (std::vector<std::string>{"list", "list", "list",
                                        "select com.plaxon.inputmethod.vernio.pinyin -> -50",
                                        "select com.plaxon.inputmethod.vernio.pinyin -> 0", "current", "enable x",
                                        "disable com.plaxon.inputmethod.vernio.pinyin",
                                        "register /Library/Input Methods/X.app"}));
}

}  // namespace
}  // namespace orvane::input_sources
