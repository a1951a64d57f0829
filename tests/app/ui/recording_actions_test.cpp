// The harness's state builder and recording actions: real clicks in a view
// record the callback and its arguments, and "done" answers are scripted.
#include "app/ui/state/app_ui_bridge.h"
#include "tests/support/view/recording_actions.h"
#include "tests/support/view/app_ui_state_builder.h"
#include "tests/support/view/view_test.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace orvane::testing {
namespace {

using app::ui::AppTab;
using ::testing::ElementsAre;

// Checks the recording harness through a QML host whose buttons call the bridge's actions. A click
// travels from the button through AppUiBridge to RecordingActions, which notes the name and
// arguments; calls that return a promise come back into the host's `outcome` text. Tests script
// the next answers, or hold one and release it later, and then read `outcome`. The last test needs
// no view and checks the state builder on its own.
constexpr const char* kActionsHost = R"(
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Ui
Column {
    id: host
    objectName: "host"
    required property AppUiBridge bridge
    property string outcome: ""
    component Action: Button { width: 200; height: 32 }
    Action {
        objectName: "records"; text: "记录"
        onClicked: host.bridge.actions.selectTab(1)
    }
    Action {
        objectName: "detail"; text: "详情"
        onClicked: host.bridge.actions.showHistoryDetail("history-2")
    }
    Action {
        objectName: "savePrompt"; text: "保存"
        onClicked: host.bridge.actions.saveRolePrompt("roleEmail", "写得正式些").then(result => {
            host.outcome = result.ok ? "saved " + result.value : "failed: " + result.error
        })
    }
    Action {
        objectName: "refresh"; text: "刷新"
        onClicked: host.bridge.actions.refreshAppData().then(result => {
            host.outcome = result.ok ? "refreshed" : "failed: " + result.error
        })
    }
    Action {
        objectName: "letter"; text: "a"
        onClicked: host.bridge.keyboardActions.letterKey("a")
    }
    Action {
        objectName: "pad"; text: "九键"
        onClicked: host.bridge.keyboardActions.setPadMode(2)
    }
    Text { objectName: "title"; text: host.bridge.profileTitle }
}
)";

class RecordingActionsTest : public ViewTest {
protected:
    // State and both action sets are in place before the source loads, because the host declares
    // `bridge` as a required property and its bindings read it at once. The six buttons of 32
    // points take 192 of the 320-point height, so each can be reached by a real click.
    void open(app::ui::AppUiState state) {
        view({.windowSize = {320, 320}});
        bridge_.apply(std::move(state));
        bridge_.setActions(actions_.appUiActions());
        bridge_.setKeyboardActions(actions_.keyboardActions());
        view().loadSource(kActionsHost, {{QStringLiteral("bridge"), QVariant::fromValue(&bridge_)}});
    }
    void click(const char* name) { view().click(view().item(QString::fromLatin1(name))); }
    QString outcome() { return view().read(QStringLiteral("host"), "outcome").toString(); }

    // The bridge is given actions made by this recorder, so the recorder is declared first and
    // destroyed last of the two.
    RecordingActions actions_;
    app::ui::AppUiBridge bridge_;
};

TEST_F(RecordingActionsTest, RealClicksRecordEachCallbackWithItsArgumentsInOrder) {
    open(AppUiStateBuilder().history(3).build());
    for (const char* button : {"records", "detail", "letter", "pad"}) click(button);
    // ElementsAre fixes order and number as well as content. The host passes the plain numbers 1
    // and 2, yet the record holds "records" and "nineGrid": the enum values are recorded by name.
    // Keyboard calls carry the prefix "keyboard.", which keeps them apart from the app's own.
    EXPECT_THAT(actions_.calls(),
                ElementsAre(RecordedCall{"selectTab", {QStringLiteral("records")}},
                            RecordedCall{"showHistoryDetail", {QStringLiteral("history-2")}},
                            RecordedCall{"keyboard.letterKey", {QStringLiteral("a")}},
                            RecordedCall{"keyboard.setPadMode", {QStringLiteral("nineGrid")}}));
}

TEST_F(RecordingActionsTest, DoneAnswersAreValuesFailuresOrHeldUntilReleased) {
    open(AppUiStateBuilder().build());
    click("savePrompt");
    // With nothing scripted, saveRolePrompt succeeds with the value true.
    EXPECT_EQ(outcome(), QStringLiteral("saved true"));
    // One inner list per call, so this also proves that a single click made a single call.
    EXPECT_THAT(actions_.argumentsOf("saveRolePrompt"),
                ElementsAre(QVariantList{QStringLiteral("roleEmail"), QStringLiteral("写得正式些")}));

    // Replaces the default answer: the call still succeeds, but with false, so the host takes its
    // "ok" branch and shows "saved false" rather than a failure.
    actions_.script("saveRolePrompt", DoneOutcome::value(false));
    click("savePrompt");
    EXPECT_EQ(outcome(), QStringLiteral("saved false"));

    // Pending keeps the promise open, so neither branch of the host's handler runs yet.
    actions_.script("refreshAppData", DoneOutcome::pending());
    click("refresh");
    view().processEvents();
    EXPECT_EQ(actions_.heldCount("refreshAppData"), 1);
    // Still the text of the previous click, which shows that the held call has not answered.
    EXPECT_EQ(outcome(), QStringLiteral("saved false"));
    // Release settles the held call with an outcome chosen now; the events processed next carry it
    // to the host.
    actions_.release("refreshAppData", DoneOutcome::failure("网络不可用"));
    view().processEvents();
    EXPECT_EQ(outcome(), QStringLiteral("failed: 网络不可用"));
    EXPECT_EQ(actions_.heldCount("refreshAppData"), 0);

    // Misuse is refused at once: selectTab gives no "done" answer to script, refreshAppData
    // finishes without a value and so cannot be given one, and a release with nothing held is a
    // logic error. The last case relies on the earlier release having emptied the queue.
    EXPECT_THROW(actions_.script("selectTab", DoneOutcome::ok()), std::invalid_argument);
    EXPECT_THROW(actions_.script("refreshAppData", DoneOutcome::value(true)), std::invalid_argument);
    EXPECT_THROW(actions_.release("refreshAppData"), std::logic_error);
}

TEST(AppUiStateBuilderTest, DefaultsAreSignedOutOnHomeAndStepsChangeOnlyTheirFields) {
    const app::ui::AppUiState plain = AppUiStateBuilder().build();
    EXPECT_EQ(plain.tab, AppTab::home);
    EXPECT_EQ(plain.profileTitle(), QStringLiteral("本地"));
    EXPECT_EQ(plain.microphoneSelectionLabel(), QStringLiteral("自动检测（MacBook Pro 麦克风）"));
    EXPECT_TRUE(plain.history.empty());

    const app::ui::AppUiState built =
        AppUiStateBuilder()
            .signedIn(QStringLiteral("林晓"))
            .history(3)
            .keyboard(KeyboardUiStateBuilder()
                          .pad(app::ui::MobilePadMode::full, app::ui::MobilePadMode::nineGrid)
                          .language(app::ui::KeyboardLanguage::english)
                          .recording(0.4, 12)
                          .build())
            .build();
    EXPECT_EQ(built.profileTitle(), QStringLiteral("林晓"));
    ASSERT_EQ(built.history.size(), 3u);
    // Ids and texts count from 1 while the vector counts from 0, so index 2 holds record 3.
    EXPECT_EQ(built.history[0].id, "history-1");
    EXPECT_EQ(built.history[2].outputText, "第 3 条语音记录");
    // Records run from newest to oldest.
    EXPECT_GT(built.history[0].createdAt, built.history[1].createdAt);
    // No step above names this flag; it follows from the full pad, nineGrid and English given to
    // the keyboard builder.
    EXPECT_TRUE(built.keyboard.temporaryEnglishFullKeyboard);
    EXPECT_TRUE(built.keyboard.isRecording);
    // A field that no step touched keeps its default, even in a state changed by several steps.
    EXPECT_EQ(built.appVersion, plain.appVersion);
}

}  // namespace
}  // namespace orvane::testing
