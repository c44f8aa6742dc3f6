/*
 * String helpers for stored values and page text. They join items, replace text without case,
 * remove or extract marked stretches and strip tags. They also read numbers and yes/no values
 * leniently. Each function returns a new string and leaves its input alone, except
 * AppendWithSeparator, which extends its argument.
 */
#include "util/text.h"

#include <QUrl>

#include <cmath>
#include <limits>

namespace wn {

void AppendWithSeparator(QString& text, const QString& item, const QString& separator)
{
    if (text.isEmpty())
        text = item;
    else
        text += separator + item;
}

QString ReplaceNoCase(const QString& text, const QString& find, const QString& replacement)
{
    // An empty find would match at every position, so the text is returned unchanged.
    if (find.isEmpty())
        return text;
    QString result = text;
    return result.replace(find, replacement, Qt::CaseInsensitive);
}

QString RemoveBetweenMarks(const QString& text, const QString& startMark, const QString& endMark)
{
    if (startMark.isEmpty() || endMark.isEmpty())
        return text;
    QString result;
    qsizetype pos = 0;
    while (true) {
        const qsizetype start = text.indexOf(startMark, pos);
        if (start < 0) {
            result += text.mid(pos);
            break;
        }
        // The end mark is searched only after the whole start mark. Example: "a<b>c" with "<" and
        // ">" keeps "a", resumes at "c" and gives "ac".
        const qsizetype end = text.indexOf(endMark, start + startMark.size());
        if (end < 0) {
            result += text.mid(pos);
            break;
        }
        result += text.mid(pos, start - pos);
        pos = end + endMark.size();
    }
    return result;
}

QStringList ExtractDistinctBetween(const QString& text, const QString& startMark, const QString& endMark,
                                   bool caseSensitive)
{
    // The empty element 0 makes found texts start at index 1. Even the early return for empty
    // marks yields this one-element list.
    QStringList result{QString()};
    if (startMark.isEmpty() || endMark.isEmpty())
        return result;
    // Without case, the search runs on upper-cased copies, so the texts found come back
    // upper-cased.
    const QString hay = caseSensitive ? text : text.toUpper();
    const QString open = caseSensitive ? startMark : startMark.toUpper();
    const QString close = caseSensitive ? endMark : endMark.toUpper();
    qsizetype pos = 0;
    while (true) {
        const qsizetype start = hay.indexOf(open, pos);
        if (start < 0)
            break;
        const qsizetype from = start + open.size();
        const qsizetype end = hay.indexOf(close, from);
        if (end < 0)
            break;
        const QString found = hay.mid(from, end - from);
        // Empty stretches are skipped, and so are repeats, compared without case.
        if (!found.isEmpty() && !result.contains(found, Qt::CaseInsensitive))
            result << found;
        pos = end + close.size();
    }
    return result;
}

QString StripHtmlTags(const QString& text)
{
    QString result;
    result.reserve(text.size());
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('<'), pos);
        if (open < 0) {
            result += text.mid(pos);
            break;
        }
        // Example: "a<b>c" gives "ac". A ">" with no "<" before it is kept as text.
        const qsizetype close = text.indexOf(QLatin1Char('>'), open + 1);
        result += text.mid(pos, open - pos);
        if (close < 0)
            break; // an unclosed tag runs to the end of the text
        pos = close + 1;
    }
    // The form with the semicolon goes first, so the shorter form cannot leave a stray ";".
    result.replace(QStringLiteral("&nbsp;"), QString());
    result.replace(QStringLiteral("&nbsp"), QString());
    return result;
}

QString AlphaNumOnly(const QString& text)
{
    QString result;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Only ASCII letters and digits pass; accented letters and other scripts' digits are
        // dropped.
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
            result += c;
    }
    return result;
}

QString CapitalizeFirstLetter(const QString& text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1);
}

bool IsTrueText(const QString& text)
{
    static const QStringList yes{QStringLiteral("y"), QStringLiteral("yes"), QStringLiteral("ja"),
                                 QStringLiteral("1"), QStringLiteral("true"), QStringLiteral("t")};
    // Compared lower-cased, so "YES" and "True" count. Any other text, the empty one included, is
    // false.
    return yes.contains(text.toLower());
}

QString QuoteIfSpaced(const QString& text)
{
    if (text.contains(QLatin1Char(' ')))
        return QLatin1Char('"') + text + QLatin1Char('"');
    return text;
}

QString GetKeyValue(const QString& text, const QString& key, const QString& pairSeparator,
                    const QString& itemSeparator)
{
    // The first item whose trimmed key matches without case wins. An item with two pair separators
    // yields only the part between them.
    const auto items = text.split(itemSeparator);
    for (const QString& item : items) {
        const auto parts = item.split(pairSeparator);
        if (parts.size() < 2)
            continue;
        if (parts.at(0).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return parts.at(1).trimmed();
    }
    return {};
}

bool IsInList(const QStringList& list, const QString& value)
{
    return list.contains(value, Qt::CaseInsensitive);
}

QString PercentEncoded(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

double LeadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        ++i;
    const qsizetype digitsStart = i;
    // isDigit alone also accepts digits of other scripts; the ASCII check keeps them out of the
    // number.
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128)
        ++i;
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128)
            ++i;
    }
    // No digits at all, or only a sign and a point such as "-.", give 0. ".5" is still read as
    // 0.5.
    if (i == digitsStart || (i == digitsStart + 1 && t[digitsStart] == QLatin1Char('.')))
        return 0.0;
    bool ok = false;
    const double value = t.left(i).toDouble(&ok);
    // A value too large to be finite gives 0 instead of infinity.
    return ok && std::isfinite(value) ? value : 0.0;
}

int LeadingInt(const QString& text)
{
    const double value = std::round(LeadingNumber(text));
    // After rounding, values outside int give 0 rather than wrapping. 2.5 rounds to 3 and -2.5 to
    // -3.
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return 0;
    return static_cast<int>(value);
}

QString CountText(qint64 count, const QString& singular, const QString& plural)
{
    return QString::number(count) + QLatin1Char(' ') + (count == 1 ? singular : plural);
}

} // namespace wn
