/*
 * Fills labels with the current group's user-interface pictures, decoding their bytes in memory.
 * When a PictureCache is given, the decoded image is kept there, so later starts skip the
 * decoding. PlaceMainMenuImages converts the year label's twip position into pixels, then has
 * PutImage fill that label and the top-left one.
 */
#include "content/picture_labels.h"

#include "content/content_log.h"
#include "content/images.h"
#include "content/picture_cache.h"

#include <QCryptographicHash>
#include <QLabel>
#include <QPixmap>

#include <cmath>

namespace wn {

bool PutImage(const GroupFiles& groups, const QString& description, QLabel* target, bool hideWhenMissing,
              PictureCache* pictures)
{
    if (!target)
        return false;
    QByteArray bytes;
    QString fileName;
    // Only Missing can hide the label; Unavailable leaves it untouched even with hideWhenMissing.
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
    const auto decode = [&] {
        if (!pictures)
            return LoadPixmapFromBytes(bytes, fileName, &pixmap);
        // The key holds the SHA-256 of the bytes and the file name, so changed bytes under the
        // same name get a new key; the old entry, no longer asked for, is dropped on the next
        // save.
        const QString key = QStringLiteral("group picture ") +
                            QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()) +
                            QLatin1Char(' ') + fileName;
        pixmap = QPixmap::fromImage(pictures->picture(key, [&] {
            QPixmap decoded;
            // A failed decode gives a null image, which the cache returns without keeping it.
            return LoadPixmapFromBytes(bytes, fileName, &decoded) ? decoded.toImage() : QImage();
        }));
        return !pixmap.isNull();
    };
    if (!decode()) {
        qCWarning(lcContent, "PutImage(%s): the picture \"%s\" cannot be read", qUtf8Printable(description),
                  qUtf8Printable(fileName));
        return false;
    }
    target->setPixmap(pixmap);
    return true;
}

void PlaceMainMenuImages(const GroupFiles& groups, QLabel* yearImage, QLabel* topLeft, double pixelsPerTwip,
                         PictureCache* pictures)
{
    if (yearImage) {
        const YearImagePosition position = MainMenuYearPosition(groups);
        // Example: at 1/15 pixel per twip, a left of 1500 twips becomes 100 pixels, rounded to the
        // nearest pixel.
        yearImage->move(int(std::lround(position.left * pixelsPerTwip)), int(std::lround(position.top * pixelsPerTwip)));
        // The result is ignored; hideWhenMissing is false, so a missing picture leaves the label
        // as it was.
        PutImage(groups, QStringLiteral("MAINMENUYEAR"), yearImage, false, pictures);
    }
    if (topLeft)
        PutImage(groups, QStringLiteral("mainmenu"), topLeft, false, pictures);
}

} // namespace wn
