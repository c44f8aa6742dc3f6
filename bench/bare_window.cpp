// The yardstick of the start-up benchmark: a bare Qt window that quits once shown.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(640, 470);
    window.show();
    QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}
