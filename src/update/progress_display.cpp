/*
 * Builds the line of text shown under a download's progress bar. It starts with a file count when
 * there is more than one file. A known total then adds a percentage and the received and total
 * amounts in one unit, chosen by the size of the total; an unknown total shows only the amount
 * received.
 */
#include "update/progress_display.h"

#include <algorithm>
#include <cmath>

namespace wn {

namespace {

struct Unit
{
    double divisor;
    const char* name;
};

Unit unitFor(double total)
{
    // The larger unit is chosen once the amount reaches ten of it: 20,971,520 bytes gives Mb,
    // 50,000 bytes gives Kb, and 5,000 bytes stays in bytes.
    if (total / 1048576.0 >= 10)
        return {1048576.0, "Mb"};
    if (total / 1024.0 >= 10)
        return {1024.0, "Kb"};
    return {1.0, "bytes"};
}

QString amount(double bytes, const Unit& unit)
{
    // Plain bytes are shown as a whole number, cut toward zero; the other units get two decimals.
    if (unit.divisor == 1.0)
        return QString::number(qint64(bytes));
    return QString::number(bytes / unit.divisor, 'f', 2);
}

} // namespace

QString ProgressText(double done, double total, int fileNumber, int fileCount)
{
    QString text;
    if (fileCount > 1)
        text = QStringLiteral("File %1 of %2    ").arg(fileNumber).arg(fileCount);
    if (total <= 0) {
        const Unit unit = unitFor(done);
        return text + amount(done, unit) + QLatin1Char(' ') + QLatin1String(unit.name);
    }
    // Halves go to the even neighbour, like the rounding of the first release.
    const double percent = std::nearbyint(done / total * 100.0);
    const Unit unit = unitFor(total);
    text += QString::number(qint64(percent)) + QStringLiteral("%     ");
    text += amount(done, unit) + QStringLiteral(" / ") + amount(total, unit) + QLatin1Char(' ') +
            QLatin1String(unit.name);
    return text;
}

} // namespace wn
