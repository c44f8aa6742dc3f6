#pragma once
#include <QColor>
#include <QPixmap>
#include <QString>

namespace wn {

// An icon from the shell's pictures drawn in one colour (the SVGs use "currentColor").
QPixmap TintedIcon(const QString& resource, const QColor& color, int size);

// A menu item's picture: the icon and caption on a rounded plate, in its normal or rollover
// face.
QPixmap MenuItemPicture(const QString& iconResource, const QString& caption, bool over, const QSize& size);

} // namespace wn
