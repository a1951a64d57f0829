// The input menu: its items in both modes, scheme switching, clearing the
// learning and opening the main application's settings; and settings the
// host stored, taken over while nothing is composed.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/macos/DizadUzazar/controller/controller_test_fixture.h"

namespace orvane::ime::testing {
namespace {

using imk::MenuAction;
using imk::MenuItem;
using imk::MenuItemState;

// Chooses menu items on a live controller and checks what each does to the composition, the stored
// settings, the engine queue and the workspace. The menu is built anew at each call from the
// stored settings, so tests change the settings directly and ask for it again. Scheme changes take
// two routes: a menu choice acts at once and drops the composition, while a scheme stored by the
// host waits for the first key-down after the composition has ended.
class InputMenu : public ControllerTest {
protected:
    InputMenu() { settle(); }
    void choose(MenuAction action) { controller().performMenuAction(action, imk::Sender::none()); }
};

// Plain commands keep the default state of none; only switches and schemes are given on or off.
MenuItem item(const char* title, MenuAction action, MenuItemState state = MenuItemState::none) {
    return MenuItem{.kind = MenuItem::Kind::item, .title = title, .action = action, .state = state};
}

TEST_F(InputMenu, TenItemsWithTheirStatesInBothModes) {
    const imk::Menu chinese = controller().menu();
    EXPECT_EQ(chinese.title, "Orvane AI 输入法");
    const std::vector<MenuItem> expected = {
        item("切换到英文输入", MenuAction::toggleInputLanguageFromMenu),
        item("中文标点（⌥⇧.）", MenuAction::toggleChinesePunctuationFromMenu, MenuItemState::on),
        MenuItem::separator(),
        item("全拼", MenuAction::useFullPinyin, MenuItemState::on),
        item("小鹤双拼", MenuAction::useFlypy, MenuItemState::off),
        item("自然码双拼", MenuAction::useNaturalDoublePinyin, MenuItemState::off),
        item("微软双拼", MenuAction::useMicrosoftDoublePinyin, MenuItemState::off),
        MenuItem::separator(),
        item("Orvane AI 输入法设置…", MenuAction::openOrvaneSettings),
        item("清除本机选词学习记录", MenuAction::clearPinyinLearning),
    };
    EXPECT_EQ(chinese.items, expected);

    choose(MenuAction::toggleInputLanguageFromMenu);
    // The host switched punctuation off and chose natural meanwhile: the menu shows what is stored.
    rig_.settings().preferences().chinesePunctuation = false;
    rig_.settings().setScheme(PinyinInputScheme::natural);
    const imk::Menu english = controller().menu();
    // Separators count as items: index 1 is punctuation, 2 a separator, 3 full pinyin and 5
    // natural.
    EXPECT_EQ(english.items[0].title, "切换到中文输入");
    EXPECT_EQ(english.items[1].state, MenuItemState::off);
    EXPECT_EQ(english.items[3].state, MenuItemState::off);
    EXPECT_EQ(english.items[5].state, MenuItemState::on);
}

TEST_F(InputMenu, TheSchemeInUseStoresNothingAndKeepsTheComposition) {
    typeSettled("nihao");
    choose(MenuAction::useFullPinyin);
    // Choosing the scheme already in use must not write at all, and the composition stays as it
    // was.
    EXPECT_EQ(rig_.settings().schemeWrites(), 0);
    EXPECT_EQ(marked(), "ni′hao");
}

TEST_F(InputMenu, AnotherSchemeDropsTheCompositionUninsertedAndIsStored) {
    typeSettled("nihao");
    ASSERT_TRUE(panel().visible);
    choose(MenuAction::useFlypy);
    // Unlike the language toggle, which inserts the raw keys, a scheme change discards them, so
    // the document stays empty.
    EXPECT_EQ(text(), "");
    EXPECT_EQ(marked(), "");
    EXPECT_FALSE(panel().visible);
    EXPECT_EQ(rig_.settings().scheme(), PinyinInputScheme::flypy);
    EXPECT_EQ(rig_.settings().schemeWrites(), 1);
    EXPECT_TRUE(hasLine(lines(), "input-scheme changed value=double_pinyin_flypy"));
    // The next keys are pairs.
    type("nihc");
    // Flypy takes two keys for a syllable, so the four keys split into ni and hc.
    EXPECT_EQ(marked(), "ni′hc");
}

TEST_F(InputMenu, ClearingTheLearningRunsBehindEarlierEngineWorkAndDecodesAgain) {
    typeSettled("ni");
    press(Key::space);  // learned, on the queue
    typeSettled("ni");
    // Counted after the second ni has settled, so any further decode comes from the clearing.
    const std::size_t decodesBefore = engine_.decodeCalls().size();
    choose(MenuAction::clearPinyinLearning);
    settle();
    // The choice was still queued when the clearing was asked for; this order shows that the
    // clearing did not overtake it.
    EXPECT_EQ(learning(), (std::vector<std::string>{"select choose 你 ni", "clear"}));
    EXPECT_GT(engine_.decodeCalls().size(), decodesBefore);
    EXPECT_EQ(marked(), "ni");
    EXPECT_TRUE(panel().visible);

    // With nothing composed only the clearing happens.
    press(Key::escape);
    const std::size_t decodesIdle = engine_.decodeCalls().size();
    choose(MenuAction::clearPinyinLearning);
    settle();
    EXPECT_EQ(engine_.decodeCalls().size(), decodesIdle);
    EXPECT_EQ(learning().back(), "clear");
}

TEST_F(InputMenu, SettingsOpenTheUrlElseLaunchTheApplication) {
    auto& workspace = rig_.workspace();
    workspace.setDefaultAnswer(true);
    choose(MenuAction::openOrvaneSettings);
    EXPECT_EQ(workspace.calls(), (std::vector<std::string>{"openUrl orvane://settings"}));

    workspace.setDefaultAnswer(false);
    choose(MenuAction::openOrvaneSettings);
    // One call came from the first choice. The second choice adds a failed URL and then the lookup
    // of the application, which makes three.
    EXPECT_EQ(workspace.calls().size(), 3u);
    EXPECT_EQ(workspace.calls()[2], "applicationLocation com.plaxon.revazodozidir");  // not installed: nothing launched

    // The default answer is still false, so the URL fails again and the lookup now finds a
    // location to launch.
    workspace.addApplication("com.plaxon.revazodozidir", "/apps/com.plaxon.revazodozidir.desktop");
    choose(MenuAction::openOrvaneSettings);
    EXPECT_EQ(workspace.calls().back(), "launchApplication /apps/com.plaxon.revazodozidir.desktop");
}

TEST_F(InputMenu, ASchemeTheHostStoresMidCompositionWaitsForItsEnd) {
    typeSettled("ni");
    rig_.settings().setScheme(PinyinInputScheme::microsoft);
    type("h");
    EXPECT_EQ(marked(), "ni′h") << "still full pinyin";
    press(Key::escape);
    // Ending the composition does not take the new scheme over by itself; that happens at the next
    // key-down.
    EXPECT_FALSE(hasLine(lines(), "input-scheme synchronized"));
    type(";");  // the first key-down after the composition: microsoft, where ";" composes
    // Under full pinyin this key would insert a Chinese semicolon, so a composed one proves that
    // the scheme was in force before the key was handled.
    EXPECT_EQ(marked(), ";");
    EXPECT_TRUE(hasLine(lines(), "input-scheme synchronized value=double_pinyin_microsoft"));
}

}  // namespace
}  // namespace orvane::ime::testing
