#pragma once
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <functional>

namespace wn {

class PictureCache;

// An SVG (a file or resource path, or its bytes) drawn into a picture of `size` pixels,
// stretched. Through Qt's SVG image plug-in, which is loaded only when a picture is drawn:
// the program itself does not need the SVG library at start. A null image for no SVG.
QImage DrawSvg(const QString& path, const QSize& size);
QImage DrawSvg(const QByteArray& svg, const QSize& size);
// The size an SVG gives itself (width and height, else its view box); empty for no SVG.
QSize SvgSize(const QString& path);

// An icon from the shell's pictures drawn in one colour (the SVGs use "currentColor").
QPixmap TintedIcon(const QString& resource, const QColor& color, int size);

// A menu item's picture: the icon and caption on a rounded plate, in its normal or rollover
// face.
QPixmap MenuItemPicture(const QString& iconResource, const QString& caption, bool over, const QSize& size);

// The picture draw() makes, taken from pictures (under key) when one is given.
QPixmap CachedPicture(PictureCache* pictures, const QString& key, const std::function<QPixmap()>& draw);
// A picture of the shell's resources (an SVG) at its own size, as QPixmap(resource) gives it.
QPixmap ResourcePicture(PictureCache* pictures, const QString& resource);
// An SVG as a picture of size (device-independent pixels) for a screen of ratio device pixels
// per pixel: stretched to size, or its aspect kept and centred.
QPixmap SvgPicture(const QString& resource, const QSize& size, Qt::AspectRatioMode aspect, qreal ratio);
// An SVG of the resources as a picture of size (device-independent pixels) at the screen's
// pixel ratio, through pictures: stretched to size, or its aspect kept and centred. Windows
// show these as they are: scaling a window-sized picture on the first paint costs more than
// drawing the rest of the menu.
QPixmap CachedSvgPicture(PictureCache* pictures, const QString& resource, const QSize& size,
                         Qt::AspectRatioMode aspect = Qt::KeepAspectRatio);
// A top-to-bottom gradient of size (device-independent pixels) as a kept picture.
QPixmap CachedGradient(PictureCache* pictures, const QSize& size, const QColor& top, const QColor& bottom);
// The same picture as an icon of size: QIcon matches its pictures by their pixels, so the
// picture goes in at the screen's pixel ratio and the icon hands it out at the size asked for.
QIcon CachedSvgIcon(PictureCache* pictures, const QString& resource, const QSize& size);
// MenuItemPicture through pictures.
QPixmap CachedMenuItemPicture(PictureCache* pictures, const QString& iconResource, const QString& caption,
                              bool over, const QSize& size);

} // namespace wn
