#include "shell/shell_resources.h"
#include "shell/splash_window.h"

#include "shell/window_routines.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

namespace wn {

frmStartup::frmStartup(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    EnsureShellResources();
    setObjectName(QStringLiteral("frmStartup"));
    setWindowTitle(QStringLiteral("Wingnote"));
    const QPixmap splash(QStringLiteral(":/shell/pictures/splash.svg"));
    setFixedSize(splash.size());
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(splash);
    Picture1->setGeometry(rect());
    Picture1->setAccessibleName(QStringLiteral("Wingnote is starting"));

    Picture2 = new QFrame(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setGeometry(40, 218, width() - 80, 8);
    Picture2->setStyleSheet(QStringLiteral("background: #ffffff; border-radius: 3px;"));
    Shape1 = new QFrame(Picture2);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setStyleSheet(QStringLiteral("background: #0b2a6f; border-radius: 3px;"));
    Shape1->setGeometry(0, 0, 0, Picture2->height());
    CenterForm(this);
    SetPercent(2);
}

void frmStartup::SetPercent(int percent)
{
    percent_ = std::clamp(percent, 0, 100);
    Shape1->setFixedWidth(Picture2->width() * percent_ / 100);
    // Start-up steps run on this thread between two calls: the bar is painted right away.
    Picture2->repaint();
}

void frmStartup::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QTimer::singleShot(1000, this, &frmStartup::announce);
}

void frmStartup::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // Once this paint is on screen, not within it.
    QTimer::singleShot(0, this, &frmStartup::announce);
}

void frmStartup::announce()
{
    if (announced_)
        return;
    announced_ = true;
    emit shown();
}

} // namespace wn
