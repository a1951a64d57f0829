// What the item and its menu show for each overlay update and clipboard
// snapshot, read from the recording status item the controller draws on.
#include "tests/macos/Runner/status_menu/status_menu_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

namespace orvane::host::testing {
namespace {

using channels::Value;
using channels::ValueMap;
using status_item::ImagePosition;
using status_item::ItemLength;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// What the button shows: its image by the name the fake drew it under.
std::string imageName(const QImage& image) {
    // A null image has to be sorted out first. It carries no text, so further down it would pass
    // for "other", and a case that expects no image could not be told from one with the wrong
    // image.
    if (image.isNull()) return "none";
    // A symbol is recognised by its "symbol" text and returns its own name, such as "waveform".
    // The logo has no such text and is told by its description instead, so the order of these two
    // checks decides the answer.
    if (!image.text(QStringLiteral("symbol")).isEmpty()) return image.text(QStringLiteral("symbol")).toStdString();
    return image.text(QStringLiteral("Description")) == QStringLiteral("Orvane AI 输入法") ? "logo" : "other";
}

// One row of the table: an update and everything the item should show after it. The expected
// strings are complete, so a lost leading space or a changed line break fails the case.
struct LookCase {
    const char* name;
    std::optional<ValueMap> update;  // nothing: a call without a map
    ItemLength length;
    std::string title;
    std::string image;
    ImagePosition position;
    std::string toolTip;
    std::string header;  // first menu row
};

TEST(StatusMenuLook, FollowsTheOverlayMapByItsOwnRules) {
    // Takes any Value, so the same map can carry the seconds as a 64-bit or 32-bit integer, a
    // double or a text.
    const auto recording = [](Value seconds) {
        return ValueMap{{"visible", true}, {"state", "recording"}, {"seconds", std::move(seconds)}};
    };
    // Seconds become minutes and seconds: 125 is 2 * 60 + 5, so 02:05. Fractions are cut off (75.9
    // gives 01:15), negatives and texts count as 0, and minutes run past 59 without an hour field
    // (6000 gives 100:00). A missing or blank state means recording. A hidden overlay, the state
    // "text" or a "visible" that is not a Boolean gives the idle look. Titles are trimmed, then
    // get one leading space to keep them off the image.
    const LookCase cases[] = {
        {"visible alone", ValueMap{{"visible", true}}, ItemLength::variable, " 识别 00:00", "waveform",
         ImagePosition::imageLeft, "识别 00:00\n正在听写", "正在识别 · 00:00 | off"},
        {"125 s", recording(Value(std::int64_t{125})), ItemLength::variable, " 识别 02:05", "waveform",
         ImagePosition::imageLeft, "识别 02:05\n正在听写", "正在识别 · 02:05 | off"},
        {"75.9 s", recording(Value(75.9)), ItemLength::variable, " 识别 01:15", "waveform", ImagePosition::imageLeft,
         "识别 01:15\n正在听写", "正在识别 · 01:15 | off"},
        {"-3 s", recording(Value(std::int32_t{-3})), ItemLength::variable, " 识别 00:00", "waveform",
         ImagePosition::imageLeft, "识别 00:00\n正在听写", "正在识别 · 00:00 | off"},
        {"6000 s", recording(Value(std::int64_t{6000})), ItemLength::variable, " 识别 100:00", "waveform",
         ImagePosition::imageLeft, "识别 100:00\n正在听写", "正在识别 · 100:00 | off"},
        {"seconds as text", recording(Value("12")), ItemLength::variable, " 识别 00:00", "waveform",
         ImagePosition::imageLeft, "识别 00:00\n正在听写", "正在识别 · 00:00 | off"},
        {"text state", ValueMap{{"visible", true}, {"state", "text"}, {"title", "已复制"}}, ItemLength::square, "",
         "logo", ImagePosition::imageOnly, "Orvane AI 输入法", "打开Orvane主页 | on | openHome"},
        {"hidden", ValueMap{{"visible", false}, {"state", "recording"}}, ItemLength::square, "", "logo",
         ImagePosition::imageOnly, "Orvane AI 输入法", "打开Orvane主页 | on | openHome"},
        {"visible not a Boolean", ValueMap{{"visible", std::int32_t{1}}}, ItemLength::square, "", "logo",
         ImagePosition::imageOnly, "Orvane AI 输入法", "打开Orvane主页 | on | openHome"},
        {"no map", std::nullopt, ItemLength::square, "", "logo", ImagePosition::imageOnly, "Orvane AI 输入法",
         "打开Orvane主页 | on | openHome"},
        {"starting", ValueMap{{"visible", true}, {"state", " starting "}, {"title", " 正在连接 "}, {"subtitle", "请稍候"}},
         ItemLength::variable, " 正在连接", "logo", ImagePosition::imageLeft, "正在连接\n请稍候", "正在连接 | off"},
        {"blank state", ValueMap{{"visible", true}, {"state", " \n"}, {"seconds", std::int64_t{5}}}, ItemLength::variable,
         " 识别 00:05", "waveform", ImagePosition::imageLeft, "识别 00:05\n正在听写", "正在识别 · 00:05 | off"},
        {"processing", ValueMap{{"visible", true}, {"state", "processing"}, {"subtitle", "润色中"}}, ItemLength::variable,
         " 处理中", "wand.and.stars", ImagePosition::imageLeft, "处理中\n润色中", "正在处理 | off"},
        {"done", ValueMap{{"visible", true}, {"state", "done"}}, ItemLength::variable, " 已完成", "checkmark.circle",
         ImagePosition::imageLeft, "已完成\n正在听写", "处理完成 | off"},
        {"error", ValueMap{{"visible", true}, {"state", "error"}}, ItemLength::variable, " 异常",
         "exclamationmark.circle", ImagePosition::imageLeft, "异常\n正在听写", "处理异常 | off"},
        {"permission", ValueMap{{"visible", true}, {"state", "permission"}}, ItemLength::variable, " 需权限",
         "exclamationmark.shield", ImagePosition::imageLeft, "需权限\n正在听写", "需要权限 | off"},
    };
    for (const LookCase& c : cases) {
        // A fresh harness for each case keeps the fields and the last look of one case from
        // leaking into the next.
        StatusMenuHarness harness;
        // Every case starts from a busy item, so the idle ones show the way back.
        const ValueMap busy{{"visible", true}, {"state", "processing"}, {"subtitle", "润色中"}};
        (void)harness.controller->update(&busy);
        // The controller takes a pointer, so an empty optional has to become nullptr, which stands
        // for the call without a map.
        const bool answer = harness.controller->update(c.update ? &*c.update : nullptr);
        const status_item::ButtonLook& look = harness.statusItem->lastLook;
        // The answer is true for the idle cases as well: a missing map or a wrongly typed
        // "visible" is handled as a return to idle, not reported as a failure.
        EXPECT_TRUE(answer) << c.name;
        EXPECT_EQ(look.length, c.length) << c.name;
        EXPECT_EQ(look.title, c.title) << c.name;
        EXPECT_EQ(imageName(look.image), c.image) << c.name;
        EXPECT_EQ(look.imagePosition, c.position) << c.name;
        EXPECT_EQ(look.toolTip, c.toolTip) << c.name;
        // Only the first row is compared here. A busy item puts a disabled status row on top; an
        // idle one has no such row, so the menu starts with the entry that opens the home page.
        EXPECT_EQ(harness.menuRows().front(), c.header) << c.name;
    }
}

TEST(StatusMenuLook, HiddenUpdateRestoresTheIdleFields) {
    StatusMenuHarness harness;
    // Title, subtitle and seconds all differ from their idle values, so a field that is not reset
    // shows up below.
    const ValueMap recording{{"visible", true}, {"title", "听写"}, {"subtitle", "说话中"}, {"seconds", std::int64_t{9}}};
    (void)harness.controller->update(&recording);
    (void)harness.controller->update(nullptr);
    // These are the controller's stored fields, not the drawn look. The idle look shows no
    // seconds, so a leftover 9 could only be noticed here.
    const StatusMenuFields& fields = harness.controller->fields();
    EXPECT_EQ(fields.currentState, "idle");
    EXPECT_EQ(fields.currentTitle, "Orvane AI 输入法");
    EXPECT_EQ(fields.currentSubtitle, "就绪");
    EXPECT_EQ(fields.currentSeconds, 0);
}

TEST(StatusMenuLook, AMissingImageLeavesATextTitle) {
    StatusMenuHarness harness;
    // The fake has to know the missing name before the update, because the update is what asks for
    // the symbol.
    harness.symbols.missing = {"waveform"};
    const ValueMap recording{{"visible", true}, {"seconds", std::int64_t{61}}};
    (void)harness.controller->update(&recording);
    // 61 seconds give 01:01. There is no leading space this time: the space only parts the title
    // from an image, and here there is none.
    EXPECT_EQ(harness.statusItem->lastLook.title, "识别 01:01");
    EXPECT_TRUE(harness.statusItem->lastLook.image.isNull());

    StatusMenuFields idle;
    // Asks the look function directly, with neither logo nor symbol available. The idle title is
    // normally empty, so without the letter "O" the item would have nothing to show in the menu
    // bar.
    const StatusItemLook withoutLogo = statusItemLook(idle, {.logo = false, .symbol = {}});
    EXPECT_EQ(withoutLogo.imageKind, StatusImageKind::none);
    EXPECT_EQ(withoutLogo.title, "O");
    EXPECT_EQ(withoutLogo.toolTip, "Orvane AI 输入法");
}

TEST(StatusMenuRows, IdleAndRecordingMenusHoldEveryRowInOrder) {
    StatusMenuHarness harness;
    // Each string is a row's text, whether it is enabled, then its shortcut and action where it
    // has them; submenu rows follow their parent, indented by two spaces. The clipboard submenu
    // already says it is syncing, although no clipboard snapshot has arrived yet.
    const std::vector<std::string> common = {
        "打开Orvane主页 | on | openHome",
        "显示历史记录 | on | openHistory",
        "云剪切板 | on",
        "  正在同步… | off",
        "---",
        "设置... | on | ⌘, | openSettings",
        "选择麦克风 | on",
        "  选择输入设备... | on | chooseMicrophone",
        "  打开系统麦克风设置... | on | openMicrophoneSettings",
        "---",
        "版本 1.4.2 | off",
        "检查更新... | on | checkUpdates",
        "退出Orvane | on | ⌘q | quit",
    };
    EXPECT_THAT(harness.menuRows(), ElementsAreArray(common));
    EXPECT_EQ(harness.statusItem->lastMenu.title, "Orvane");
    EXPECT_EQ(harness.submenu("选择麦克风")->title, "选择麦克风");
    EXPECT_EQ(harness.submenu("云剪切板")->title, "云剪切板");

    const ValueMap recording{{"visible", true}, {"subtitle", "正在聆听"}, {"seconds", std::int64_t{3}}};
    (void)harness.controller->update(&recording);
    // While recording, the status, the subtitle and the two recording actions come first, closed
    // by a separator. The idle rows must follow unchanged, which is why the same list is appended.
    std::vector<std::string> expected = {"正在识别 · 00:03 | off", "正在聆听 | off", "结束录音 | on | finishRecording",
                                         "取消录音 | on | cancelRecording", "---"};
    expected.insert(expected.end(), common.begin(), common.end());
    EXPECT_THAT(harness.menuRows(), ElementsAreArray(expected));
}

TEST(StatusMenuRows, PermissionRowOpensTheSettingsTheSubtitleNames) {
    // A subtitle that mentions accessibility (辅助功能) leads to those settings. Another text, or
    // none, falls back to the microphone settings.
    const std::pair<std::string, std::string> cases[] = {
        {"请在辅助功能中允许 Orvane", "打开相关设置 | on | openAccessibilitySettings"},
        {"请允许使用麦克风", "打开相关设置 | on | openMicrophoneSettings"},
        {"", "打开相关设置 | on | openMicrophoneSettings"},
    };
    for (const auto& [subtitle, row] : cases) {
        StatusMenuHarness harness;
        const ValueMap permission{{"visible", true}, {"state", "permission"}, {"subtitle", subtitle}};
        (void)harness.controller->update(&permission);
        const std::vector<std::string> rows = harness.menuRows();
        // An empty subtitle gets no row of its own, so the settings row sits at index 1 instead of
        // 2.
        const std::size_t headerRows = subtitle.empty() ? 1 : 2;
        // Stops the test before the two lookups below could read past the end of the list.
        ASSERT_GT(rows.size(), headerRows + 1);
        EXPECT_EQ(rows[headerRows], row) << subtitle;
        EXPECT_EQ(rows[headerRows + 1], "---") << subtitle;
    }
}

TEST(StatusMenuRows, VersionRowWithAndWithoutAVersion) {
    // Index 10 counts the indented submenu rows too: six rows up to "设置...", three for the
    // microphone menu, a separator, then the version. An empty version must not leave a space
    // after the word.
    EXPECT_EQ(StatusMenuHarness("2.0").menuRows()[10], "版本 2.0 | off");
    EXPECT_EQ(StatusMenuHarness("").menuRows()[10], "版本 | off");
}

TEST(StatusMenuClipboard, ListsTheFirstTwelveItemsWithTheirTooltipsAndThumbnails) {
    StatusMenuHarness harness;
    std::vector<MacosCloudClipboardItem> items;
    items.push_back(imageItem(100, pngOfSize(60, 20)));
    // An image that yields no thumbnail keeps its row and can still be chosen; only the picture is
    // absent from the expected row.
    items.push_back(imageItem(101, pngOfSize(400, 400)));  // over the decoder's bound
    // Each line break character turns into one space, so "\r\n" leaves two in the row, while the
    // tooltip keeps the original text.
    items.push_back(textItem(102, "第一行\r\n第二行"));
    // Longer than a row may be: 34 characters stay and an ellipsis follows, with all 40 in the
    // tooltip.
    items.push_back(textItem(103, std::string(40, 'a')));
    // Ids 104 to 112 add nine items to the four above, one more than the menu lists.
    for (std::int64_t id = 104; id < 113; ++id) items.push_back(textItem(id, "条目 " + std::to_string(id)));
    ASSERT_EQ(items.size(), 13u);
    harness.controller->updateCloudClipboard({.kind = MacosCloudClipboardState::Kind::ready}, items);

    std::vector<std::string> expected = {
        "最近 5 分钟 | off",
        "---",
        "图片 | on | #100 | tip 点击复制图片到 Mac 剪切板 | image 28x28",
        "图片 | on | #101 | tip 点击复制图片到 Mac 剪切板",
        "第一行  第二行 | on | #102 | tip 第一行\r\n第二行",
        std::string(34, 'a') + "… | on | #103 | tip " + std::string(40, 'a'),
    };
    // Stops at 111, which makes 4 + 8 = 12 rows. Item 112 is the thirteenth and must not appear.
    for (std::int64_t id = 104; id < 112; ++id) {
        expected.push_back("条目 " + std::to_string(id) + " | on | #" + std::to_string(id) + " | tip 条目 " + std::to_string(id));
    }
    EXPECT_THAT(describeMenu(*harness.submenu("云剪切板")), ElementsAreArray(expected));
}

TEST(StatusMenuClipboard, StatesWithoutItems) {
    using Kind = MacosCloudClipboardState::Kind;
    // Only the disabled and logged-out states offer the settings, as there the user has something
    // to change. An error shows its own message, or a general one when the message is empty.
    const std::pair<MacosCloudClipboardState, std::vector<std::string>> cases[] = {
        {{.kind = Kind::ready}, {"最近 5 分钟 | off", "暂无内容 | off"}},
        {{.kind = Kind::syncing}, {"正在同步… | off"}},
        {{.kind = Kind::disabled}, {"云剪切板未开启 | off", "---", "打开设置… | on | openSettings"}},
        {{.kind = Kind::loggedOut}, {"登录后可跨设备同步 | off", "---", "打开设置… | on | openSettings"}},
        {{.kind = Kind::error, .errorMessage = "网络不可用"}, {"网络不可用 | off"}},
        {{.kind = Kind::error}, {"同步暂时不可用 | off"}},
    };
    for (const auto& [state, rows] : cases) {
        StatusMenuHarness harness;
        // Fills the menu first, so that each state has to remove the old item and not merely leave
        // an empty menu alone.
        harness.controller->updateCloudClipboard({.kind = Kind::ready}, {textItem(1, "x")});
        harness.controller->updateCloudClipboard(state, {});
        EXPECT_THAT(describeMenu(*harness.submenu("云剪切板")), ElementsAreArray(rows)) << rows.front();
    }
    StatusMenuHarness loggedOutWithItems;
    // Being logged out does not hide items that are passed along: they stay selectable between the
    // notice and the settings row, with a separator on each side.
    loggedOutWithItems.controller->updateCloudClipboard({.kind = Kind::loggedOut}, {textItem(7, "留着的")});
    EXPECT_THAT(describeMenu(*loggedOutWithItems.submenu("云剪切板")),
                ElementsAre("登录后可跨设备同步 | off", "---", "留着的 | on | #7 | tip 留着的", "---",
                            "打开设置… | on | openSettings"));
}

}  // namespace
}  // namespace orvane::host::testing
