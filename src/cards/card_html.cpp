/*
 * Converts card text between plain text and stored card HTML, tells whether an import field reads
 * as HTML, strips markup that runs code or reaches outside the card, and pulls media references
 * out of imported fields. CardHtmlAsPlain accepts only HTML that PlainToCardHtml gives back
 * exactly, and checks this by converting its own result again. SanitizeCardHtml runs its
 * regular-expression passes in a fixed order, each working on the output of the one before.
 */
#include "cards/card_html.h"

#include <QRegularExpression>

namespace wn {

namespace {

// The tag name must end at a word boundary, so "<b>" and "</b>" match but "<bold>" does not.
const QRegularExpression& knownTag()
{
    static const QRegularExpression re(
        QStringLiteral(
            "<\\s*/?\\s*(b|i|u|s|br|p|ul|ol|li|div|span|em|strong|sub|sup|img|table|tr|td|th|font|h[1-6]|"
            "hr|pre|code|a|script|style|iframe|object|embed)\\b[^>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

} // namespace

QString PlainToCardHtml(const QString& plain)
{
    // Escaping comes before line breaks turn into <br>, or the inserted tags would be escaped too;
    // CR LF is replaced first so it gives one <br>, not two.
    QString html = plain.toHtmlEscaped();
    html.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    html.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return html;
}

QString CardHtmlAsPlain(const QString& html)
{
    QString plain;
    plain.reserve(html.size());
    // Each <br> becomes a line break and each of the four escapes its character; any other markup
    // is copied as it stands.
    for (qsizetype i = 0; i < html.size();) {
        const QStringView rest = QStringView(html).mid(i);
        if (rest.startsWith(QLatin1String("<br>"))) {
            plain += QLatin1Char('\n');
            i += 4;
            continue;
        }
        static const std::pair<const char*, QChar> escapes[] = {{"&lt;", QLatin1Char('<')},
                                                                {"&gt;", QLatin1Char('>')},
                                                                {"&amp;", QLatin1Char('&')},
                                                                {"&quot;", QLatin1Char('"')}};
        bool escaped = false;
        for (const auto& [entity, c] : escapes) {
            if (rest.startsWith(QLatin1String(entity))) {
                plain += c;
                i += qsizetype(qstrlen(entity));
                escaped = true;
                break;
            }
        }
        if (escaped)
            continue;
        plain += html[i++];
    }
    // The result counts only if re-escaping gives the input back and import would not take it for
    // HTML: "a &lt;b&gt;" decodes to "a <b>", which round-trips but holds a known tag, so null is
    // returned; "x<br/>y" fails the round trip instead.
    if (PlainToCardHtml(plain) != html || LooksLikeCardHtml(plain))
        return {};
    // Empty HTML leaves plain null; returning "" keeps that success apart from the null failure
    // value.
    return plain.isNull() ? QStringLiteral("") : plain;
}

bool LooksLikeCardHtml(const QString& text)
{
    // Named, decimal (up to seven digits) and hex (up to six) references all count, e.g. "&nbsp;"
    // or "&#233;".
    static const QRegularExpression entity(QStringLiteral("&(#\\d{1,7}|#x[0-9a-fA-F]{1,6}|[a-zA-Z]{2,10});"));
    return knownTag().match(text).hasMatch() || entity.match(text).hasMatch();
}

QString SanitizeCardHtml(const QString& html)
{
    QString out = html;
    const auto ci =
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;
    // Elements whose content is code or another document go with their content...
    static const QRegularExpression withContent(
        QStringLiteral(
            "<\\s*(script|style|iframe|object|embed|frameset|frame|noscript|template|svg|math|form)\\b.*?"
            "(<\\s*/\\s*\\1\\s*>|$)"),
        ci);
    // With the lazy match and the end-of-text alternative, an element that is never closed takes
    // the rest of the text with it.
    out.remove(withContent);
    // ...and any stray opening or closing tag of them, or of elements that load or link.
    static const QRegularExpression stray(
        QStringLiteral(
            "<\\s*/?\\s*(script|style|iframe|object|embed|frameset|frame|noscript|template|svg|math|form|"
            "input|button|textarea|select|link|meta|base|applet)\\b[^>]*>"),
        ci);
    out.remove(stray);
    // Event handlers (onerror=, onload=, ...) in any remaining tag, quoted or not.
    static const QRegularExpression handler(
        QStringLiteral("(<[^>]*?)\\s+on[a-z]+\\s*=\\s*(\"[^\"]*\"|'[^']*'|[^\\s>]+)"), ci);
    QString before;
    do {
        before = out;
        // One pass removes at most one handler per tag, because each match must start after the
        // previous one ends, so passes repeat until nothing changes: "<img onerror=x onload=y>"
        // needs two.
        out.replace(handler, QStringLiteral("\\1"));
    } while (out != before);
    // Links and sources that run code or reach outside the card.
    static const QRegularExpression url(
        QStringLiteral(
            "(<[^>]*?\\s(?:href|src|action|formaction|xlink:href|srcset|background|style)\\s*=\\s*)"
            "(\"[^\"]*\"|'[^']*'|[^\\s>]+)"),
        ci);
    QString result;
    qsizetype last = 0;
    auto it = url.globalMatch(out);
    while (it.hasNext()) {
        const auto m = it.next();
        QString value = m.captured(2);
        QString bare = value;
        if (bare.startsWith(QLatin1Char('"')) || bare.startsWith(QLatin1Char('\'')))
            bare = bare.mid(1, bare.size() - 2);
        const QString squeezed = bare.simplified().remove(QLatin1Char(' ')).toLower();
        const bool isStyle =
            m.captured(1).contains(QRegularExpression(QStringLiteral("style\\s*=\\s*$"), ci));
        // Values are compared without quotes, blanks or case, so " JavaScript:" reads as
        // "javascript:". style values are kept unless they hold url(, expression( or javascript:;
        // other attributes keep only data: pictures, wingnote: addresses and values starting with
        // #, so src="a.jpg" becomes src="".
        const bool safe = isStyle ? !squeezed.contains(QLatin1String("url(")) &&
                                        !squeezed.contains(QLatin1String("expression(")) &&
                                        !squeezed.contains(QLatin1String("javascript:"))
                                  : squeezed.startsWith(QLatin1String("data:image/")) ||
                                        squeezed.startsWith(QLatin1String("wingnote:")) ||
                                        squeezed.startsWith('#');
        result += QStringView(out).mid(last, m.capturedStart() - last);
        result += m.captured(1) + (safe ? value : QStringLiteral("\"\""));
        last = m.capturedEnd();
    }
    result += QStringView(out).mid(last);
    return result;
}

QStringList TakeMediaReferences(QString& html)
{
    QStringList names;
    static const QRegularExpression sound(QStringLiteral("\\[sound:([^\\]]*)\\]"));
    static const QRegularExpression image(
        QStringLiteral("<\\s*img\\b[^>]*?\\ssrc\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))[^>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QRegularExpression* re : {&sound, &image}) {
        QString kept;
        qsizetype last = 0;
        auto it = re->globalMatch(html);
        while (it.hasNext()) {
            const auto m = it.next();
            // Only one of the three alternatives (double-quoted, single-quoted, bare) captures, so
            // joining all three gives the name; "[sound:]" gives an empty one.
            QString name = m.captured(1) + m.captured(2) + m.captured(3);
            // A data: picture is passed over without moving last, so its tag stays in the kept
            // text.
            if (name.startsWith(QLatin1String("data:image/"), Qt::CaseInsensitive))
                continue; // carried inside the card itself
            kept += QStringView(html).mid(last, m.capturedStart() - last);
            last = m.capturedEnd();
            names << name;
        }
        kept += QStringView(html).mid(last);
        html = kept;
    }
    return names;
}

} // namespace wn
