#include "selection/inner_text.h"

#include "content/parse_images.h"
#include "util/text.h"

#include <algorithm>

namespace wn {

QString GetInnerText(const QString& text)
{
    QString plain = RemoveBetweenMarks(text, QStringLiteral("<"), QStringLiteral(">"));
    // Most card texts have no entity at all; the two case-blind replacements copy the text.
    if (!plain.contains(QLatin1Char('&')))
        return plain;
    plain = ReplaceNoCase(plain, QStringLiteral("&nbsp;"), QStringLiteral(" "));
    return ReplaceNoCase(plain, QStringLiteral("&nbsp"), QStringLiteral(" "));
}

QString SearchableText(const QString& cardText)
{
    // Without "{{" or "$$$" there is no picture placeholder or glossary link to reduce.
    const bool plain = !cardText.contains(QLatin1String("{{")) && !cardText.contains(QLatin1String("$$$"));
    return GetInnerText(plain ? cardText : ParseImages(cardText, nullptr, QString())).toUpper();
}

} // namespace wn

namespace wn {

QByteArray SearchableUtf8(const QString& cardText, bool* ascii)
{
    if (cardText.contains(QLatin1String("{{")) || cardText.contains(QLatin1String("$$$"))) {
        const QByteArray utf8 = SearchableText(cardText).toUtf8();
        *ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        return utf8;
    }
    // The tags are dropped as GetInnerText drops them: from a "<" to the next ">", and a
    // "<" without one keeps the rest.
    QString plain;
    plain.reserve(cardText.size());
    const qsizetype n = cardText.size();
    for (qsizetype i = 0; i < n;) {
        if (cardText.at(i) == QLatin1Char('<')) {
            const qsizetype close = cardText.indexOf(QLatin1Char('>'), i + 1);
            if (close < 0) {
                plain.append(QStringView(cardText).mid(i));
                break;
            }
            i = close + 1;
        } else {
            qsizetype next = cardText.indexOf(QLatin1Char('<'), i);
            if (next < 0)
                next = n;
            plain.append(QStringView(cardText).mid(i, next - i));
            i = next;
        }
    }
    if (plain.contains(QLatin1Char('&'))) {
        plain = ReplaceNoCase(plain, QStringLiteral("&nbsp;"), QStringLiteral(" "));
        plain = ReplaceNoCase(plain, QStringLiteral("&nbsp"), QStringLiteral(" "));
    }
    const auto* chars = reinterpret_cast<const char16_t*>(plain.utf16());
    const qsizetype size = plain.size();
    *ascii = std::all_of(chars, chars + size, [](char16_t c) { return c < 0x80; });
    if (!*ascii)
        return plain.toUpper().toUtf8();
    QByteArray out(size, Qt::Uninitialized);
    for (qsizetype k = 0; k < size; ++k) {
        const char16_t c = chars[k];
        out[k] = char(c >= u'a' && c <= u'z' ? c - 32 : c);
    }
    return out;
}

} // namespace wn

namespace wn {

void AppendSearchableUtf8(const QString& cardText, QByteArray& out, bool* ascii)
{
    const auto* chars = reinterpret_cast<const char16_t*>(cardText.utf16());
    const qsizetype n = cardText.size();
    // A "<" after the last ">" has no closing mark: from there on the text is kept.
    qsizetype lastClose = n - 1;
    while (lastClose >= 0 && chars[lastClose] != u'>')
        --lastClose;
    const qsizetype start = out.size();
    out.resize(start + n);
    char* write = out.data() + start;
    qsizetype w = 0;
    bool simple = true;
    for (qsizetype i = 0; i < n && simple;) {
        const char16_t c = chars[i];
        if (c == u'<' && i < lastClose) {
            while (chars[i] != u'>')
                ++i;
            ++i;
            continue;
        }
        // Entities, placeholders, glossary marks and other scripts take the full path.
        if (c >= 0x80 || c == u'&' || c == u'{' || c == u'$') {
            simple = false;
            break;
        }
        write[w++] = char(c >= u'a' && c <= u'z' ? c - 32 : c);
        ++i;
    }
    if (simple) {
        out.resize(start + w);
        *ascii = true;
        return;
    }
    out.resize(start);
    out += SearchableUtf8(cardText, ascii);
}

} // namespace wn
