// The bridge without a window: a changed field gives its own signal only,
// the keyed lists insert, move and remove rows without resets, and the
// invokers forward to the latest records.
#include "app/ui/state/app_ui_bridge.h"

#include <gtest/gtest.h>

#include <QMetaMethod>
#include <QSignalSpy>
#include <memory>
#include <vector>

#include "tests/support/view/awaited.h"

namespace orvane::app::ui {
namespace {

// Every signal of `object` except QObject's own, spied.
class AllSignals {
public:
    explicit AllSignals(QObject& object) {
        const QMetaObject* type = object.metaObject();
        // Method indices run from the base class down, so starting at QObject's count skips
        // destroyed and objectNameChanged but keeps signals of classes in between.
        for (int i = QObject::staticMetaObject.methodCount(); i < type->methodCount(); ++i) {
            const QMetaMethod method = type->method(i);
            if (method.methodType() != QMetaMethod::Signal) continue;
            // The spy is held by pointer because it cannot be moved, while the vector moves its
            // entries as it grows.
            spies_.push_back({QString::fromLatin1(method.name()), std::make_unique<QSignalSpy>(&object, method)});
        }
    }
    // Gives a name once per emission, so a signal sent twice appears twice and fails a comparison.
    // The order is that of declaration in the class, not of emission, and expected lists must
    // follow it.
    QStringList fired() const {
        QStringList names;
        for (const auto& [name, spy] : spies_) {
            for (int i = 0; i < spy->count(); ++i) names.append(name);
        }
        return names;
    }

private:
    std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> spies_;
};

DictationHistory record(const char* id, const char* text) {
    DictationHistory history;
    history.id = id;
    history.outputText = text;
    return history;
}

// The change is applied to a state the bridge has already seen. The two lists name the signals
// expected from the bridge and from its keyboard object, and an empty list demands silence.
struct ChangeCase {
    const char* name;
    void (*change)(AppUiState&);
    QStringList bridgeSignals;
    QStringList keyboardSignals;
};

class BridgeChangeTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(BridgeChangeTest, OnlyTheChangedFieldSignals) {
    AppUiBridge bridge;
    AppUiState state;
    state.history = {record("a", "一"), record("b", "二")};
    state.voiceShortcutLabels = {QStringLiteral("F5")};
    // Sets the baseline before the spies exist, so the signals of this first fill are not counted.
    bridge.apply(state);
    AllSignals bridgeSpies(bridge);
    AllSignals keyboardSpies(*bridge.keyboard());
    QSignalSpy historyRows(bridge.history(), &QAbstractItemModel::rowsInserted);
    GetParam().change(state);
    bridge.apply(state);
    EXPECT_EQ(bridgeSpies.fired(), GetParam().bridgeSignals);
    EXPECT_EQ(keyboardSpies.fired(), GetParam().keyboardSignals);
    // No case adds a record, so even the changed history text must not arrive as an inserted row.
    EXPECT_EQ(historyRows.count(), 0);
}

// Recording level, seconds and the active tool belong to the keyboard object, so the bridge itself
// stays silent for them. A nickname also changes the title, giving two signals. Adding F6 after
// the baseline's F5 changes the label list but not its first entry, so no further signal is due.
// The changed history text expects nothing on either object, because a row change is reported by
// the list model.
INSTANTIATE_TEST_SUITE_P(
    Fields, BridgeChangeTest,
    ::testing::Values(
        ChangeCase{"Nothing", [](AppUiState&) {}, {}, {}},
        ChangeCase{"LevelTick",
                   [](AppUiState& s) { s.keyboard.recordingLevel = 0.4; },
                   {},
                   {QStringLiteral("recordingLevelChanged")}},
        ChangeCase{"SecondsTick",
                   [](AppUiState& s) { s.keyboard.recordingSeconds = 3; },
                   {},
                   {QStringLiteral("recordingSecondsChanged")}},
        ChangeCase{"Version",
                   [](AppUiState& s) { s.appVersion = QStringLiteral("1.0.13"); },
                   {QStringLiteral("appVersionChanged")},
                   {}},
        ChangeCase{"Tab", [](AppUiState& s) { s.tab = AppTab::tools; }, {QStringLiteral("tabChanged")}, {}},
        ChangeCase{"NicknameAndItsTitle",
                   [](AppUiState& s) { s.profileNickname = QStringLiteral("林"); },
                   {QStringLiteral("profileNicknameChanged"), QStringLiteral("profileTitleChanged")},
                   {}},
        ChangeCase{"SecondShortcutLeavesThePrimary",
                   [](AppUiState& s) { s.voiceShortcutLabels.append(QStringLiteral("F6")); },
                   {QStringLiteral("voiceShortcutLabelsChanged")},
                   {}},
        ChangeCase{"ActiveTool",
                   [](AppUiState& s) { s.keyboard.activeTool = ToolAction::roleEmail; },
                   {},
                   {QStringLiteral("activeToolChanged")}},
        ChangeCase{"HistoryTextOnlyChangesItsRow", [](AppUiState& s) { s.history[1].outputText = "改"; }, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BridgeListTest, HistoryRowsFollowTheRecordIds) {
    AppUiBridge bridge;
    AppUiState state;
    state.history = {record("a", "一"), record("b", "二"), record("c", "三")};
    bridge.apply(state);
    // The reference and the spies are taken once, so the bridge has to keep updating this same
    // model in later calls.
    KeyedListModel& rows = *bridge.history();
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&rows, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);

    state.history.insert(state.history.begin(), record("n", "新"));
    bridge.apply(state);
    ASSERT_EQ(inserted.count(), 1);
    // Argument 1 of rowsInserted is the first new row, here the top.
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 0);

    // The list was n a b c, so the indices 3, 0 and 2 pick c, n and b. The braces copy the records
    // before the assignment replaces the vector they come from.
    state.history = {state.history[3], state.history[0], state.history[2]};  // c n b: a gone, c to the top
    state.history[2].outputText = "二改";
    bridge.apply(state);
    // Removing a leaves n b c, one move of c to the top gives c n b, and the new text of b is one
    // data change. The insert count of 1 is left over from the step before.
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(reset.count(), 0);
    ASSERT_EQ(rows.count(), 3);
    const QHash<int, QByteArray> roles = rows.roleNames();
    // Looks the role number up by its name, so the test does not depend on how the model numbers
    // its roles.
    const int textRole = roles.key("outputText");
    QStringList texts;
    for (int row = 0; row < rows.count(); ++row) texts.append(rows.data(rows.index(row), textRole).toString());
    EXPECT_EQ(texts, (QStringList{QStringLiteral("三"), QStringLiteral("新"), QStringLiteral("二改")}));
    EXPECT_EQ(rows.indexOfKey(QStringLiteral("b")), 2);
}

TEST(BridgeListTest, RepeatedKeysStayApart) {
    AppUiBridge bridge;
    AppUiState state;
    // Two options share the key usb, and both must still get a row of their own.
    state.microphoneOptions = {{"", "自动"}, {"usb", "一"}, {"usb", "二"}};
    bridge.apply(state);
    KeyedListModel& rows = *bridge.microphoneOptions();
    ASSERT_EQ(rows.count(), 3);
    QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
    // Drops the second usb entry. One row has to go, and the survivor must keep the first entry's
    // name, so the rows cannot be matched by the bare key alone.
    state.microphoneOptions.erase(state.microphoneOptions.begin() + 2);
    bridge.apply(state);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(rows.data(rows.index(1), rows.roleNames().key("name")).toString(), QStringLiteral("一"));
}

TEST(BridgeActionsTest, InvokersForwardToTheLatestRecordsByKey) {
    AppUiBridge bridge;
    AppUiState state;
    state.history = {record("a", "一"), record("b", "二")};
    bridge.apply(state);
    std::vector<std::string> shown;
    std::vector<AppTab> tabs;
    // The callbacks take whole records, while the invoker below is given just an id; the bridge
    // finds the record for it in the state applied last.
    bridge.setActions(
        {.selectTab = [&](AppTab tab) { tabs.push_back(tab); },
         .showHistoryDetail = [&](const DictationHistory& r) { shown.push_back("old " + r.outputText); }});
    bridge.actions()->showHistoryDetail(QStringLiteral("b"));
    // Replaces the whole set and does not merge it: selectTab is absent here, so the earlier
    // callback for it is gone and the tab list stays empty.
    bridge.setActions(
        {.showHistoryDetail = [&](const DictationHistory& r) { shown.push_back("new " + r.outputText); }});
    bridge.actions()->showHistoryDetail(QStringLiteral("a"));
    bridge.actions()->showHistoryDetail(QStringLiteral("gone"));  // logged, not called
    bridge.actions()->selectTab(2);                               // unbound now
    EXPECT_EQ(shown, (std::vector<std::string>{"old 二", "new 一"}));
    EXPECT_TRUE(tabs.empty());

    std::vector<MobilePadMode> pads;
    bridge.setKeyboardActions({.setPadMode = [&](MobilePadMode mode) { pads.push_back(mode); }});
    // The invoker takes a plain number and turns it into the enum, so 2 arrives as nineGrid.
    bridge.keyboardActions()->setPadMode(2);
    // Valid values run from 0 to the count minus one, which makes the count itself the first value
    // to be refused.
    bridge.keyboardActions()->setPadMode(kMobilePadModeCount);  // out of range: logged
    EXPECT_EQ(pads, std::vector<MobilePadMode>{MobilePadMode::nineGrid});
}

}  // namespace
}  // namespace orvane::app::ui
