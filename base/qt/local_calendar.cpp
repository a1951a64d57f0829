// LocalCalendar over QTimeZone.
#include "base/qt/local_calendar.h"

namespace orvane::base {

LocalCalendar::LocalCalendar(QTimeZone zone) : zone_(std::move(zone)) {}

LocalCalendar LocalCalendar::system() { return LocalCalendar(QTimeZone::systemTimeZone()); }

QDate LocalCalendar::dateOf(Instant instant) const { return dateTimeOf(instant).date(); }

QDateTime LocalCalendar::dateTimeOf(Instant instant) const {
    // Millisecond precision is enough for a calendar; the floor keeps instants
    // just before midnight on the earlier day.
    return QDateTime::fromMSecsSinceEpoch(instant.millisecondsSinceEpoch(), zone_);
}

Instant LocalCalendar::instantOf(const QDateTime& dateTime) {
    return Instant::fromMillisecondsSinceEpoch(dateTime.toMSecsSinceEpoch());
}

qint64 LocalCalendar::calendarDaysBetween(Instant from, Instant to) const {
    return dateOf(from).daysTo(dateOf(to));
}

QString LocalCalendar::monthKey(Instant instant) const {
    return dateOf(instant).toString(QStringLiteral("yyyy-MM"));
}

QString LocalCalendar::dayKey(Instant instant) const {
    return dateOf(instant).toString(QStringLiteral("yyyy-MM-dd"));
}

Instant LocalCalendar::startOfDay(QDate date) const {
    return instantOf(date.startOfDay(zone_));
}

}  // namespace orvane::base
