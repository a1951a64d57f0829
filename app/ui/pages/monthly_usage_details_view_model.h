// The statistics details page: the month's heading, four explained figures
// and the count of voice inputs.
#pragma once

#include "app/services/usage/monthly_usage_snapshot.h"
#include "app/ui/navigator.h"
#include "app/usage_quota_status.h"
#include "base/clock.h"
#include "base/qt/local_calendar.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace orvane::app::ui {

// Computed once, when made: the page shows the snapshot it was opened with,
// moved to the month of the clock's now (MonthlyUsageSnapshot::forDate).
// Counts are grouped by `locale` (see usageGroupingLocale).
//
// Thread use: the GUI thread.
class MonthlyUsageDetailsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened with monthlyUsageDetailsPage")
    Q_PROPERTY(QString monthTitle READ monthTitle CONSTANT)
    Q_PROPERTY(QString rangeLine READ rangeLine CONSTANT)
    // Maps: icon, label, value, missing, description.
    Q_PROPERTY(QVariantList details READ detailRows CONSTANT)
    Q_PROPERTY(QString recordCountText READ recordCountText CONSTANT)
    Q_PROPERTY(bool recordCountMissing READ recordCountMissing CONSTANT)

public:
    struct Detail {
        QString icon;
        QString label;
        QString value;  // "—" when missing, then without a unit
        QString description;

        bool isMissing() const;
        bool operator==(const Detail&) const = default;
    };

    MonthlyUsageDetailsViewModel(const MonthlyUsageSnapshot& snapshot, SignInState signIn, const base::Clock& clock,
                                 const base::LocalCalendar& calendar, const QLocale& locale = QLocale(),
                                 QObject* parent = nullptr);

    // "2025年3月"
    QString monthTitle() const { return monthTitle_; }
    // "1日至5日 · 本机 · 当前账号", "本地模式" when signed out.
    QString rangeLine() const { return rangeLine_; }
    // Characters, saved time, speed, total time.
    const std::vector<Detail>& details() const { return details_; }
    QVariantList detailRows() const;
    // "12 次"; "—" when the snapshot was never loaded.
    QString recordCountText() const { return recordCountText_; }
    bool recordCountMissing() const;

private:
    QString monthTitle_;
    QString rangeLine_;
    std::vector<Detail> details_;
    QString recordCountText_;
};

// The page's route content, owning `viewModel`; push it on the navigator.
RouteContent monthlyUsageDetailsPage(std::unique_ptr<MonthlyUsageDetailsViewModel> viewModel);

}  // namespace orvane::app::ui
