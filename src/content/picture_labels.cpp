#include "content/picture_labels.h"

#include "content/content_log.h"
#include "content/images.h"

#include <QLabel>
#include <QPixmap>

#include <cmath>

namespace wn {

bool PutImage(const GroupFiles& groups, const QString& description, QLabel* target, bool hideWhenMissing)
{
    if (!target)
        return false;
    QByteArray bytes;
    QString fileName;
    switch (ReadUserInterfaceImage(groups, description, &bytes, &fileName)) {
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

void PlaceMainMenuImages(const GroupFiles& groups, QLabel* yearImage, QLabel* topLeft, double pixelsPerTwip)
{
    if (yearImage) {
        const YearImagePosition position = MainMenuYearPosition(groups);
        yearImage->move(int(std::lround(position.left * pixelsPerTwip)), int(std::lround(position.top * pixelsPerTwip)));
        PutImage(groups, QStringLiteral("MAINMENUYEAR"), yearImage, false);
    }
    if (topLeft)
        PutImage(groups, QStringLiteral("mainmenu"), topLeft, false);
}

} // namespace wn
