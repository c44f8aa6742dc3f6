#include "wingnote-pack/card_text.h"

namespace wn::pack {

QString LinesToHtml(const QStringList& lines)
{
    QStringList paragraphs;
    QStringList current;
    auto flush = [&] {
        if (!current.isEmpty())
            paragraphs << current.join(QLatin1Char('\n'));
        current.clear();
    };
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            flush();
        else
            current << trimmed;
    }
    flush();
    return paragraphs.join(QStringLiteral("\n<p>"));
}

QString EncodeMultipleChoice(const MultipleChoice& card)
{
    const QString entry = QStringLiteral("$$$$$");
    QString text = QStringLiteral("<!--MULTIPLECHOICE-->") + entry + QLatin1Char('?') + card.stem;
    for (int i = 0; i < card.choices.size(); ++i)
        text += entry + QChar(static_cast<char16_t>(u'A' + i)) + card.choices.at(i);
    text += entry + QLatin1Char('!') + card.correct;
    if (!card.explanation.isEmpty())
        text += entry + QLatin1Char('X') + card.explanation;
    return text;
}

} // namespace wn::pack
