#include "content/generated_files.h"

#include "util/folders.h"
#include "util/text.h"

#include <QFileInfo>
#include <QUrl>

namespace wn {

namespace {

QString tempFile(const QString& suffix)
{
    return BuildPath(folders().tempFolder, ProductFilePrefix() + suffix);
}

} // namespace

QString ProductFilePrefix()
{
    return AlphaNumOnly(QStringLiteral("Wingnote"));
}

QString BackgroundImageFileName()
{
    return tempFile(QStringLiteral("-QUIZBG.bmp"));
}

QString ProductLogoFileName()
{
    return tempFile(QStringLiteral("-logo.bmp"));
}

QString MakerLogoFileName()
{
    return tempFile(QStringLiteral("-Ospranelogo.bmp"));
}

QString BalloonImageFileName()
{
    return tempFile(QStringLiteral("-VemoBalloon.bmp"));
}

QString PageScheme()
{
    return QStringLiteral("wingnote");
}

QString PageHost()
{
    return QStringLiteral("pages");
}

QString PageUrlForPath(const QString& path)
{
    const QFileInfo file(path);
    if (!folders().tempFolder.isEmpty() &&
        file.absolutePath() == QFileInfo(folders().tempFolder).absoluteFilePath()) {
        QUrl url;
        url.setScheme(PageScheme());
        url.setHost(PageHost());
        url.setPath(QLatin1Char('/') + file.fileName());
        return QString::fromLatin1(url.toEncoded(QUrl::FullyEncoded));
    }
    return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded(QUrl::FullyEncoded));
}

} // namespace wn
