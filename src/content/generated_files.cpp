/*
 * Names the temporary files written for display and builds the addresses pages use for them. Every
 * name is the product prefix plus a fixed suffix inside the given folder.
 */
#include "content/generated_files.h"

#include "util/folders.h"
#include "util/text.h"

#include <QFileInfo>
#include <QUrl>

namespace wn {

namespace {

QString tempFile(const QString& tempFolder, const QString& suffix)
{
    // The prefix and suffix form the bare name, e.g. prefix + "-QUIZBG.bmp", joined to the folder.
    return BuildPath(tempFolder, ProductFilePrefix() + suffix);
}

} // namespace

QString ProductFilePrefix()
{
    return AlphaNumOnly(QStringLiteral("Wingnote"));
}

QString BackgroundImageFileName(const QString& tempFolder)
{
    return tempFile(tempFolder, QStringLiteral("-QUIZBG.bmp"));
}

QString ProductLogoFileName(const QString& tempFolder)
{
    return tempFile(tempFolder, QStringLiteral("-logo.bmp"));
}

QString MakerLogoFileName(const QString& tempFolder)
{
    return tempFile(tempFolder, QStringLiteral("-Ospranelogo.bmp"));
}

QString BalloonImageFileName(const QString& tempFolder)
{
    return tempFile(tempFolder, QStringLiteral("-VemoBalloon.bmp"));
}

QString PageScheme()
{
    return QStringLiteral("wingnote");
}

QString PageHost()
{
    return QStringLiteral("pages");
}

QString PageUrlForPath(const QString& path, const QString& tempFolder)
{
    const QFileInfo file(path);
    // Only a file lying directly in the temp folder qualifies: its own folder must equal the temp
    // folder's absolute path, so subfolders do not.
    if (!tempFolder.isEmpty() && file.absolutePath() == QFileInfo(tempFolder).absoluteFilePath()) {
        QUrl url;
        url.setScheme(PageScheme());
        url.setHost(PageHost());
        url.setPath(QLatin1Char('/') + file.fileName());
        return QString::fromLatin1(url.toEncoded(QUrl::FullyEncoded));
    }
    return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded(QUrl::FullyEncoded));
}

} // namespace wn
