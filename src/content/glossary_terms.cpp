/*
 * Replaces glossary terms marked with "$$$" in card text by dotted-underlined spans whose tool tip
 * is the term's definition. The definition is looked up in the group database when one is given.
 */
#include "content/glossary_terms.h"

#include "store/database.h"
#include "util/text.h"

#include <QRegularExpression>

namespace wn {

namespace {

QString definitionOf(const QString& term, Database* db)
{
    if (!db)
        return {};
    // The term is matched without case, and one definition row is taken.
    Statement lookup(*db, QStringLiteral("SELECT Definitions.Definition FROM QuestionsTerms "
                                         "INNER JOIN Definitions ON Definitions.TermID = QuestionsTerms.TermID "
                                         "WHERE QuestionsTerms.Term = ? COLLATE NOCASE LIMIT 1"));
    lookup.bind(1, term);
    // Tags are stripped and whitespace collapsed so the tool tip is plain text; an unknown term
    // gives "".
    return lookup.next() ? StripHtmlTags(lookup.text(0)).simplified() : QString();
}

} // namespace

QString PresentGlossaryTerms(const QString& text, Database* db)
{
    // Exactly three marks on each side: the five-mark entries of multiple-choice texts are
    // left alone.
    static const QRegularExpression marked(QStringLiteral("(?<!\\$)\\$\\$\\$([^$<>]{1,120})\\$\\$\\$(?!\\$)"));
    // Text without the mark skips the regex and is returned unchanged.
    if (!text.contains(QLatin1String("$$$")))
        return text;
    QString result;
    qsizetype last = 0;
    for (auto it = marked.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const QString term = m.captured(1);
        const QString definition = definitionOf(term, db);
        // The text between matches is copied unchanged, e.g. "a $$$lift$$$ b" keeps "a " before
        // the span.
        result += text.mid(last, m.capturedStart() - last);
        result += QStringLiteral("<span class=\"glossaryterm\" style=\"border-bottom:1px dotted #1d5fb4;cursor:help\"");
        // Without a connection or a definition the span has no title, but the marks are still
        // removed.
        if (!definition.isEmpty())
            result += QStringLiteral(" title=\"") + definition.toHtmlEscaped() + QLatin1Char('"');
        result += QLatin1Char('>') + term + QStringLiteral("</span>");
        last = m.capturedEnd();
    }
    return result + text.mid(last);
}

} // namespace wn
