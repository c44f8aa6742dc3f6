/*
 * Helpers used while packing cards: LinesToHtml and EncodeMultipleChoice turn source text into its
 * stored form, while ReferenceProblem, FirstInvalidUtf8 and LooksLikePicture check inputs. The
 * functions are independent of one another; the only state is their function-local static regular
 * expressions, which are built once and then reused.
 */
#include "wingnote-pack/card_text.h"

#include <QRegularExpression>

namespace wn::pack {

// Each line is trimmed. Consecutive non-blank lines form one paragraph joined by "\n", and
// paragraphs are joined by "\n<p>". For example {"a", " b ", "", "", "c"} gives "a\nb\n<p>c".
// Because flush skips an empty run, repeated, leading or trailing blank lines add no empty
// paragraph.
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
    // This picks up the last paragraph when the lines do not end with a blank line.
    flush();
    return paragraphs.join(QStringLiteral("\n<p>"));
}

// The result is the marker, then each part led by "$$$$$" and one tag character: '?' for the stem,
// 'A', 'B', ... for the choices in order, '!' for the correct letter, and 'X' for the explanation,
// which is added only when non-empty. For example, stem "Q", choices {"x", "y"} and correct 'B'
// give "<!--MULTIPLECHOICE-->$$$$$?Q$$$$$Ax$$$$$By$$$$$!B".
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

// Cheap checks on the whole value run first, then every ';'-separated part must begin with a known
// document and its number. Only the first problem found is returned; an empty QString means no
// problem.
QString ReferenceProblem(const QString& reference)
{
    if (reference.trimmed().isEmpty())
        return QStringLiteral("@ref names no document");
    // The limit applies to the whole untrimmed value, blanks and every reference included.
    if (reference.size() > 200)
        return QStringLiteral("@ref is longer than 200 characters");
    if (reference.contains(QLatin1Char('<')) || reference.contains(QLatin1Char('>')))
        return QStringLiteral("@ref holds HTML; it is plain text");
    // Each document's own numbering right after its name, so that a bare "14 CFR" or a
    // misspelt name does not pass for a source; free text may follow (a chapter, an area).
    static const QRegularExpression known(QStringLiteral(
        "^(?:14 CFR (?:§ ?)?(?:Part \\d+(?: Appendix [A-Z])?|\\d+\\.\\d+)"
        "|49 CFR (?:§ ?)?\\d+(?:\\.\\d+)?"
        "|SFAR \\d+"
        "|AIM \\d+-\\d+(?:-\\d+)?"
        "|AC \\d+-\\d+"
        "|FAA-H-8083-\\d+"
        "|FAA-S-ACS-\\d+"
        "|FAA-S-8081-\\d+"
        "|SERA\\.\\d+"
        "|FCL\\.\\d+"
        "|MED\\.[AB]\\.\\d+"
        "|NCO\\.[A-Z]+(?:\\.[A-Z]+)*\\.\\d+"
        "|ML\\.A\\.\\d+"
        "|Part-[A-Z0-9]+"
        "|Regulation \\(EU\\) (?:No )?\\d+/\\d+"
        "|FAA-G-ACS-\\d+"
        "|(?:AMC|GM)\\d+ [A-Z]+[.-]\\S*"
        "|ICAO Annex \\d+"
        "|POH\\b|AFM\\b)"
        "(?:$|[\\s(.,:;A-Za-z0-9-])"));
    // Splitting is on ';' alone and each part is trimmed, so "a; b" and "a;b" behave alike. A
    // trailing ';' or ";;" produces an empty part and is reported.
    const QStringList parts = reference.split(QLatin1Char(';'));
    for (const QString& raw : parts) {
        const QString part = raw.trimmed();
        if (part.isEmpty())
            return QStringLiteral("@ref has an empty reference between \";\"");
        if (!known.match(part).hasMatch())
            return QStringLiteral("reference \"%1\" does not start with a known document and its number "
                                  "(14 CFR 91.205, AIM 3-2-3, SERA.5001, FAA-H-8083-25C ch. 4, POH, ...)")
                .arg(part);
    }
    return {};
}

// The lead byte sets how many continuation bytes follow and the smallest code point that length
// may encode. Overlong forms, values above 0x10FFFF and UTF-16 surrogates are rejected. For
// example C0 80 decodes to 0, below 0x80, so the offset of C0 is returned. A stray continuation
// byte (80 to BF) or a byte F8 or above as lead fails at once.
qsizetype FirstInvalidUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        int extra = 0;
        char32_t min = 0, value = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, min = 0x80, value = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, min = 0x800, value = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000, value = c & 0x07;
        } else {
            return i;
        }
        // A sequence cut off by the end of the data fails here. For "E2 82" alone, i is 0 and
        // extra is 2, and 2 >= 2 gives 0. The reported offset is always the sequence's lead byte,
        // even when a later byte is the bad one.
        if (i + extra >= n)
            return i;
        for (int k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return i;
            value = (value << 6) | (p[i + k] & 0x3F);
        }
        if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return i;
        i += extra + 1;
    }
    return -1;
}

bool LooksLikePicture(const QByteArray& bytes)
{
    // A "BM" start counts only when there are more than 26 bytes.
    if (bytes.startsWith("\x89PNG\r\n\x1a\n") || bytes.startsWith("\xFF\xD8\xFF") || bytes.startsWith("GIF87a") ||
        bytes.startsWith("GIF89a") || (bytes.startsWith("BM") && bytes.size() > 26))
        return true;
    // SVG: XML text whose first element is <svg>.
    QByteArray head = bytes.left(4096);
    // Only the first 4096 bytes are examined, with a UTF-8 byte-order mark removed so the pattern
    // can anchor at the start.
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    // Before "<svg", which must be followed by a blank or '>', the text may hold blanks, one XML
    // declaration, and any number of comments and DOCTYPEs. The match is case-sensitive.
    static const QRegularExpression svg(QStringLiteral(
        "^\\s*(?:<\\?xml[^>]*\\?>\\s*)?(?:(?:<!--.*?-->|<!DOCTYPE[^>]*>)\\s*)*<svg[\\s>]"),
                                        QRegularExpression::DotMatchesEverythingOption);
    return svg.match(QString::fromUtf8(head)).hasMatch();
}

} // namespace wn::pack
