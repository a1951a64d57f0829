// Routes close once, with a value or with none, in stacking order, and
// teardown answers every waiter without touching owners that are gone.
#include "base/lifetime_guard.h"
#include "tests/support/view/awaited.h"
#include "tests/support/view/view_test.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace orvane::testing {
namespace {

using app::ui::BarrierDismiss;
using app::ui::RouteContent;
using app::ui::SheetHeight;
using ::testing::ElementsAre;

// A route's content: a button named `tag` that closes the route with `answer`.
constexpr const char* kAnsweringContent = R"(
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Ui
Item {
    id: content
    required property Route route
    required property string tag
    property string answer: tag + "-answer"
    property real buttonOffset: 0
    implicitHeight: 200
    Button {
        objectName: content.tag
        anchors.centerIn: parent
        anchors.verticalCenterOffset: content.buttonOffset
        width: 160; height: 48
        text: "完成"
        onClicked: content.route.close(content.answer)
    }
}
)";

// The tag does three jobs: it is the button's object name for finding it, the route's required
// property, and the start of the answer. With the tag "page", a click closes the route with
// "page-answer".
RouteContent answering(const QString& tag) {
    return RouteContent{.properties = {{QStringLiteral("tag"), tag}}, .source = kAnsweringContent};
}

// The navigator is fetched from the view on each call, so no reference to it is kept from one view
// to the next.
class NavigatorTest : public ViewTest {
protected:
    app::ui::Navigator& navigator() { return view().navigator(); }
    // A point on the barrier, away from any content.
    void clickBarrier() { view().clickAt(QPointF(10, 10)); }
};

TEST_F(NavigatorTest, APushedPageGivesItsValueAndNoneOnEscape) {
    // The waiter starts before the click, so the answer has somewhere to arrive. It holds an
    // optional inside an optional: the outer one says that the route has ended, the inner one
    // whether it gave a value.
    auto page = startAwaiting(navigator().push<QString>(answering(QStringLiteral("page")), QStringLiteral("detail")));
    view().click(view().item(QStringLiteral("page")));
    ASSERT_TRUE(page->finished());
    EXPECT_EQ(page->value, std::optional<QString>(QStringLiteral("page-answer")));
    EXPECT_TRUE(navigator().routeNames().isEmpty());

    auto escaped = startAwaiting(navigator().push<QString>(answering(QStringLiteral("page")), {}));
    view().pressKey(Qt::Key_Escape);
    ASSERT_TRUE(escaped->finished());
    // The outer optional holds a result and the inner one is empty, which is different from a
    // route still open.
    EXPECT_EQ(*escaped->value, std::nullopt);
    // The content has to be gone as well, not only the waiter answered.
    EXPECT_EQ(view().findItem(QStringLiteral("page")), nullptr);
}

TEST_F(NavigatorTest, OnlyADismissibleDialogClosesOnTheBarrierOrEscape) {
    auto dismissible = startAwaiting(
        navigator().showDialog<QString>(answering(QStringLiteral("dialog")), BarrierDismiss::dismissible));
    // The point lies near the window's corner, well away from the centred button, so the click can
    // only mean the barrier.
    clickBarrier();
    ASSERT_TRUE(dismissible->finished());
    EXPECT_EQ(*dismissible->value, std::nullopt);

    auto modal = startAwaiting(
        navigator().showDialog<QString>(answering(QStringLiteral("modal")), BarrierDismiss::notDismissible));
    // Both ways out are tried in turn, and neither may close the dialog or give it an answer. It
    // still has to respond to its own button afterwards.
    clickBarrier();
    view().pressKey(Qt::Key_Escape);
    EXPECT_FALSE(modal->finished());
    view().saveScreenshots("modal-dialog");
    view().click(view().item(QStringLiteral("modal")));
    ASSERT_TRUE(modal->finished());
    EXPECT_EQ(*modal->value, std::optional<QString>(QStringLiteral("modal-answer")));
}

TEST_F(NavigatorTest, APagePushedFromADialogCoversItAndTheDialogStillAnswersAfterThePop) {
    auto dialog = startAwaiting(
        navigator().showDialog<QString>(answering(QStringLiteral("dialog")), BarrierDismiss::notDismissible));
    // Looked up before the page is pushed and kept, because the test clicks at this place twice:
    // once while it is covered and once after the page has gone.
    QQuickItem& dialogButton = view().item(QStringLiteral("dialog"));
    RouteContent legal = answering(QStringLiteral("page"));
    // Moves the page's button 200 down from the centre. Without this both buttons would lie at the
    // same point, and the click meant for the dialog's place would close the page.
    legal.properties.insert(QStringLiteral("buttonOffset"), 200);
    auto page = startAwaiting(navigator().push<QString>(std::move(legal), QStringLiteral("legal")));
    // Names are listed from the bottom of the stack to the top. The dialog was opened without a
    // name and appears as an empty string.
    EXPECT_THAT(navigator().routeNames(), ElementsAre(QString(), QStringLiteral("legal")));

    // The dialog's button lies under the page, which takes the click.
    view().click(dialogButton);
    EXPECT_FALSE(dialog->finished());
    EXPECT_FALSE(page->finished());

    // Escape goes to the top route only. The dialog below refuses Escape anyway and must remain
    // open without an answer.
    view().pressKey(Qt::Key_Escape);
    ASSERT_TRUE(page->finished());
    EXPECT_EQ(*page->value, std::nullopt);
    EXPECT_FALSE(dialog->finished());
    view().click(dialogButton);
    ASSERT_TRUE(dialog->finished());
    EXPECT_EQ(*dialog->value, std::optional<QString>(QStringLiteral("dialog-answer")));
}

TEST_F(NavigatorTest, ABottomSheetGivesItsValueAndIsAsTallAsItsContentAllows) {
    auto sheet = startAwaiting(navigator().showBottomSheet<QString>(answering(QStringLiteral("sheet")),
                                                                     SheetHeight::content));
    QQuickItem& button = view().item(QStringLiteral("sheet"));
    QQuickItem* content = navigator().topRoute()->content();
    // The content's own implicit height of 200 is below the limit, so the sheet takes exactly that
    // and no more.
    EXPECT_DOUBLE_EQ(content->height(), 200);
    // The lower edge is checked in scene coordinates: the sheet must sit at the bottom, not merely
    // have the right height.
    EXPECT_DOUBLE_EQ(content->mapToScene(QPointF(0, content->height())).y(), 760);
    view().click(button);
    ASSERT_TRUE(sheet->finished());
    EXPECT_EQ(*sheet->value, std::optional<QString>(QStringLiteral("sheet-answer")));
}

TEST_F(NavigatorTest, SheetHeightIsLimitedUnlessScrollControlled) {
    // The limit is nine sixteenths of the available height: 800 * 9 / 16 = 450. A
    // scroll-controlled sheet may take all of it.
    EXPECT_DOUBLE_EQ(app::ui::sheetMaxHeight(800, SheetHeight::content), 450);
    EXPECT_DOUBLE_EQ(app::ui::sheetMaxHeight(800, SheetHeight::scrollControlled), 800);
    RouteContent tall = answering(QStringLiteral("tall"));
    // Far more than the window holds, so the limit decides the height and not the content.
    tall.properties.insert(QStringLiteral("implicitHeight"), 2000);
    auto limited = startAwaiting(navigator().showBottomSheet<QString>(std::move(tall), SheetHeight::content));
    // With 760 available the sheet stops at 427.5.
    EXPECT_DOUBLE_EQ(navigator().topRoute()->content()->height(), 760 * 9.0 / 16.0);
    view().pressKey(Qt::Key_Escape);
    EXPECT_TRUE(limited->finished());
}

TEST_F(NavigatorTest, TheContentGetsItsViewModelWhichGoesWithTheRoute) {
    auto viewModel = std::make_unique<QObject>();
    viewModel->setObjectName(QStringLiteral("consentModel"));
    // A QPointer becomes null when its object is destroyed, so it can tell what happened to the
    // model after ownership has been moved away.
    const QPointer<QObject> watched(viewModel.get());
    // The usual content is changed in two places: it gets a required viewModel property, and its
    // answer becomes that object's name. Receiving "consentModel" thus proves that the model
    // reached the QML. Both replacements depend on the exact wording of the content above, so a
    // change there has to be made here too.
    RouteContent content{.properties = {{QStringLiteral("tag"), QStringLiteral("modelled")}},
                         .source = QByteArray(kAnsweringContent)
                                       .replace("required property string tag",
                                                "required property string tag\n    required property QtObject viewModel")
                                       .replace("tag + \"-answer\"", "viewModel.objectName"),
                         .viewModel = std::move(viewModel)};
    auto dialog = startAwaiting(navigator().showDialog<QString>(std::move(content), BarrierDismiss::dismissible));
    view().click(view().item(QStringLiteral("modelled")));
    ASSERT_TRUE(dialog->finished());
    EXPECT_EQ(*dialog->value, std::optional<QString>(QStringLiteral("consentModel")));
    // Lets pending events run first, since an object deleted through the event loop is still there
    // right after the route has closed.
    view().processEvents();
    EXPECT_TRUE(watched.isNull());
}

TEST_F(NavigatorTest, RoutesCarryTheirNames) {
    // The awaited type is bool although the content would answer with a string. That does no harm
    // here, because the route is closed by Escape and no value has to be converted.
    auto auth = startAwaiting(navigator().push<bool>(answering(QStringLiteral("login")), QStringLiteral("auth")));
    EXPECT_THAT(navigator().routeNames(), ElementsAre(QStringLiteral("auth")));
    EXPECT_EQ(navigator().topRoute()->name(), QStringLiteral("auth"));
    view().pressKey(Qt::Key_Escape);
    EXPECT_TRUE(auth->finished());
}

TEST_F(NavigatorTest, AValueOfAnotherTypeIsAnError) {
    // The content closes with the string "page-answer", which cannot become a point. The mismatch
    // has to reach the waiter as an exception rather than as an empty answer, which would look
    // like a cancelled route.
    auto page = startAwaiting(navigator().push<QPointF>(answering(QStringLiteral("page")), {}));
    view().click(view().item(QStringLiteral("page")));
    ASSERT_TRUE(page->finished());
    // The waiter keeps the exception it caught, and rethrowing it lets the test check its type.
    EXPECT_THROW(std::rethrow_exception(page->error), std::invalid_argument);
}

TEST_F(NavigatorTest, ClosingTheWindowAnswersEveryWaiterWithNone) {
    auto page = startAwaiting(navigator().push<QString>(answering(QStringLiteral("page")), {}));
    auto dialog = startAwaiting(
        navigator().showDialog<QString>(answering(QStringLiteral("dialog")), BarrierDismiss::notDismissible));
    // Both routes are open, and the upper one ignores the barrier and Escape. Closing the window
    // overrides that, so no coroutine is left suspended.
    view().window().close();
    ASSERT_TRUE(page->finished());
    ASSERT_TRUE(dialog->finished());
    EXPECT_EQ(*page->value, std::nullopt);
    EXPECT_EQ(*dialog->value, std::nullopt);
}

TEST_F(NavigatorTest, TearingTheViewDownAnswersWithNone) {
    auto sheet = startAwaiting(navigator().showBottomSheet<QString>(answering(QStringLiteral("sheet")),
                                                                     SheetHeight::scrollControlled));
    // The view goes while the sheet is still open. The waiter is held by the test and not by the
    // view, so its result can be read afterwards.
    closeView();
    ASSERT_TRUE(sheet->finished());
    EXPECT_EQ(*sheet->value, std::nullopt);
}

// An owner awaiting a route, as a view-model would.
class RouteOwner {
public:
    // The counter belongs to the test and has to outlive the owner, as it is written after the
    // owner is gone.
    explicit RouteOwner(int& resumedWithOwnerGone) : resumedWithOwnerGone_(resumedWithOwnerGone) {}

    // Asks through a route and stores the answer, unless the owner was destroyed while waiting.
    // All that is needed after the wait is taken into locals first, because they live in the
    // coroutine's frame and not in the object.
    QCoro::Task<> askFor(app::ui::Navigator& navigator) {
        const base::LifetimeWatch alive = lifetime_.watch();
        // A copy of the reference: reading the member after the wait would go through a destroyed
        // object.
        int& resumedWithOwnerGone = resumedWithOwnerGone_;
        const std::optional<QString> answer = co_await navigator.push<QString>(answering(QStringLiteral("owned")), {});
        // The check comes directly after the wait, before anything is reached through the object.
        // The count shows that the coroutine resumed and left early.
        if (!alive) {
            ++resumedWithOwnerGone;
            co_return;
        }
        answer_ = answer;
    }

    // Empty until the route has answered, and also if it closed without a value.
    std::optional<QString> answer_;

private:
    int& resumedWithOwnerGone_;
    // Members are destroyed in reverse order, so the guard goes first and a watch reports the
    // owner as gone before its other members are.
    base::LifetimeGuard lifetime_;  // last member
};

TEST_F(NavigatorTest, AnOwnerThatWentAwayIsNotTouchedWhenItsRouteCloses) {
    int resumedWithOwnerGone = 0;
    auto owner = std::make_unique<RouteOwner>(resumedWithOwnerGone);
    auto asking = startAwaiting(owner->askFor(navigator()));
    // Destroys the owner while its coroutine is suspended. The route belongs to the navigator and
    // stays open, so its button can still be clicked.
    owner.reset();
    view().click(view().item(QStringLiteral("owned")));
    EXPECT_TRUE(asking->finished());
    // Exactly one resumption through the early exit. A finished waiter alone would not tell
    // whether the owner had been touched.
    EXPECT_EQ(resumedWithOwnerGone, 1);
}

TEST_F(NavigatorTest, AnOwnerStillThereGetsTheAnswer) {
    int resumedWithOwnerGone = 0;
    // Lives to the end of the test, so the watch still holds when the route closes and the answer
    // is stored. The counter staying at zero confirms the path taken.
    RouteOwner owner(resumedWithOwnerGone);
    auto asking = startAwaiting(owner.askFor(navigator()));
    view().click(view().item(QStringLiteral("owned")));
    EXPECT_TRUE(asking->finished());
    EXPECT_EQ(owner.answer_, std::optional<QString>(QStringLiteral("owned-answer")));
    EXPECT_EQ(resumedWithOwnerGone, 0);
}

// A view opening routes from QML, showing what each answered.
constexpr const char* kOpeningView = R"(
import QtQuick
import QtQuick.Controls.Basic
import Orvane.Ui
Item {
    id: host
    objectName: "host"
    property string answer: "waiting"
    function show(value) { host.answer = value === undefined ? "none" : String(value) }
    component Opener: Button { width: 160; height: 40 }
    Opener {
        objectName: "openDialog"
        text: "删除"
        onClicked: Navigator.showDialog("AppActionDialog", {title: "删除记录", primaryLabel: "删除", danger: true},
                                        false).then(host.show)
    }
    Opener {
        objectName: "openSheet"
        y: 50
        text: "更多"
        onClicked: Navigator.showBottomSheet("AppActionDialog", {title: "更多", primaryLabel: "好"}).then(host.show)
    }
    Opener {
        objectName: "openMissing"
        y: 100
        text: "缺失"
        onClicked: Navigator.push("NoSuchPage", {}, "missing").then(host.show)
    }
    Opener {
        objectName: "toast"
        y: 150
        text: "复制"
        onClicked: Navigator.showCenterToast("已复制")
    }
}
)";

TEST_F(NavigatorTest, QmlViewsOpenRoutesAndWaitForTheirAnswers) {
    view().loadSource(kOpeningView);
    // Reads the property anew at each call, so the same lambda follows it from "waiting" to each
    // later answer.
    const auto answer = [this] { return view().read(QStringLiteral("host"), "answer").toString(); };

    view().click(view().item(QStringLiteral("openDialog")));
    ASSERT_EQ(navigator().routes().size(), 1);
    EXPECT_EQ(navigator().topRoute()->kind(), app::ui::Route::Kind::Dialog);
    EXPECT_EQ(view().read(QStringLiteral("dialogTitle"), "text").toString(), QStringLiteral("删除记录"));
    // The view passed false as the last argument, so the barrier does not close this dialog and
    // the text is still "waiting".
    clickBarrier();
    EXPECT_EQ(answer(), QStringLiteral("waiting"));
    // Closes the route from C++ instead of through a button in the dialog. The string has to
    // travel through the promise to the view's show function.
    navigator().topRoute()->close(QStringLiteral("deleted"));
    // Promise callbacks do not run inside close() itself, so events are processed before the
    // answer is read.
    view().processEvents();
    EXPECT_EQ(answer(), QStringLiteral("deleted"));

    view().click(view().item(QStringLiteral("openSheet")));
    EXPECT_EQ(navigator().topRoute()->kind(), app::ui::Route::Kind::BottomSheet);
    // The sheet was opened without that argument and does close on the barrier. The promise then
    // resolves with undefined, which show turns into "none".
    clickBarrier();
    EXPECT_EQ(answer(), QStringLiteral("none"));
    EXPECT_TRUE(navigator().routes().isEmpty());

    view().click(view().item(QStringLiteral("toast")));
    EXPECT_EQ(view().read(QStringLiteral("toastMessage"), "text").toString(), QStringLiteral("已复制"));
}

TEST_F(NavigatorTest, AQmlRouteOfAnUnknownTypeIsAViewFaultAndAnswersNone) {
    view().loadSource(kOpeningView);
    view().click(view().item(QStringLiteral("openMissing")));
    // The promise is resolved even though nothing was opened, so a view waiting for its answer is
    // not left hanging.
    EXPECT_EQ(view().read(QStringLiteral("host"), "answer").toString(), QStringLiteral("none"));
    EXPECT_TRUE(navigator().routes().isEmpty());
    // One warning and no route: the fault is reported once, and nothing half opened stays on the
    // stack.
    ASSERT_EQ(view().qmlWarnings().size(), 1);
    EXPECT_THAT(view().qmlWarnings().first().toStdString(), ::testing::HasSubstr("cannot open NoSuchPage"));
    // The warning was expected and has been checked, so it is removed before the test ends.
    view().clearQmlWarnings();
}

}  // namespace
}  // namespace orvane::testing
