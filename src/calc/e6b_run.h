#pragma once
// Calculate on one E6B panel without the window: the texts of its input boxes and the state
// of its unit choices in, the texts of its result boxes out. The screen only copies texts.
#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>

namespace wn {

struct E6BRunResult
{
    QStringList results; // one text per result box, in member order
    QString hint;        // why a result may not be what the user expects; "" when all is well
};

// units: checked state of unit choices 0 to 3 (members the panel lacks are ignored).
// locale: for results shown with decimals.
E6BRunResult RunE6BCalculation(int n, const QStringList& inputs, const std::array<bool, 4>& units,
                               const QLocale& locale = QLocale());

// Result formats: a whole number, and fixed one or two decimals without group separators.
QString FormatWhole(double value);
QString FormatDecimals(double value, int decimals, const QLocale& locale);

} // namespace wn
