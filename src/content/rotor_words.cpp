#include "content/rotor_words.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace wn {

namespace {

const QRegularExpression& TagPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("%(LEFT|RIGHT|CLOCKWISE|COUNTERCLOCKWISE|UP|DOWN|MORE|LESS)%"));
    return pattern;
}

// The word a tag stands for when the main rotor turns clockwise seen from above.
QString MirroredWord(const QString& word)
{
    static const QHash<QString, QString> pairs{
        {QStringLiteral("LEFT"), QStringLiteral("RIGHT")},
        {QStringLiteral("RIGHT"), QStringLiteral("LEFT")},
        {QStringLiteral("CLOCKWISE"), QStringLiteral("COUNTERCLOCKWISE")},
        {QStringLiteral("COUNTERCLOCKWISE"), QStringLiteral("CLOCKWISE")},
        {QStringLiteral("UP"), QStringLiteral("DOWN")},
        {QStringLiteral("DOWN"), QStringLiteral("UP")},
        {QStringLiteral("MORE"), QStringLiteral("LESS")},
        {QStringLiteral("LESS"), QStringLiteral("MORE")}};
    return pairs.value(word, word);
}

// Tags after which text starts on a block or line of its own.
bool StartsBlock(const QString& tag)
{
    static const QStringList blocks{
        QStringLiteral("p"),  QStringLiteral("br"), QStringLiteral("li"),     QStringLiteral("ul"),
        QStringLiteral("ol"), QStringLiteral("dl"), QStringLiteral("dt"),     QStringLiteral("dd"),
        QStringLiteral("div"), QStringLiteral("td"), QStringLiteral("th"),    QStringLiteral("tr"),
        QStringLiteral("table"), QStringLiteral("center"), QStringLiteral("blockquote"), QStringLiteral("h1"),
        QStringLiteral("h2"), QStringLiteral("h3"), QStringLiteral("h4"),     QStringLiteral("h5"),
        QStringLiteral("h6"), QStringLiteral("hr"), QStringLiteral("pre"),    QStringLiteral("body"),
        QStringLiteral("caption")};
    static const QRegularExpression name(QStringLiteral("^</?\\s*([A-Za-z][A-Za-z0-9]*)"));
    const QRegularExpressionMatch m = name.match(tag);
    return m.hasMatch() && blocks.contains(m.captured(1).toLower());
}

// Whether a word at position `at` opens a sentence: looking back over blanks, "&nbsp;" and
// inline tags (bold, links, ...), the text starts, a block starts, a sentence ended, or a
// multiple-choice entry ("$$$$$" and its letter) begins.
bool OpensSentence(const QString& text, qsizetype at)
{
    qsizetype i = at;
    bool blank = false;
    int lineEnds = 0;
    while (i > 0) {
        const QChar c = text.at(i - 1);
        if (c.isSpace()) {
            // An empty line before the word: a paragraph of plain text starts.
            if (c == QLatin1Char('\n') && ++lineEnds == 2)
                return true;
            blank = true;
            --i;
        } else if (i >= 6 && text.mid(i - 6, 6).compare(QLatin1String("&nbsp;"), Qt::CaseInsensitive) == 0) {
            blank = true;
            i -= 6;
        } else if (c == QLatin1Char('>')) {
            const qsizetype open = text.lastIndexOf(QLatin1Char('<'), i - 1);
            if (open < 0)
                return false;
            if (StartsBlock(text.mid(open, i - open)))
                return true;
            i = open;
        } else if (i >= 6 && text.mid(i - 6, 5) == QLatin1String("$$$$$")) {
            return true;
        } else {
            return blank && (c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('?'));
        }
    }
    return true;
}

} // namespace

bool HasRotorWords(const QString& text)
{
    return text.contains(TagPattern());
}

QString ReplaceRotorWords(const QString& text, int rotorDirection)
{
    if (!text.contains(QLatin1Char('%')))
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype last = 0;
    for (auto it = TagPattern().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        result += QStringView(text).mid(last, m.capturedStart() - last);
        const QString tag = m.captured(1);
        QString word = (rotorDirection == 1 ? MirroredWord(tag) : tag).toLower();
        if (OpensSentence(text, m.capturedStart()))
            word[0] = word.at(0).toUpper();
        result += word;
        last = m.capturedEnd();
    }
    result += QStringView(text).mid(last);
    return result;
}

} // namespace wn
