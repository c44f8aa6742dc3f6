/*
 * Names, reads and writes the HTML files of the three static pages in the temp folder.
 * WriteStaticPages writes the built-in pages at start-up. ResolvePage then picks either a
 * downloaded page, prepared afresh, or the built-in file, and PageFileForScheme may swap in a dark
 * copy of the result. ReadTextFile turns every line end into a lone CR and reports whether the
 * bytes were UTF-8, so the prepared and dark files are written back in the encoding they were read
 * in.
 */
#include "pages/page_files.h"

#include "content/generated_files.h"
#include "content/replacements.h"
#include "pages/pages_log.h"
#include "pages/static_pages.h"
#include "util/files.h"
#include "util/folders.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace wn {

namespace {

// An out-of-range value gets an empty suffix, which gives names like '<prefix>.htm'.
QString suffix(StaticPage page)
{
    switch (page) {
    case StaticPage::HowToUse:
        return QStringLiteral("-HowToUse");
    case StaticPage::UpdateHelp:
        return QStringLiteral("-UpdateHelp");
    case StaticPage::Checklist:
        return QStringLiteral("-ChCheck");
    }
    return {};
}

QString inTemp(const QString& tempFolder, const QString& name)
{
    return BuildPath(tempFolder, ProductFilePrefix() + name);
}

bool writeBytes(const QByteArray& bytes, const QString& path)
{
    return WriteFileAtomic(path, bytes);
}

// Every page written this way ends with exactly one CR LF after its text and is UTF-8, as the
// built-in pages' meta line declares.
QByteArray pageBytes(const QString& text)
{
    return (text + QStringLiteral("\r\n")).toUtf8();
}

// The static pages come out the same on most starts: a page already on disk as it would be
// written is left alone, which spares the start three writes and flushes.
bool writeIfChanged(const QByteArray& bytes, const QString& path)
{
    // Sizes are compared before readAll, so a file of another length is rewritten without being
    // read. A file that cannot be opened is written too.
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.size() == bytes.size() && existing.readAll() == bytes)
        return true;
    return writeBytes(bytes, path);
}

} // namespace

QString BuiltInPageFileName(const QString& tempFolder, StaticPage page)
{
    return inTemp(tempFolder, suffix(page) + QStringLiteral(".htm"));
}

QString DownloadedPageFileName(const QString& tempFolder, StaticPage page)
{
    return inTemp(tempFolder, suffix(page) + QStringLiteral("DL.htm"));
}

QString PreparedPageFileName(const QString& tempFolder, StaticPage page)
{
    if (page == StaticPage::Checklist)
        return {};
    return inTemp(tempFolder, suffix(page) + QStringLiteral("DLR.htm"));
}

bool WriteTextFile(const QString& text, const QString& path)
{
    return writeBytes(pageBytes(text), path);
}

QString ReadTextFile(const QString& path, bool* wasUtf8)
{
    QFile file(path);
    // On failure *wasUtf8 keeps the value the caller gave it.
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcPages, "%s cannot be read: %s", qUtf8Printable(path), qUtf8Printable(file.errorString()));
        return {};
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    const bool valid = !utf8.hasError();
    // Latin-1 maps every byte to one character, so this fallback cannot fail.
    if (!valid)
        text = QString::fromLatin1(bytes);
    if (wasUtf8)
        *wasUtf8 = valid;
    QString result;
    result.reserve(text.size());
    // Example: 'a\r\nb\n' splits into 'a\r', 'b' and ''. The CRs are chopped and the empty tail is
    // dropped, giving 'a\rb\r', the same result as 'a\nb'. An empty file gives ''.
    const auto lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (i == lines.size() - 1 && line.isEmpty())
            break; // the text after the last line end is no line
        result += line + QLatin1Char('\r');
    }
    return result;
}

QString ResolvePage(const QString& tempFolder, StaticPage page)
{
    const QString downloaded = DownloadedPageFileName(tempFolder, page);
    const QString prepared = PreparedPageFileName(tempFolder, page);
    // The checklist has no prepared name, so it always gets the built-in file, as does any page
    // with no downloaded copy.
    if (prepared.isEmpty() || !FileExists(downloaded))
        return BuiltInPageFileName(tempFolder, page);
    bool wasUtf8 = true;
    const QString text =
        DoHTMLReplacements(ReadTextFile(downloaded, &wasUtf8), tempFolder) + QStringLiteral("\r\n");
    // Written back in the encoding it came in, so that the page's own charset line stays true.
    writeBytes(wasUtf8 ? text.toUtf8() : text.toLatin1(), prepared);
    // Returned whether or not the write above succeeded.
    return prepared;
}

QString PageFileForScheme(const QString& file, ColorScheme scheme)
{
    if (scheme == ColorScheme::Light)
        return file;
    bool wasUtf8 = true;
    QString text = ReadTextFile(file, &wasUtf8);
    if (text.isEmpty())
        return file;
    const qsizetype headEnd = text.indexOf(QStringLiteral("</head>"), 0, Qt::CaseInsensitive);
    // Without </head> the style goes at the very start. Placed before </head>, it follows the
    // page's own head styles.
    text.insert(headEnd < 0 ? 0 : headEnd, PageSchemeStyle(scheme));
    QString copy = file;
    // Example: 'a.htm' gives 'a-Dark.htm', while 'a.html' gives 'a.html-Dark.htm'. The copy is
    // rewritten on each call.
    if (copy.endsWith(QStringLiteral(".htm"), Qt::CaseInsensitive))
        copy.chop(4);
    copy += QStringLiteral("-Dark.htm");
    if (!writeBytes(wasUtf8 ? text.toUtf8() : text.toLatin1(), copy)) {
        qCWarning(lcPages, "the dark copy of %s cannot be written", qUtf8Printable(file));
        return file;
    }
    return copy;
}

void WriteStaticPages(const QString& tempFolder)
{
    writeIfChanged(pageBytes(DoHTMLReplacements(HowToUsePage(), tempFolder)),
                   BuiltInPageFileName(tempFolder, StaticPage::HowToUse));
    writeIfChanged(pageBytes(DoHTMLReplacements(UpdateHelpPage(), tempFolder)),
                   BuiltInPageFileName(tempFolder, StaticPage::UpdateHelp));
    writeIfChanged(pageBytes(DoHTMLReplacements(ChecklistPage(), tempFolder)),
                   BuiltInPageFileName(tempFolder, StaticPage::Checklist));
}

} // namespace wn
