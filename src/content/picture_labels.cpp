#include "content/picture_labels.h"

#include "content/content_log.h"
#include "content/images.h"

#include <QLabel>
#include <QPixmap>

#include <cmath>

namespace wn {

bool PutImage(const QString& description, QLabel* target, bool hideWhenMissing)
{
    if (!target)
        return false;
    QByteArray bytes;
    QString fileName;
    switch (ReadUserInterfaceImage(description, &bytes, &fileName)) {
    case ImageLookup::Unavailable:
        return false;
    case ImageLookup::Missing:
        if (hideWhenMissing)
            target->hide();
        return false;
    case ImageLookup::Found:
        break;
    }
    // Decoded from memory: no file in the user's folder to collide with or to leave behind.
    QPixmap pixmap;
    if (!LoadPixmapFromBytes(bytes, fileName, &pixmap)) {
        qCWarning(lcContent, "PutImage(%s): the picture \"%s\" cannot be read", qUtf8Printable(description),
                  qUtf8Printable(fileName));
        return false;
    }
    target->setPixmap(pixmap);
    return true;
}

void PlaceMainMenuImages(QLabel* yearImage, QLabel* topLeft, double pixelsPerTwip)
{
    if (yearImage) {
        const YearImagePosition position = MainMenuYearPosition();
        yearImage->move(int(std::lround(position.left * pixelsPerTwip)), int(std::lround(position.top * pixelsPerTwip)));
        PutImage(QStringLiteral("MAINMENUYEAR"), yearImage, false);
    }
    if (topLeft)
        PutImage(QStringLiteral("mainmenu"), topLeft, false);
}

} // namespace wn
