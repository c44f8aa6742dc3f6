/*
 * Sets up PictureButton, a tool button whose accessible name doubles as its tool tip. Each setter
 * returns the button, so calls can be chained. Enter or Return clicks it.
 */
#include "shell/picture_button.h"

#include <QIcon>
#include <QKeyEvent>

namespace wn {

PictureButton::PictureButton(QWidget* parent, const QString& name, const QString& accessibleName)
    : QToolButton(parent)
{
    setObjectName(name);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setToolTip(accessibleName);
    setAccessibleName(accessibleName);
}

PictureButton* PictureButton::setPicture(const QString& resource, const QSize& size)
{
    return setPicture(QIcon(resource), size);
}

PictureButton* PictureButton::setPicture(const QIcon& icon, const QSize& size)
{
    setIcon(icon);
    setIconSize(size);
    return this;
}

PictureButton* PictureButton::setCaption(const QString& text)
{
    setText(text);
    // Without this style, a tool button shows only its icon and the caption would stay hidden.
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return this;
}

PictureButton* PictureButton::setFlat()
{
    // Set before the first polish, so the style sheet's rule applies from the start.
    setProperty("picture", QStringLiteral("flat"));
    return this;
}

void PictureButton::keyPressEvent(QKeyEvent* event)
{
    // Auto-repeat is ignored so that holding the key clicks only once; any other key goes to
    // QToolButton's own handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        event->accept();
        click();
        return;
    }
    QToolButton::keyPressEvent(event);
}

} // namespace wn
