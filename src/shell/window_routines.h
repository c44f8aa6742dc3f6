#pragma once

#include <QString>

class QWidget;

namespace wn {

// The screens' layout figures are written in twips, 15 to a pixel.
constexpr int TwipsToPixels(int twips)
{
    return twips / 15;
}

void CenterForm(QWidget* window);
// Opens an address or file with the user's default handler.
void OpenInBrowser(const QString& address);
// True when the mouse pointer lies within the window's screen rectangle, edges included.
bool IsCursorOverWindow(const QWidget* window);

} // namespace wn
