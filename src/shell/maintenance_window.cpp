/*
 * Builds a frameless, maximized tool window that shows a stretched background picture, a header
 * picture and a wrapped maintenance message. The constructor only creates the three labels and
 * gives them their pictures, styles and text. Every position and size comes from resizeEvent,
 * which re-lays the labels against the window's current size each time it changes.
 */
#include "shell/maintenance_window.h"
#include "shell/shell_resources.h"

#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>

namespace wn {

MaintenanceWindow::MaintenanceWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool)
{
    // Comes before the pictures below, which are all read from ":/shell/" resource paths.
    EnsureShellResources();
    setObjectName(QStringLiteral("MaintenanceWindow"));
    setWindowTitle(QStringLiteral("Wingnote"));
    // The rule selects by the object name set just above, so the blue fill applies to this window
    // and not to its child labels.
    setStyleSheet(QStringLiteral("#MaintenanceWindow { background: #0b3d91; }"));
    backgroundLabel = new QLabel(this);
    backgroundLabel->setObjectName(QStringLiteral("backgroundLabel"));
    // Scaled contents stretch the splash picture to whatever geometry resizeEvent gives the label.
    backgroundLabel->setScaledContents(true);
    backgroundLabel->setPixmap(QPixmap(QStringLiteral(":/shell/pictures/splash.svg")));
    headerLabel = new QLabel(this);
    headerLabel->setObjectName(QStringLiteral("headerLabel"));
    headerLabel->setPixmap(QPixmap(QStringLiteral(":/shell/pictures/maintenance_header.svg")));
    // The label takes its picture's size here, and resizeEvent uses that width to centre it.
    headerLabel->adjustSize();
    messageLabel = new QLabel(this);
    messageLabel->setObjectName(QStringLiteral("messageLabel"));
    messageLabel->setWordWrap(true);
    messageLabel->setAlignment(Qt::AlignCenter);
    messageLabel->setStyleSheet(
        QStringLiteral("color: #ffffff; font-size: 20pt; background: rgba(11,42,92,150);"
                       "border-radius: 12px; padding: 24px;"));
    QString caption = QStringLiteral("This software is currently performing some important system maintenance.  "
                                     "This may take up to a few minutes.@Thank you for your patience.  "
                                     "Do not turn off your PC while this maintenance is taking place.");
    // The one '@' in the text marks a line break, so the thanks and the warning after it start on
    // a new line.
    caption.replace(QLatin1Char('@'), QLatin1Char('\n'));
    messageLabel->setText(caption);
    setWindowState(Qt::WindowMaximized);
}

QString MaintenanceWindow::message() const
{
    return messageLabel->text();
}

void MaintenanceWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    backgroundLabel->setGeometry(rect());
    headerLabel->move((width() - headerLabel->width()) / 2, 12);
    // 3000 twips narrower than the window, centred both ways
    const int labelWidth = std::max(200, width() - 200);
    messageLabel->setFixedWidth(labelWidth);
    // The width is fixed first so that adjustSize works out the wrapped height for it, and the
    // vertical centring uses that height.
    messageLabel->adjustSize();
    messageLabel->move((width() - labelWidth) / 2, (height() - messageLabel->height()) / 2);
}

} // namespace wn
