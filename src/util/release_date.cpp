/*
 * Reads release dates written as month/day/year, with an optional time and AM/PM, the same way
 * under any locale, and tells real release dates from placeholders.
 */
#include "util/release_date.h"

#include "util/text.h"

#include <QStringList>

namespace wn {

QDateTime ParseReleaseDate(const QString& text)
{
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    bool haveDate = false;
    enum class Half { None, Morning, Afternoon } half = Half::None;

    // Each token is classified by its content, so order does not matter, and a later date or time
    // token overwrites an earlier one.
    const auto parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (part.contains(QLatin1Char('/'))) {
            const auto d = part.split(QLatin1Char('/'));
            month = d.value(0).toInt();
            day = d.value(1).toInt();
            year = d.value(2).toInt();
            haveDate = true;
        } else if (part.contains(QLatin1Char(':'))) {
            const auto t = part.split(QLatin1Char(':'));
            hour = t.value(0).toInt();
            minute = t.value(1).toInt();
            second = t.value(2).toInt();
        }
        const QString upper = part.toUpper();
        if (upper == QLatin1String("PM") || upper == QLatin1String("P"))
            half = Half::Afternoon;
        else if (upper == QLatin1String("AM") || upper == QLatin1String("A"))
            half = Half::Morning;
    }
    if (!haveDate)
        return {};
    // Example: "3/4/21 12:30 AM" gives hour 0, and "1:05 PM" gives hour 13.
    if (half == Half::Morning && hour == 12)
        hour = 0;
    else if (half == Half::Afternoon && hour < 12)
        hour += 12;
    // Year 21 becomes 2021 and 95 becomes 1995. Years from 100 up are kept as written.
    if (year >= 0 && year < 30)
        year += 2000; // two-digit years are read as 20xx, as publishers' release dates mean them
    else if (year >= 30 && year < 100)
        year += 1900;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    // Out-of-range parts such as month 13 or hour 25 make the result invalid; they do not roll
    // over.
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

bool IsReleaseDate(const QDateTime& moment)
{
    return moment.isValid() && moment > QDateTime(QDate(1990, 1, 1), QTime(0, 0));
}

} // namespace wn
