#pragma once

#include <QToolButton>

class QIcon;
class QSize;
class QString;

namespace wn {

// A button that shows a picture: the menu items, the tool bar pictures and the small help and
// link pictures of the screens. Its accessible name doubles as its tool tip, so a screen reader
// and a hovering mouse learn the same thing. Enter activates it like Space, as users expect of
// anything that looks like a button.
class PictureButton : public QToolButton
{
    Q_OBJECT

public:
    PictureButton(QWidget* parent, const QString& name, const QString& accessibleName);

    // A picture from the resources, or a prepared icon (its Active and Disabled faces show on
    // hover and when disabled).
    PictureButton* setPicture(const QString& resource, const QSize& size);
    PictureButton* setPicture(const QIcon& icon, const QSize& size);
    // A caption beside the picture.
    PictureButton* setCaption(const QString& text);
    // Only the picture shows: no frame, background or padding (the application style sheet
    // draws it so; a screen may add a focus mark for it).
    PictureButton* setFlat();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace wn
