#include "shell/maintenance_window.h"
#include "shell/shell_resources.h"

#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>

namespace wn {

frmMaintenance::frmMaintenance(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool)
{
    EnsureShellResources();
    setObjectName(QStringLiteral("frmMaintenance"));
    setWindowTitle(QStringLiteral("Wingnote"));
    setStyleSheet(QStringLiteral("#frmMaintenance { background: #0b3d91; }"));
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setScaledContents(true);
    Image2->setPixmap(QPixmap(QStringLiteral(":/shell/pictures/splash.svg")));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap(QStringLiteral(":/shell/pictures/maintenance_header.svg")));
    Image1->adjustSize();
    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setWordWrap(true);
    lblMessage->setAlignment(Qt::AlignCenter);
    lblMessage->setStyleSheet(QStringLiteral("color: #ffffff; font-size: 20pt; background: rgba(11,42,92,150);"
                                             "border-radius: 12px; padding: 24px;"));
    QString caption = QStringLiteral("This software is currently performing some important system maintenance.  "
                                     "This may take up to a few minutes.@Thank you for your patience.  "
                                     "Do not turn off your PC while this maintenance is taking place.");
    caption.replace(QLatin1Char('@'), QLatin1Char('\n'));
    lblMessage->setText(caption);
    setWindowState(Qt::WindowMaximized);
}

QString frmMaintenance::message() const
{
    return lblMessage->text();
}

void frmMaintenance::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Image2->setGeometry(rect());
    Image1->move((width() - Image1->width()) / 2, 12);
    // 3000 twips narrower than the window, centred both ways
    const int labelWidth = std::max(200, width() - 200);
    lblMessage->setFixedWidth(labelWidth);
    lblMessage->adjustSize();
    lblMessage->move((width() - labelWidth) / 2, (height() - lblMessage->height()) / 2);
}

} // namespace wn
