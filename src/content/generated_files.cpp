#include "content/generated_files.h"

#include "util/folders.h"
#include "util/text.h"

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

QString FileUrlForPath(const QString& path)
{
    return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded(QUrl::FullyEncoded));
}

} // namespace wn
