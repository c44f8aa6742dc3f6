/*
 * Scans typed text by hand into a C-style number string, then converts it with strtod in the C
 * locale. The scan takes an optional sign, digits with an optional point, and then an exponent,
 * skipping blanks between any of these. Whatever text is left over marks the result partial.
 */
#include "calc/typed_number.h"

#include <QByteArray>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>

namespace wn {

namespace {

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The process runs in the user's locale, where strtod may expect a comma; typed numbers
// always use the point.
double ParseCNumber(const QByteArray& number)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(number.constData(), nullptr, cLocale);
}

} // namespace

TypedNumber ReadTypedNumber(const QString& text)
{
    QByteArray number;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && IsBlank(text[i]))
            ++i;
    };
    auto takeDigits = [&] {
        int count = 0;
        // Blanks are skipped before and after each digit, which is what lets "1 2.5" read as 12.5.
        for (skipBlanks(); i < n && IsDigit(text[i]); skipBlanks()) {
            number.append(char(text[i].unicode()));
            ++i;
            ++count;
        }
        return count;
    };

    skipBlanks();
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        number.append(char(text[i].unicode()));
        ++i;
    }
    int mantissaDigits = takeDigits();
    if (i < n && text[i] == QLatin1Char('.')) {
        number.append('.');
        ++i;
        mantissaDigits += takeDigits();
    }

    TypedNumber result;
    // With no digits at all the value is 0: "abc" is partial, while an empty or blank text is not.
    if (mantissaDigits == 0) {
        skipBlanks();
        result.partial = i < n;
        return result;
    }

    // An exponent counts only when digits follow it; otherwise the letter ends the number.
    if (i < n && QStringLiteral("eEdD").contains(text[i])) {
        const qsizetype mark = i;
        const qsizetype kept = number.size();
        // 'd' and 'D' are written as 'e', the letter strtod understands.
        number.append('e');
        ++i;
        skipBlanks();
        if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
            number.append(char(text[i].unicode()));
            ++i;
        }
        // For example, "3e" and "3e+" have no exponent digits, so the scan backs up to the letter.
        // The number stays "3" and the text counts as partial.
        if (takeDigits() == 0) {
            i = mark;
            number.truncate(kept);
        }
    }
    skipBlanks();
    result.partial = i < n;

    const double value = ParseCNumber(number);
    // For example, "1e300" fits a double but not a float, so value keeps it and tooLarge is set.
    // "1e400" overflows to infinity and gives 0 with tooLarge set.
    result.tooLarge = !std::isfinite(value) || std::fabs(value) > FLT_MAX;
    result.value = std::isfinite(value) ? value : 0.0;
    return result;
}

} // namespace wn
