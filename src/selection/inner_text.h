#pragma once
#include <QString>

namespace wn {

// The plain text of an HTML fragment: tags removed (a "<" without a later ">" keeps the
// rest), "&nbsp;" and "&nbsp" read as blanks. No other entity is decoded.
QString GetInnerText(const QString& text);

// What the search compares a card text with: pictures and glossary links reduced as on the
// page, tags removed, upper-cased.
QString SearchableText(const QString& cardText);
// SearchableText as UTF-8, built in one pass for the common card without pictures or
// glossary links; *ascii tells whether it holds ASCII characters only.
QByteArray SearchableUtf8(const QString& cardText, bool* ascii);
// Appends SearchableUtf8(cardText) to out; *ascii as there. Plain ASCII card texts are
// written straight into out in one pass (the first search prepares every card this way).
void AppendSearchableUtf8(const QString& cardText, QByteArray& out, bool* ascii);

} // namespace wn
