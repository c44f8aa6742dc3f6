/*
 * Builds what stands in for page placeholders: the logo header table, the suggestion address
 * filled with the user's details, and the balloon picture's address. Each picture is given as an
 * HTML-escaped page URL for its file in tempFolder. DoHTMLReplacements works on a copy;
 * DoNameEmailReplacements changes its argument.
 */
#include "content/replacements.h"
#include "util/text.h"

#include "content/generated_files.h"
#include "content/site.h"
#include "content/user_details.h"


namespace wn {

namespace {

QString imageSource(const QString& path, const QString& tempFolder)
{
    // Escaped so the URL can sit inside a double-quoted SRC attribute.
    return PageUrlForPath(path, tempFolder).toHtmlEscaped();
}

} // namespace

QString HtmlHeaderTable(const QString& tempFolder)
{
    return QStringLiteral("<CENTER><TABLE CELLPADDING=3><TR><TD><IMG SRC=\"") +
           imageSource(ProductLogoFileName(tempFolder), tempFolder) +
           QStringLiteral("\"></TD><TD><IMG SRC=\"") +
           imageSource(MakerLogoFileName(tempFolder), tempFolder) +
           QStringLiteral("\"></TD></TR></TABLE></CENTER>");
}

QString NewCardSuggestionTemplate()
{
    return MakerSiteUrl() + QStringLiteral("quor2/customquestions.asp?chapters={{chapters}}&tid={{tid}}"
                                           "&EMAIL={{EMAIL}}&NAME={{NAME}}&PROGNAME={{PROGNAME}}");
}

QString DoHTMLReplacements(const QString& text, const QString& tempFolder)
{
    QString result = text;
    result.replace(QStringLiteral("{{HTMLHEADER}}"), HtmlHeaderTable(tempFolder));
    // Filled once and then used for both spellings of the placeholder.
    QString suggestion = NewCardSuggestionTemplate();
    DoNameEmailReplacements(suggestion);
    result.replace(QStringLiteral("{{checkridereport}}"), suggestion);
    result.replace(QStringLiteral("{{CHECKRIDEREPORT}}"), suggestion);
    result.replace(QStringLiteral("{{VEMOBALLOONIMAGE}}"),
                   imageSource(BalloonImageFileName(tempFolder), tempFolder));
    return result;
}

QString DoNameEmailReplacements(QString& text)
{
    const UserDetails& user = userDetails();
    // The email is trimmed before encoding; fullName trims the name itself.
    text.replace(QStringLiteral("{{EMAIL}}"), PercentEncoded(user.email.trimmed()));
    text.replace(QStringLiteral("{{PROGNAME}}"), PercentEncoded(QStringLiteral("Wingnote")));
    text.replace(QStringLiteral("{{NAME}}"), PercentEncoded(user.fullName()));
    // The ID placeholders become empty, so the address keeps the parameter names with no values,
    // as in "chapters=&tid=&EMAIL=".
    text.replace(QStringLiteral("{{tid}}"), QString());
    text.replace(QStringLiteral("{{qid}}"), QString());
    text.replace(QStringLiteral("{{chapters}}"), QString());
    text.replace(QStringLiteral("{{aid}}"), QString());
    return text;
}

} // namespace wn
