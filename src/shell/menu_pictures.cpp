/*
 * Turns SVG resources into images and pixmaps: plain renders, colour-tinted icons, scaled
 * pictures, gradient fills and menu-item plates. All SVG drawing goes through drawSvg, which has
 * QImageReader render the SVG at the requested size. DrawSvg wraps a file or a byte array for it,
 * and TintedIcon and MenuItemPicture build on DrawSvg. Each Cached* function builds a text key
 * from the inputs that change its output and hands CachedPicture a drawing function. With no
 * PictureCache that function is simply called; otherwise it goes to the cache, which stores fully
 * opaque results without an alpha channel.
 */
#include "shell/menu_pictures.h"

#include "content/picture_cache.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QBuffer>
#include <QImageReader>

namespace wn {

namespace {

QImage drawSvg(QIODevice* device, const QSize& size)
{
    // The scaled size makes the reader render the SVG at that size instead of drawing it and
    // stretching the result.
    QImageReader reader(device, "svg");
    reader.setScaledSize(size);
    QImage image = reader.read();
    // A failed read stays a null image so that callers can test isNull; the rest are converted to
    // premultiplied ARGB.
    return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

QImage DrawSvg(const QString& path, const QSize& size)
{
    QFile file(path);
    // A file that cannot be opened gives the same null image as a failed render.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return drawSvg(&file, size);
}

QImage DrawSvg(const QByteArray& svg, const QSize& size)
{
    QBuffer buffer;
    buffer.setData(svg);
    buffer.open(QIODevice::ReadOnly);
    return drawSvg(&buffer, size);
}

QSize SvgSize(const QString& path)
{
    QImageReader reader(path, "svg");
    // An unreadable SVG gives a null size, which SvgPicture treats as empty and answers with a
    // transparent picture.
    return reader.canRead() ? reader.size() : QSize();
}

QPixmap TintedIcon(const QString& resource, const QColor& color, int size)
{
    QFile file(resource);
    // An unreadable resource leaves the text empty, the render fails, and the transparent square
    // below is returned.
    QByteArray svg = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // Each "currentColor" becomes the colour's #rrggbb name, with alpha dropped; for example,
    // QColor(0x0b, 0x3d, 0x91) becomes "#0b3d91".
    svg.replace("currentColor", color.name().toLatin1());
    const QImage drawn = DrawSvg(svg, QSize(size, size));
    if (!drawn.isNull())
        return QPixmap::fromImage(drawn);
    QPixmap empty(size, size);
    empty.fill(Qt::transparent);
    return empty;
}

QPixmap MenuItemPicture(const QString& iconResource, const QString& caption, bool over, const QSize& size)
{
    // At rest the plate is white at alpha 38 of 255 with white ink; under the mouse it is opaque
    // white with blue ink.
    const QColor plate = over ? QColor(0xff, 0xff, 0xff) : QColor(0xff, 0xff, 0xff, 38);
    const QColor ink = over ? QColor(0x0b, 0x3d, 0x91) : QColor(0xff, 0xff, 0xff);
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset keeps the antialiased edge of the rounded plate inside the pixmap.
    path.addRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 10, 10);
    painter.fillPath(path, plate);
    if (over) {
        // the orange accent marks the item under the mouse
        painter.fillRect(QRectF(0, 10, 5, size.height() - 20), QColor(0xff, 0x80, 0x00));
    }
    // The icon is 24 px shorter than the plate and centred vertically. For example, a 300x64 plate
    // gets a 40 px icon at (18, 12) and a caption box from x 72 that is 220 px wide.
    const int iconSize = size.height() - 24;
    painter.drawPixmap(18, (size.height() - iconSize) / 2, TintedIcon(iconResource, ink, iconSize));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRect(18 + iconSize + 14, 0, size.width() - iconSize - 40, size.height()),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, caption);
    return pixmap;
}

namespace {

// Opaque pictures are kept without an alpha channel: a window that shows one then copies it as
// it is, instead of looking at every pixel for transparency first.
QImage withoutUnusedAlpha(QImage image)
{
    // Only the two 32-bit ARGB formats are scanned, and the first pixel that is not fully opaque
    // ends the scan.
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_ARGB32)
        return image;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return image;
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

QPixmap CachedPicture(PictureCache* pictures, const QString& key, const std::function<QPixmap()>& draw)
{
    // With a cache, the drawing is passed as a function, so the cache decides whether it runs.
    if (!pictures) return draw();
    return QPixmap::fromImage(pictures->picture(key, [&draw] { return withoutUnusedAlpha(draw().toImage()); }));
}

QPixmap ResourcePicture(PictureCache* pictures, const QString& resource)
{
    // The resource path itself serves as the key.
    return CachedPicture(pictures, resource, [&resource] { return QPixmap(resource); });
}

QPixmap SvgPicture(const QString& resource, const QSize& size, Qt::AspectRatioMode aspect, qreal ratio)
{
    // The pixmap holds size × ratio device pixels tagged with the ratio, so it lays out at size
    // logical pixels. The transparent fill is what is returned when the SVG cannot be read.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    const QSize own = SvgSize(resource);
    if (own.isEmpty())
        return pixmap;
    // Drawn at the SVG's own size and then scaled as a picture: text drawn at a fractional
    // scale comes out slightly differently depending on which glyphs the process drew
    // before, and a kept picture must look the same on every start.
    const QImage natural = DrawSvg(resource, own * ratio);
    if (natural.isNull())
        return pixmap;
    // With a kept aspect ratio, one side can come out shorter than the pixmap and is centred in
    // logical pixels. For example, a 100x100 SVG in a 200x100 box at ratio 1 is drawn 100x100 at x
    // 50.
    QImage scaled = natural.scaled(size * ratio, aspect, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    QPainter painter(&pixmap);
    painter.drawImage(
        QPointF((size.width() - scaled.width() / ratio) / 2, (size.height() - scaled.height() / ratio) / 2), scaled);
    return pixmap;
}

QPixmap CachedSvgPicture(PictureCache* pictures, const QString& resource, const QSize& size,
                         Qt::AspectRatioMode aspect)
{
    const qreal ratio = qApp->devicePixelRatio();
    // The key holds the ratio and aspect mode as well as the size, so a change in any of them
    // draws and keeps a separate picture.
    const QString key = QStringLiteral("svg %1 %2x%3@%4 %5")
                            .arg(resource)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(ratio)
                            .arg(int(aspect));
    return CachedPicture(pictures, key, [&] { return SvgPicture(resource, size, aspect, ratio); });
}

QPixmap CachedGradient(PictureCache* pictures, const QSize& size, const QColor& top, const QColor& bottom)
{
    const qreal ratio = qApp->devicePixelRatio();
    // HexArgb names keep the colours' alpha in the key, so fills that differ only in transparency
    // are kept apart.
    const QString key = QStringLiteral("gradient %1x%2 %3 %4@%5")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(top.name(QColor::HexArgb), bottom.name(QColor::HexArgb))
                            .arg(ratio);
    return CachedPicture(pictures, key, [&] {
        QPixmap pixmap(size * ratio);
        pixmap.setDevicePixelRatio(ratio);
        // The gradient spans the logical height, because painting on a pixmap with a ratio uses
        // logical coordinates.
        QLinearGradient gradient(0, 0, 0, size.height());
        gradient.setColorAt(0, top);
        gradient.setColorAt(1, bottom);
        QPainter painter(&pixmap);
        painter.fillRect(QRect(QPoint(0, 0), size), gradient);
        return pixmap;
    });
}

QIcon CachedSvgIcon(PictureCache* pictures, const QString& resource, const QSize& size)
{
    QPixmap pixmap = CachedSvgPicture(pictures, resource, size);
    // With the ratio set to 1, the icon sees the pixmap at its full device-pixel size.
    pixmap.setDevicePixelRatio(1);
    return QIcon(pixmap);
}

QPixmap CachedMenuItemPicture(PictureCache* pictures, const QString& iconResource, const QString& caption,
                              bool over, const QSize& size)
{
    // The key has no pixel ratio, matching MenuItemPicture, which draws at the given size without
    // one.
    const QString key = QStringLiteral("menu item %1 %2 %3 %4x%5")
                            .arg(iconResource, caption)
                            .arg(int(over))
                            .arg(size.width())
                            .arg(size.height());
    return CachedPicture(pictures, key, [&] { return MenuItemPicture(iconResource, caption, over, size); });
}

} // namespace wn
