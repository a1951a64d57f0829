// Sheets torn down while their opener's answer is still on its way: the
// window closes under an open role sheet with a save running and under a
// history sheet with a copy running; the late answers touch nothing.
#include "app/controller/views/sheet_views.h"
#include "base/qt/shared_promise.h"
#include "tests/support/view/awaited.h"
#include "tests/support/view/view_harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace orvane::app::testing {
namespace {

// A sheet whose opener's callback, once called, waits for `answer`.
struct Case {
    const char* name;
    // Opens the sheet with a callback that counts its calls in `calls`; the
    // sheet's state: none while open, else whether it closed with a value.
    std::function<std::function<std::optional<bool>()>(controller::SheetViews& sheets,
                                        std::shared_ptr<base::SharedPromise<QVariant>> answer, int& calls)>
        open;
    const char* button;
};

template <typename T>
std::function<std::optional<bool>()> closedState(std::shared_ptr<orvane::testing::Awaited<std::optional<T>>> closed) {
    return [closed] { return closed->finished() ? std::optional(closed->value->has_value()) : std::nullopt; };
}

TEST(SheetLifetimeTest, LateAnswersAfterTheWindowClosedAreIgnored) {
    const Case cases[] = {
        {"role save",
         [](controller::SheetViews& sheets, std::shared_ptr<base::SharedPromise<QVariant>> answer, int& calls) {
             controller::RoleDetailSheetRequest request{.role = ToolAction::roleEmail, .prompt = "提示"};
             request.save = [answer, &calls](std::string) -> QCoro::Task<bool> {
                 ++calls;
                 co_return (co_await answer->wait()).toBool();
             };
             return closedState(orvane::testing::startAwaiting(sheets.present(std::move(request))));
         },
         "roleSave"},
        {"history copy",
         [](controller::SheetViews& sheets, std::shared_ptr<base::SharedPromise<QVariant>> answer, int& calls) {
             controller::HistoryDetailSheetRequest request;
             request.record.rawText = "原话";
             request.copy = [answer, &calls](std::string) -> QCoro::Task<bool> {
                 ++calls;
                 co_return (co_await answer->wait()).toBool();
             };
             return closedState(orvane::testing::startAwaiting(sheets.present(std::move(request))));
         },
         "historyCopy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = std::make_shared<base::SharedPromise<QVariant>>();
        int calls = 0;
        auto view = std::make_unique<orvane::testing::ViewHarness>();
        controller::SheetViews sheets(view->navigator(), view->timeZone());
        const std::function<std::optional<bool>()> closed = c.open(sheets, answer, calls);
        view->processEvents();
        view->click(view->item(QString::fromLatin1(c.button)));
        ASSERT_EQ(calls, 1);

        const QStringList warnings = view->close();
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
        ASSERT_TRUE(closed().has_value());
        EXPECT_FALSE(*closed()) << "a torn-down sheet answers none";
        view.reset();
        answer->setValue(QVariant(true));  // the sheet and its model are gone
    }
}

}  // namespace
}  // namespace orvane::app::testing
