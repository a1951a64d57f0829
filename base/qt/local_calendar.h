// Calendar questions about an Instant in one time zone: its local date,
// calendar-day differences and month keys ("2026-03").
//
// Thread use: a LocalCalendar is an immutable value; any thread may use it.
#pragma once

#include "base/instant.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace orvane::base {

class LocalCalendar {
public:
    explicit LocalCalendar(QTimeZone zone);

    // The zone the system is set to (honours TZ), read once at construction.
    static LocalCalendar system();

    const QTimeZone& zone() const { return zone_; }

    // The local calendar date at `instant`.
    QDate dateOf(Instant instant) const;

    // `instant` as a date and time in this zone (millisecond precision).
    QDateTime dateTimeOf(Instant instant) const;

    // The instant a valid QDateTime names, whatever its zone; microseconds
    // beyond its milliseconds are zero.
    static Instant instantOf(const QDateTime& dateTime);

    // How many local midnights lie between `from` and `to`: 0 on the same
    // local day, 1 from 23:59 to 00:01 next day, negative when `to` is earlier.
    // Days of 23 or 25 hours (DST changes) still count as one day.
    qint64 calendarDaysBetween(Instant from, Instant to) const;

    // "2026-03": the local year and month at `instant`.
    QString monthKey(Instant instant) const;

    // "2026-03-01": the local date at `instant`.
    QString dayKey(Instant instant) const;

    // The first instant of `date` in this zone (local midnight, or the first
    // existing local time when a DST change skips midnight).
    Instant startOfDay(QDate date) const;

private:
    QTimeZone zone_;
};

}  // namespace orvane::base
