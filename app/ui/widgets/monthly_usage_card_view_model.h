// The account usage card's four figures for the current month.
#pragma once

#include "app/services/usage/monthly_usage_snapshot.h"
#include "app/ui/state/monthly_usage_format.h"
#include "base/clock.h"
#include "base/qt/local_calendar.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace orvane::app::ui {

// Every snapshot set is first moved to the month of the clock's now in the
// calendar's zone (MonthlyUsageSnapshot::forDate), so last month's figures
// show as an empty month.
//
// Thread use: the GUI thread. The clock must outlive the view-model.
class MonthlyUsageCardViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its clock by the page that shows the card")
    // Maps: icon, label, parts (maps: value, unit, missing), accessibleName, caption.
    Q_PROPERTY(QVariantList metrics READ metricRows NOTIFY metricsChanged)

public:
    struct Metric {
        QString icon;
        QString label;
        std::vector<UsageValuePart> parts;  // a missing value's unit is already dropped
        QString caption;                    // not drawn; the assistive hint

        // The label, "，", and each part as "—" or value, space, unit (trimmed),
        // joined by single spaces.
        QString accessibleName() const;
        bool operator==(const Metric&) const = default;
    };

    MonthlyUsageCardViewModel(const base::Clock& clock, base::LocalCalendar calendar, QObject* parent = nullptr);

    void setSnapshot(const MonthlyUsageSnapshot& snapshot);
    // The snapshot as shown: moved to the current month.
    const MonthlyUsageSnapshot& shownSnapshot() const { return shown_; }
    // Characters, saved time, speed, total time, in drawing order.
    const std::vector<Metric>& metrics() const { return metrics_; }
    QVariantList metricRows() const;

signals:
    void metricsChanged();

private:
    const base::Clock& clock_;
    base::LocalCalendar calendar_;
    MonthlyUsageSnapshot shown_;
    std::vector<Metric> metrics_;
};

// The card's metrics for a snapshot already moved to the month shown.
std::vector<MonthlyUsageCardViewModel::Metric> monthlyUsageCardMetrics(const MonthlyUsageSnapshot& snapshot);

}  // namespace orvane::app::ui
