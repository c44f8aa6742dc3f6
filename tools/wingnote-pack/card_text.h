#pragma once
#include <QString>
#include <QStringList>

namespace wn::pack {

// Source lines of a text block to stored HTML: blank lines separate paragraphs.
QString LinesToHtml(const QStringList& lines);

struct MultipleChoice
{
    QString stem;
    QStringList choices; // A, B, ... in order
    QChar correct;
    QString explanation;
};

// The stored form of a multiple-choice card's question text.
QString EncodeMultipleChoice(const MultipleChoice& card);

} // namespace wn::pack
