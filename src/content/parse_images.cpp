#include "content/parse_images.h"

#include "content/generated_files.h"
#include "content/images.h"
#include "util/text.h"

#include <QHash>

namespace wn {

namespace {

const QString kImageOpener = QStringLiteral("{{IMAGE");
const QString kClose = QStringLiteral("}}");
const QString kLinkOpener = QStringLiteral("$$$<a class='definitionlink'");
const QString kLinkMark = QStringLiteral("$$$");

QString pictureTag(const QString& path, const QString& tempFolder)
{
    // Absolute paths go in as encoded page addresses: a blank, "#" or quote in a name must not
    // cut the address short. The search's stand-in name stays as it is.
    QString source = path;
    if (path.startsWith(QLatin1Char('/')))
        source = PageUrlForPath(path, tempFolder);
    return QStringLiteral("<img align=absmiddle src=\"") + source.toHtmlEscaped() + QStringLiteral("\">");
}

} // namespace

std::vector<ImagePlaceholder> FindImagePlaceholders(const QString& text)
{
    std::vector<ImagePlaceholder> found;
    // Searched without case on the text itself rather than on an upper-cased copy: upper-casing
    // can change the length ("ß" becomes "SS") and shift every position after it.
    qsizetype start = text.indexOf(kImageOpener, 0, Qt::CaseInsensitive);
    while (start >= 0) {
        const qsizetype close = text.indexOf(kClose, start + kImageOpener.size());
        const qsizetype next = text.indexOf(kImageOpener, start + 1, Qt::CaseInsensitive);
        if (close >= 0 && (next < 0 || close < next)) {
            const qsizetype idStart = start + kImageOpener.size();
            const QString id = text.mid(idStart, close - idStart);
            if (IsImageIdText(id))
                found.push_back({text.mid(start, close + kClose.size() - start), id});
        }
        start = next;
    }
    return found;
}

QString ReduceDefinitionLinks(const QString& text)
{
    QString result = text;
    // Each pass replaces at least the link it found with something shorter, so the loop ends;
    // only an opener without a closing mark would stall it.
    for (;;) {
        const qsizetype opener = result.indexOf(kLinkOpener);
        if (opener < 0)
            break;
        const qsizetype innerStart = opener + kLinkOpener.size();
        const qsizetype close = result.indexOf(kLinkMark, innerStart);
        if (close < 0)
            break;
        const QString inner = result.mid(innerStart, close - innerStart);
        result.replace(kLinkOpener + inner + kLinkMark, kLinkMark + StripHtmlTags(QLatin1Char('<') + inner) + kLinkMark);
    }
    return result;
}

QString ParseImages(const QString& text, Database* db, const QString& tempFolder)
{
    QString result = text;
    // {{IMAGE12}} and {{image12}} are two placeholders for one picture: it is written once.
    QHash<QString, QString> pathById;
    for (const ImagePlaceholder& placeholder : FindImagePlaceholders(text)) {
        QString path = QStringLiteral("ignore.jpg");
        if (db) {
            auto known = pathById.constFind(placeholder.id);
            if (known == pathById.constEnd())
                known = pathById.insert(placeholder.id, SaveImage(*db, placeholder.id, tempFolder));
            path = *known;
        }
        result.replace(placeholder.text, pictureTag(path, tempFolder));
    }
    return ReduceDefinitionLinks(result);
}

} // namespace wn
