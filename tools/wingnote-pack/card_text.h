#pragma once
#include <QByteArray>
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

// What is wrong with an "@ref" value, or "" when each of its "; "-separated references
// names a known document and a place in it.
QString ReferenceProblem(const QString& reference);

// Byte offset of the first byte that is not part of well-formed UTF-8, or -1.
qsizetype FirstInvalidUtf8(const QByteArray& bytes);

// True when the bytes look like a picture the card page can show (PNG, JPEG, GIF, BMP, SVG).
bool LooksLikePicture(const QByteArray& bytes);

} // namespace wn::pack
