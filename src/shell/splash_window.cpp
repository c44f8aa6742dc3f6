#include "shell/shell_resources.h"
#include "shell/splash_window.h"

#include "shell/menu_pictures.h"
#include "shell/window_routines.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

namespace wn {

namespace {

constexpr qint64 kFrameMs = 16;

} // namespace

SplashWindow::SplashWindow(QWidget* parent, PictureCache* pictures) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    EnsureShellResources();
    setObjectName(QStringLiteral("SplashWindow"));
    setWindowTitle(QStringLiteral("Wingnote"));
    const QPixmap splash = ResourcePicture(pictures, QStringLiteral(":/shell/pictures/splash.svg"));
    setFixedSize(splash.size());
    splashLabel = new QLabel(this);
    splashLabel->setObjectName(QStringLiteral("splashLabel"));
    splashLabel->setPixmap(splash);
    splashLabel->setGeometry(rect());
    splashLabel->setAccessibleName(QStringLiteral("Wingnote is starting"));

    progressStrip = new QFrame(this);
    progressStrip->setObjectName(QStringLiteral("progressStrip"));
    progressStrip->setGeometry(40, 218, width() - 80, 8);
    progressFill = new QFrame(progressStrip);
    progressFill->setObjectName(QStringLiteral("progressFill"));
    progressFill->setGeometry(0, 0, 0, progressStrip->height());
    CenterForm(this);
    SetPercent(2);
}

void SplashWindow::SetPercent(int percent)
{
    percent_ = std::clamp(percent, 0, 100);
    progressFill->setFixedWidth(progressStrip->width() * percent_ / 100);
    // Start-up steps run on this thread between two calls: the bar is painted right away, but
    // not more often than a screen shows frames (a quick start calls this a score of times in
    // a few milliseconds); otherwise it is painted when the thread is free again.
    if (!lastPainted_.isValid() || lastPainted_.elapsed() >= kFrameMs) {
        progressStrip->repaint();
        lastPainted_.start();
    } else {
        progressStrip->update();
    }
}

void SplashWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QTimer::singleShot(1000, this, &SplashWindow::announce);
}

void SplashWindow::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // Once this paint is on screen, not within it.
    QTimer::singleShot(0, this, &SplashWindow::announce);
}

void SplashWindow::announce()
{
    if (announced_)
        return;
    announced_ = true;
    emit shown();
}

} // namespace wn
