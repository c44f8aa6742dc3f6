/*
 * Moves a window so its frame, decorations included, sits centred in the available area of its
 * parent's screen, or of the primary screen when it has no parent.
 */
#include "calc/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace wn {

void CenterOnScreen(QWidget* window)
{
    QScreen* screen = window->parentWidget() ? window->parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = window->frameGeometry().size();
    window->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

} // namespace wn
