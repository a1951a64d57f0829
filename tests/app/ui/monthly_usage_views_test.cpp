// The monthly usage card and details page on screen: texts, the dimmed dash,
// accessible names, the fitted value line and the back button.
#include "app/ui/pages/monthly_usage_details_view_model.h"
#include "app/ui/widgets/monthly_usage_card_view_model.h"
#include "tests/support/view/awaited.h"
#include "tests/support/view/view_test.h"

#include <gtest/gtest.h>

#include <memory>

namespace orvane::testing {
namespace {

using app::MonthlyUsageSnapshot;
using app::SignInState;
using app::ui::MonthlyUsageCardViewModel;
using app::ui::MonthlyUsageDetailsViewModel;

// 12345 characters in 2 h 5 min of this month (the harness's clock starts on
// 2026-03-01).
MonthlyUsageSnapshot busyMonth() {
    // The month has to match the harness's clock. With another one the view-models would show an
    // empty month and the expected figures would not appear.
    MonthlyUsageSnapshot snapshot = MonthlyUsageSnapshot::empty("2026-03");
    snapshot.loaded = true;
    snapshot.recordCount = 1234;
    snapshot.totalChars = 12345;
    snapshot.totalDurationMs = 2 * 3600000 + 5 * 60000;
    // The measured values give the speed and the time saved: 12345 characters over 125 minutes is
    // 98.76, shown as 99, and 205 min 45 s of typing less 125 min is 1 h 20 min 45 s.
    snapshot.measuredChars = 12345;
    snapshot.measuredDurationMs = 2 * 3600000 + 5 * 60000;
    return snapshot;
}

// A small page that holds the card with a margin of 16 on each side. The default width follows
// from that, 390 - 32 = 358, but showCard sets it explicitly so a test can make the card narrower
// than its window. The view-model is a required property, so it must be passed when the source is
// loaded.
constexpr const char* kCardHost = R"(
import QtQuick
import Orvane.Ui
Rectangle {
    id: host
    required property MonthlyUsageCardViewModel viewModel
    property real cardWidth: width - 32
    color: Theme.pageBackground
    MonthlyUsageCard {
        objectName: "card"
        x: 16; y: 16
        width: host.cardWidth
        viewModel: host.viewModel
    }
}
)";

// Shows either the card or the details page. The card's view-model belongs to the fixture, the
// page's goes to its route.
class MonthlyUsageViewsTest : public ViewTest {
protected:
    // Builds the view first, since the clock and time zone come from its harness, and sets the
    // snapshot before the QML is loaded, so the card has its figures from the start. A second call
    // in one test needs closeView() first, because it replaces the view-model that the open card
    // is bound to.
    void showCard(const MonthlyUsageSnapshot& snapshot, QSize window = {390, 400}, qreal cardWidth = 358) {
        ViewHarness& harness = view({.windowSize = window});
        card_ = std::make_unique<MonthlyUsageCardViewModel>(harness.clock(), base::LocalCalendar(harness.timeZone()));
        card_->setSnapshot(snapshot);
        // Only the pointer is handed over; card_ remains the owner.
        view().loadSource(kCardHost, {{QStringLiteral("viewModel"), QVariant::fromValue(card_.get())},
                                      {QStringLiteral("cardWidth"), cardWidth}});
    }

    // Pushes the page as a route and returns its waiter, so a test can see both what is on screen
    // and how the route ended.
    std::shared_ptr<Awaited<std::optional<QVariant>>> openPage(const MonthlyUsageSnapshot& snapshot,
                                                               SignInState signIn) {
        // The narrow layout's size, where the page is shown.
        ViewHarness& harness = view({.windowSize = {390, 844}});
        auto model = std::make_unique<MonthlyUsageDetailsViewModel>(
            snapshot, signIn, harness.clock(), base::LocalCalendar(harness.timeZone()),
            QLocale(QLocale::English, QLocale::UnitedStates));
        // The route takes over the view-model, so nothing in the fixture has to keep it alive.
        return startAwaiting(harness.navigator().push<QVariant>(app::ui::monthlyUsageDetailsPage(std::move(model)),
                                                                QStringLiteral("monthlyUsageDetails")));
    }

    // The texts of the visible items with this name, in the order they are found. Hidden items are
    // left out, so a unit that exists but is not shown does not count.
    QStringList texts(const char* objectName) {
        QStringList shown;
        for (QQuickItem* item : view().findItems(QString::fromLatin1(objectName))) {
            if (item->isVisible()) shown.append(item->property("text").toString());
        }
        return shown;
    }

    // Covers the names used by the card and by the page in one go. Names that find no items add no
    // checks, so each test also compares the texts themselves.
    void expectDimmedDashes() {
        const QColor muted = view().theme().mutedText();
        for (const char* name : {"monthlyMetricValue", "metricDetailValue", "recordCountValue"}) {
            for (QQuickItem* value : view().findItems(QString::fromLatin1(name))) {
                const bool dash = value->property("text").toString() == QStringLiteral("—");
                // Checked both ways: a dash must be dimmed and a real value must be fully opaque.
                EXPECT_DOUBLE_EQ(value->opacity(), dash ? 0.55 : 1.0) << name;
                if (dash) {
                    // Compared as 8-bit RGBA, because QColor's own comparison also looks at the
                    // colour model and at finer component values.
                    EXPECT_EQ(value->property("color").value<QColor>().rgba(), muted.rgba()) << name;
                }
            }
        }
    }

    std::unique_ptr<MonthlyUsageCardViewModel> card_;  // outlives the view, closed in TearDown
};

TEST_F(MonthlyUsageViewsTest, TheCardShowsTheMonthsFigures) {
    showCard(busyMonth());
    EXPECT_EQ(view().read(QStringLiteral("sectionHeaderTitle"), "text").toString(), QStringLiteral("账号使用统计"));
    // One entry for each part, not for each metric: the two durations give two values each, so
    // four metrics make six texts. The units below run in the same order.
    EXPECT_EQ(texts("monthlyMetricValue"),
              (QStringList{"12.3K", "1", "20", "99", "2", "5"}));
    EXPECT_EQ(texts("monthlyMetricUnit"),
              (QStringList{"字", "小时", "分钟", "每分钟字数", "小时", "分钟"}));
    EXPECT_EQ(texts("monthlyMetricLabel"), (QStringList{"口述字数", "节省时间", "平均口述速度", "总口述时间"}));
    // The value line is split into separate texts, so the row as a whole has to carry the joined
    // sentence for a screen reader.
    EXPECT_EQ(view().accessibleName(view().item(QStringLiteral("monthlyMetric1"))),
              QStringLiteral("节省时间，1 小时 20 分钟"));
    EXPECT_EQ(view().accessibleDescription(view().item(QStringLiteral("monthlyMetric1"))),
              QStringLiteral("按每分钟60字手打基准减去实际口述时长估算"));
    EXPECT_EQ(view().accessibleName(view().item(QStringLiteral("monthlyMetric2"))),
              QStringLiteral("平均口述速度，99 每分钟字数"));
    // At least 56, as a lower limit: a row may be taller but not flatter.
    EXPECT_GE(view().item(QStringLiteral("monthlyMetric0")).height(), 56);
    expectDimmedDashes();
    view().saveScreenshots("card-normal");
}

TEST_F(MonthlyUsageViewsTest, ANotLoadedCardShowsDimmedDashesWithoutUnits) {
    showCard(MonthlyUsageSnapshot::empty("2026-03"));
    EXPECT_EQ(texts("monthlyMetricValue"), (QStringList{"—", "—", "—", "—"}));
    // No visible unit at all. A unit beside a dash would read as if there were a value.
    EXPECT_TRUE(texts("monthlyMetricUnit").isEmpty());
    EXPECT_EQ(view().accessibleName(view().item(QStringLiteral("monthlyMetric0"))), QStringLiteral("口述字数，—"));
    expectDimmedDashes();
    view().saveScreenshots("card-not-loaded");
}

TEST_F(MonthlyUsageViewsTest, TheValueLineShrinksInANarrowCardAndNeverGrows) {
    // The card is made narrow while the window keeps its size, so the line has to react to the
    // card's width and not to the window's.
    showCard(busyMonth(), {390, 400}, 250);
    const qreal narrow = view().findItems(QStringLiteral("monthlyMetricValueLine")).at(1)->scale();
    // It has to shrink to fit, but the lower limit catches a line scaled down to almost nothing.
    EXPECT_LT(narrow, 1.0);
    EXPECT_GT(narrow, 0.3);
    view().saveScreenshots("card-narrow");
    // Must come before the next showCard, which destroys the view-model this view still uses.
    closeView();

    showCard(busyMonth(), {1120, 400}, 1000);
    // Exactly 1.0: spare width must not enlarge the text.
    for (QQuickItem* line : view().findItems(QStringLiteral("monthlyMetricValueLine"))) EXPECT_EQ(line->scale(), 1.0);
}

TEST_F(MonthlyUsageViewsTest, TheDetailsPageExplainsEachFigureAndClosesWithBack) {
    auto page = openPage(busyMonth(), SignInState::signedIn);
    EXPECT_EQ(view().read(QStringLiteral("detailsTopBarTitle"), "text").toString(), QStringLiteral("语音统计详情"));
    EXPECT_EQ(view().read(QStringLiteral("detailsMonthTitle"), "text").toString(), QStringLiteral("2026年3月"));
    // The harness's clock stands on the first of the month, so the range begins and ends on the
    // same day.
    EXPECT_EQ(view().read(QStringLiteral("detailsRangeLine"), "text").toString(),
              QStringLiteral("1日至1日 · 本机 · 当前账号"));
    EXPECT_EQ(texts("metricDetailLabel"), (QStringList{"口述字数", "节省时间", "平均口述速度", "总口述时间"}));
    // The exact forms: digits grouped in full and seconds written out, where the card shows
    // "12.3K" and stops at minutes.
    EXPECT_EQ(texts("metricDetailValue"),
              (QStringList{"12,345 字", "1 小时 20 分钟 45 秒", "99 字/分钟", "2 小时 5 分钟 0 秒"}));
    EXPECT_EQ(texts("metricDetailDescription").at(2),
              QStringLiteral("用同时记录了字数和时长的语音，计算每分钟平均字数。"));
    // Dividers stand between the four details, so there is one fewer than details.
    EXPECT_EQ(texts("metricDetailDivider").size(), 3);
    EXPECT_EQ(view().read(QStringLiteral("recordCountValue"), "text").toString(), QStringLiteral("1,234 次"));
    expectDimmedDashes();
    view().saveScreenshots("page-normal");

    QQuickItem& back = view().item(QStringLiteral("detailsBackButton"));
    EXPECT_EQ(back.property("tooltip").toString(), QStringLiteral("返回"));
    view().click(back);
    // Asserted first, because the next line dereferences the outer optional, which is filled only
    // once the route has ended.
    ASSERT_TRUE(page->finished());
    // The inner optional is empty: going back closes the page without a value.
    EXPECT_EQ(*page->value, std::nullopt);
    EXPECT_TRUE(view().navigator().routeNames().isEmpty());
}

// Four details and the record count make the five. The page is opened signed out here, so the
// range line ends with the words for local mode.
TEST_F(MonthlyUsageViewsTest, ANotLoadedPageShowsFiveDimmedDashes) {
    auto page = openPage(MonthlyUsageSnapshot::empty("2026-03"), SignInState::signedOut);
    EXPECT_EQ(texts("metricDetailValue"), (QStringList{"—", "—", "—", "—"}));
    EXPECT_EQ(view().read(QStringLiteral("recordCountValue"), "text").toString(), QStringLiteral("—"));
    EXPECT_EQ(view().read(QStringLiteral("detailsRangeLine"), "text").toString(),
              QStringLiteral("1日至1日 · 本机 · 本地模式"));
    expectDimmedDashes();
    view().saveScreenshots("page-not-loaded");
}

}  // namespace
}  // namespace orvane::testing
