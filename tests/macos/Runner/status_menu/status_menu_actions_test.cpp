// What choosing a menu row does, when the menu is rebuilt, and the
// controller on the bridge's channel.
#include "macos/Runner/status_menu/macos_status_menu_controller.h"
#include "tests/macos/Runner/host_fixture.h"
#include "tests/macos/Runner/status_menu/status_menu_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace orvane::host::testing {
namespace {

using channels::Value;
using channels::ValueMap;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Chooses rows on a recording status item and checks what the controller does with them: end the
// application, report an action name, or hand over a clipboard item. The row's action and its
// representedObject decide which. The first tests run the controller alone in a harness, while the
// last puts it into a bridge, where reports leave as channel events. Activations, terminations and
// redraws are counted throughout, because an unwanted side effect matters as much as a missing
// one.
struct Reported {
    std::string action;
    int activationsBefore;
};

TEST(StatusMenuActions, QuitEndsWithoutReportingAndEveryOtherActionActivatesFirst) {
    StatusMenuHarness harness;
    std::vector<Reported> reported;
    // Reads the activation count at the moment of the report; the final total alone could not show
    // which of the two came first.
    harness.controller->setActionHandler([&harness, &reported](const std::string& action) {
        reported.push_back({action, harness.workspace.activationCount()});
    });
    // The permission state provides the row "打开相关设置", whose action then depends on the subtitle:
    // "辅助功能" leads to openAccessibilitySettings.
    const ValueMap permission{{"visible", true}, {"state", "permission"}, {"subtitle", "辅助功能"}};
    (void)harness.controller->update(&permission);
    // A copy, so the items found in it stay valid even if choosing a row makes the controller show
    // a new menu.
    const status_item::Menu menu = harness.statusItem->lastMenu;

    // Quit is chosen first, while all counts are still zero, so that any activation or report it
    // caused would stand out.
    harness.statusItem->choose(*StatusMenuHarness::find(menu, "退出Orvane"));
    EXPECT_EQ(harness.terminations, 1);
    EXPECT_THAT(reported, IsEmpty());
    EXPECT_EQ(harness.workspace.activationCount(), 0);

    const char* titles[] = {"打开相关设置", "打开Orvane主页", "显示历史记录", "设置...", "选择输入设备...",
                            "打开系统麦克风设置...", "检查更新..."};
    for (const char* title : titles) harness.statusItem->choose(*StatusMenuHarness::find(menu, title));
    ASSERT_EQ(reported.size(), 7u);
    // Paired with the titles by position; a row added to one array needs its counterpart here and
    // a new expected size.
    const char* actions[] = {"openAccessibilitySettings", "openHome", "openHistory", "openSettings",
                             "chooseMicrophone", "openMicrophoneSettings", "checkUpdates"};
    for (std::size_t index = 0; index < reported.size(); ++index) {
        EXPECT_EQ(reported[index].action, actions[index]);
        // One activation per choice: the third action, at index 2, must see a count of 3. A lower
        // number would mean the report came before the activation.
        EXPECT_EQ(reported[index].activationsBefore, static_cast<int>(index) + 1) << "activated before the report";
    }

    // Rows whose value is missing, empty or not a string do nothing.
    const status_item::MenuItem broken[] = {
        {.title = "x", .action = std::string(kMenuItemAction)},
        {.title = "x", .action = std::string(kMenuItemAction), .representedObject = std::string()},
        {.title = "x", .action = std::string(kMenuItemAction), .representedObject = std::int64_t{3}},
    };
    // The value is checked before the application is activated, so these leave the activation
    // count at 7 as well as the report count.
    for (const auto& item : broken) harness.statusItem->choose(item);
    EXPECT_EQ(reported.size(), 7u);
    EXPECT_EQ(harness.workspace.activationCount(), 7);
    EXPECT_EQ(harness.terminations, 1);
}

TEST(StatusMenuActions, AClipboardRowHandsItsItemOverWithoutActivating) {
    StatusMenuHarness harness;
    std::vector<std::int64_t> selected;
    harness.controller->setCloudClipboardSelectionHandler(
        [&selected](const MacosCloudClipboardItem& item) { selected.push_back(item.id); });
    std::vector<MacosCloudClipboardItem> items;
    // Thirteen items, one more than the menu shows, so that the last has an id in the list but no
    // row.
    for (std::int64_t id = 1; id <= 13; ++id) items.push_back(textItem(id, "条目 " + std::to_string(id)));
    harness.controller->updateCloudClipboard({.kind = MacosCloudClipboardState::Kind::ready}, items);

    harness.statusItem->choose(*StatusMenuHarness::find(harness.statusItem->lastMenu, "条目 5"));
    // Beyond the twelve shown, the whole list is still searched.
    harness.statusItem->choose({.action = std::string(kCloudClipboardItemAction), .representedObject = std::int64_t{13}});
    // An id that is not in the list, then an id given as a string: both are dropped without a
    // call, although item 5 exists.
    harness.statusItem->choose({.action = std::string(kCloudClipboardItemAction), .representedObject = std::int64_t{99}});
    harness.statusItem->choose({.action = std::string(kCloudClipboardItemAction), .representedObject = std::string("5")});
    EXPECT_THAT(selected, ElementsAre(5, 13));
    // Unlike the menu actions, a clipboard choice leaves whichever application is in front where
    // it is.
    EXPECT_EQ(harness.workspace.activationCount(), 0);
}

TEST(StatusMenuActions, OnlyAChangedSnapshotRebuilds) {
    using Kind = MacosCloudClipboardState::Kind;
    StatusMenuHarness harness;
    const int initial = harness.statusItem->showCount;
    EXPECT_EQ(initial, 1) << "the item is drawn at creation";

    harness.controller->updateCloudClipboard({.kind = Kind::syncing}, {});
    EXPECT_EQ(harness.statusItem->showCount, initial) << "the state at creation is syncing with no items";

    std::vector<MacosCloudClipboardItem> items{textItem(1, "一"), imageItem(2, pngOfSize(10, 10))};
    harness.controller->updateCloudClipboard({.kind = Kind::ready}, items);
    EXPECT_EQ(harness.statusItem->showCount, initial + 1);
    // The same snapshot again: the comparison is by content, so passing equal items does not
    // redraw the menu.
    harness.controller->updateCloudClipboard({.kind = Kind::ready}, items);
    EXPECT_EQ(harness.statusItem->showCount, initial + 1);

    // Changes one field of the second item while the kind, the ids and the contents stay equal, so
    // comparing ids alone would miss it.
    items[1].createdAtMs = 5;
    harness.controller->updateCloudClipboard({.kind = Kind::ready}, items);
    EXPECT_EQ(harness.statusItem->showCount, initial + 2) << "an item differing in one field";

    harness.controller->updateCloudClipboard({.kind = Kind::error, .errorMessage = "a"}, items);
    harness.controller->updateCloudClipboard({.kind = Kind::error, .errorMessage = "a"}, items);
    EXPECT_EQ(harness.statusItem->showCount, initial + 3);
    harness.controller->updateCloudClipboard({.kind = Kind::error, .errorMessage = "b"}, items);
    EXPECT_EQ(harness.statusItem->showCount, initial + 4) << "errors compare by message";
    // Going from error to ready redraws once. The next call drops the message but keeps the kind,
    // so the count stops at 5 above the initial one.
    harness.controller->updateCloudClipboard({.kind = Kind::ready, .errorMessage = "ignored"}, items);
    harness.controller->updateCloudClipboard({.kind = Kind::ready}, items);
    EXPECT_EQ(harness.statusItem->showCount, initial + 5) << "other states compare by kind";

    // Every overlay update rebuilds, changed or not.
    const ValueMap same{{"visible", false}};
    (void)harness.controller->update(&same);
    (void)harness.controller->update(&same);
    EXPECT_EQ(harness.statusItem->showCount, initial + 7);
}

// The controller on the bridge: overlay updates reach it, and its actions
// leave as "statusItemAction" events.
class StatusMenuBridgeTest : public HostFixture {
protected:
    // Builds the bridge here instead of calling startBridge, since the controller has to be among
    // the components before the bridge takes them over.
    StatusMenuBridgeTest() {
        auto item = std::make_unique<status_item::RecordingStatusItem>();
        // Taken before ownership moves into the controller; it is valid as long as the bridge that
        // owns that controller lives.
        statusItem = item.get();
        HostComponents parts = components.make();
        parts.statusMenuController = std::make_unique<MacosStatusMenuController>(MacosStatusMenuController::Services{
            .statusItem = std::move(item),
            .symbols = symbols,
            .systemInfo = systemInfo,
            .workspace = workspace,
            .terminate = [] {},
            .decodeThumbnail = {}});
        bridge = std::make_unique<MacosIntegrationBridge>(link.host(), platform(), std::move(parts));
    }

    status_item::FakeSymbolImages symbols;
    status_item::RecordingStatusItem* statusItem = nullptr;
};

TEST_F(StatusMenuBridgeTest, OverlayUpdatesDriveTheItemAndActionsBecomeEvents) {
    EXPECT_EQ(answerOf<sc::UpdateVoiceStatusOverlay>(
                  ValueMap{{"visible", true}, {"state", "recording"}, {"seconds", std::int64_t{65}}}),
              Value(true));
    // 65 seconds are shown as minutes and seconds, 01:05.
    EXPECT_EQ(statusItem->lastLook.title, " 识别 01:05");
    // An argument that is not a map is still answered with true and clears the title, as if there
    // were no overlay to show.
    EXPECT_EQ(answerOf<sc::UpdateVoiceStatusOverlay>(Value("not a map")), Value(true));
    EXPECT_EQ(statusItem->lastLook.title, "");

    statusItem->choose(*StatusMenuHarness::find(statusItem->lastMenu, "显示历史记录"));
    // The action leaves through the queue, so the event list would still be empty without this.
    deliverQueuedEvents();
    EXPECT_THAT(shortcutEvents.calls(),
                ElementsAre(channels::MethodCall{"statusItemAction", ValueMap{{"action", "openHistory"}}}));
    EXPECT_EQ(workspace.activationCount(), 1);

    // A snapshot of the coordinator reaches the menu; a chosen row is copied.
    const std::vector<MacosCloudClipboardItem> items{textItem(42, "剪切板里的字")};
    // Calls the snapshot callback that the bridge has set on the coordinator, which is the way
    // clipboard items come to the menu.
    components.coordinator->onSnapshot({.kind = MacosCloudClipboardState::Kind::ready}, items);
    statusItem->choose(*StatusMenuHarness::find(statusItem->lastMenu, "剪切板里的字"));
    ASSERT_EQ(components.coordinator->copied.size(), 1u);
    EXPECT_EQ(components.coordinator->copied[0].id, 42);
    // Still the one activation from the history row; copying a clipboard item has added none.
    EXPECT_EQ(workspace.activationCount(), 1);
}

}  // namespace
}  // namespace orvane::host::testing
