// The bridge under QML: list delegates survive updates, and views reach the
// actions with real clicks and wait on "done" results.
#include <gtest/gtest.h>

#include <QPointer>

#include "app/services/client/api_exception.h"
#include "app/ui/state/app_ui_bridge.h"
#include "tests/support/view/view_test.h"

namespace orvane::testing {
namespace {

using app::DictationHistory;
using app::ui::AppUiBridge;
using app::ui::AppUiState;

// Each delegate takes key and outputText as required properties, so the history model must offer
// roles with exactly these names. A click hands over only the key, and the bridge has to find the
// record behind it. The refresh button sits at y 300, clear of the rows: three rows of 30 from y
// 10 end at 100.
constexpr const char* kHistoryHost = R"(
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Ui
Item {
    id: host
    required property AppUiBridge bridge
    property string doneResult: ""
    Column {
        y: 10
        Repeater {
            model: host.bridge.history
            delegate: Button {
                required property string key
                required property string outputText
                objectName: "historyRow"
                text: outputText
                width: 200; height: 30
                onClicked: host.bridge.actions.showHistoryDetail(key)
            }
        }
    }
    Button {
        objectName: "refresh"
        y: 300; width: 200; height: 30
        text: "刷新"
        onClicked: host.bridge.actions.refreshAppData().then(result => {
            host.doneResult = result.ok ? "ok" : "failed: " + result.error
        })
    }
}
)";

DictationHistory record(const char* id, const char* text) {
    DictationHistory history;
    history.id = id;
    history.outputText = text;
    return history;
}

class BridgeViewTest : public ViewTest {
protected:
    // The state is applied before the page loads, so the first two rows exist as soon as
    // loadSource is done. The page gets a pointer to the fixture's own bridge, so later apply and
    // setActions calls reach the loaded page.
    void open() {
        view({.windowSize = {320, 360}});
        state_.history = {record("a", "第一条"), record("b", "第二条")};
        bridge_.apply(state_);
        view().loadSource(kHistoryHost, {{QStringLiteral("bridge"), QVariant::fromValue(&bridge_)}});
    }
    QString texts() {
        QStringList shown;
        for (QQuickItem* row : view().findItems(QStringLiteral("historyRow")))
            shown.append(row->property("text").toString());
        return shown.join(u'|');
    }

    AppUiBridge bridge_;
    // The tests edit this one state and apply it whole again, which leaves it to the bridge to
    // work out what changed.
    AppUiState state_;
};

TEST_F(BridgeViewTest, OneAddedRecordCreatesOneDelegateAndTheOthersSurvive) {
    open();
    const QList<QQuickItem*> before = view().findItems(QStringLiteral("historyRow"));
    ASSERT_EQ(before.size(), 2);
    // A QPointer turns null when its item is destroyed, so a rebuilt delegate shows up as null
    // instead of a dangling pointer.
    const QPointer<QQuickItem> first = before[0];
    const QPointer<QQuickItem> second = before[1];
    // Inserting at the front moves "a" and "b" from rows 0 and 1 to rows 1 and 2, so surviving
    // delegates must follow their records, not their positions.
    state_.history.insert(state_.history.begin(), record("n", "新的一条"));
    bridge_.apply(state_);
    view().processEvents();
    const QList<QQuickItem*> after = view().findItems(QStringLiteral("historyRow"));
    ASSERT_EQ(after.size(), 3);
    EXPECT_TRUE(first && second);
    EXPECT_TRUE(after.contains(first.data()) && after.contains(second.data()));
    EXPECT_EQ(texts(), QStringLiteral("新的一条|第一条|第二条"));
    // A level tick leaves every delegate alone.
    state_.keyboard.recordingLevel = 0.5;
    bridge_.apply(state_);
    view().processEvents();
    // The lists hold pointers, so equality means the same three items in the same order.
    EXPECT_EQ(view().findItems(QStringLiteral("historyRow")), after);
    view().saveScreenshots("history-added");
}

TEST_F(BridgeViewTest, AClickedRowReachesTheActionWithItsRecord) {
    open();
    std::vector<std::string> shown;
    bridge_.setActions({.showHistoryDetail = [&](const DictationHistory& r) { shown.push_back(r.id); }});
    view().click(*view().findItems(QStringLiteral("historyRow")).at(1));
    EXPECT_EQ(shown, std::vector<std::string>{"b"});
}

TEST_F(BridgeViewTest, QmlWaitsOnADoneResultAndSeesAFailure) {
    open();
    bridge_.setActions({.refreshAppData = []() -> QCoro::Task<> { co_return; }});
    view().click(view().item(QStringLiteral("refresh")));
    view().processEvents();
    // The button is a direct child of the root item, so its parent is the host that holds
    // doneResult.
    EXPECT_EQ(view().findItem(QStringLiteral("refresh"))->parentItem()->property("doneResult").toString(),
              QStringLiteral("ok"));
    bridge_.setActions({.refreshAppData = []() -> QCoro::Task<> {
        throw app::ApiException("后端请求失败 (500)", 500);
        // Never reached, but it makes the lambda a coroutine: the exception is then kept in the
        // task and surfaces as a failed result, instead of leaving the call itself.
        co_return;
    }});
    view().click(view().item(QStringLiteral("refresh")));
    view().processEvents();
    EXPECT_EQ(view().findItem(QStringLiteral("refresh"))->parentItem()->property("doneResult").toString(),
              QStringLiteral("failed: 后端请求失败 (500)"));
}

}  // namespace
}  // namespace orvane::testing
