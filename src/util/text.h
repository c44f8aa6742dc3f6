#pragma once
#include <QString>
#include <QStringList>

namespace wn {

// text + item, with separator only between items (never before the first one).
void AppendWithSeparator(QString& text, const QString& item, const QString& separator);
QString ReplaceNoCase(const QString& text, const QString& find, const QString& replacement);
// Removes each stretch from startMark to the next endMark (both included). A startMark
// without a later endMark keeps the rest of the text.
QString RemoveBetweenMarks(const QString& text, const QString& startMark, const QString& endMark);
// The distinct texts between the marks, numbered from 1: element 0 is always "".
QStringList ExtractDistinctBetween(const QString& text, const QString& startMark, const QString& endMark,
                                   bool caseSensitive);
QString StripHtmlTags(const QString& text);
QString AlphaNumOnly(const QString& text);
QString CapitalizeFirstLetter(const QString& text);
// "1 card", "0 cards", "2 cards": the count with its noun, singular for exactly one.
QString CountText(qint64 count, const QString& singular, const QString& plural);
bool IsTrueText(const QString& text);
QString QuoteIfSpaced(const QString& text);
QString GetKeyValue(const QString& text, const QString& key, const QString& pairSeparator,
                    const QString& itemSeparator);
bool IsInList(const QStringList& list, const QString& value);

// A value for a URL's query, percent-encoded (blanks, "/", "&", "@" and the like included).
QString PercentEncoded(const QString& value);

// A stored text read as a number: its leading number, anything else 0 ("12abc" is 12,
// " -3.5" is -3.5, "x1" is 0).
double LeadingNumber(const QString& text);
// LeadingNumber rounded to the nearest integer, for values used as an index.
int LeadingInt(const QString& text);

} // namespace wn
