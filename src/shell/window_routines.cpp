/*
 * Small window helpers: centring a window on its screen's free area, opening an address with the
 * desktop's handler, and testing whether the pointer is over a window's frame.
 */
#include "shell/window_routines.h"

#include <QCursor>
#include <QDesktopServices>
#include <QUrl>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace wn {

void CenterForm(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // A window larger than the free area gets a negative offset and overhangs it on both sides.
    window->move(area.x() + (area.width() - window->width()) / 2, area.y() + (area.height() - window->height()) / 2);
}

void OpenInBrowser(const QString& address)
{
    const QUrl url = QUrl::fromUserInput(address);
    if (url.isValid())
        QDesktopServices::openUrl(url);
}

bool IsCursorOverWindow(const QWidget* window)
{
    QRect frame = window->frameGeometry();
    frame.adjust(0, 0, 1, 1); // edges included
    return frame.contains(QCursor::pos());
}

} // namespace wn
