// The yardstick of the start-up benchmark: a bare Qt window that quits once shown.
#include <QApplication>
#include <QDateTime>

#include <cstdio>
#include <QTimer>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(640, 470);
    window.show();
    QTimer::singleShot(0, &app, [&app] {
        std::fprintf(stderr, "ready %lld\n", static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
        app.quit();
    });
    return app.exec();
}
