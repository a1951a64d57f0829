// Sheets torn down while their opener's answer is still on its way: the
// window closes under an open role sheet with a save running and under a
// history sheet with a copy running; the late answers touch nothing.
#include "app/controller/sheet_views.h"
#include "base/qt/shared_promise.h"
#include "tests/support/view/awaited.h"
#include "tests/support/view/view_harness.h"

#include <gtest/gtest.h>

#include <memory>

namespace orvane::app::testing {
namespace {

using controller::ViewKind;
using controller::ViewRequest;

TEST(SheetLifetimeTest, LateAnswersAfterTheWindowClosedAreIgnored) {
    struct Case {
        const char* name;
        ViewKind kind;
        QVariantMap arguments;
        const char* callback;
        const char* button;
    };
    const Case cases[] = {
        {"role save", ViewKind::roleDetailSheet,
         {{QStringLiteral("role"), QStringLiteral("roleEmail")}, {QStringLiteral("prompt"), QStringLiteral("提示")}},
         "save", "roleSave"},
        {"history copy", ViewKind::historyDetailSheet,
         {{QStringLiteral("record"), QVariantMap{{QStringLiteral("raw_text"), QStringLiteral("原话")}}}}, "copy",
         "historyCopy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = std::make_shared<base::SharedPromise<QVariant>>();
        int calls = 0;
        auto view = std::make_unique<orvane::testing::ViewHarness>();
        controller::SheetViews sheets(view->navigator(), view->timeZone());
        ViewRequest request{c.kind, c.arguments, {}};
        request.callbacks[QString::fromLatin1(c.callback)] = [answer, &calls](QVariantList) -> QCoro::Task<QVariant> {
            ++calls;
            co_return co_await answer->wait();
        };
        const auto closed = orvane::testing::startAwaiting(sheets.present(std::move(request)));
        view->processEvents();
        view->click(view->item(QString::fromLatin1(c.button)));
        ASSERT_EQ(calls, 1);

        const QStringList warnings = view->close();
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
        ASSERT_TRUE(closed->finished());
        EXPECT_FALSE(closed->value->has_value()) << "a torn-down sheet answers none";
        view.reset();
        answer->setValue(QVariant(true));  // the sheet and its model are gone
    }
}

}  // namespace
}  // namespace orvane::app::testing
