// The yardstick of the start-up benchmark: a bare Qt window that quits once drawn, reporting
// the moment as the program reports its menu (the event loop's turn after the first paint).
#include <QApplication>
#include <QDateTime>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <utility>

namespace {

class BareWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent* event) override
    {
        QWidget::paintEvent(event);
        if (std::exchange(reported_, true))
            return;
        QTimer::singleShot(0, qApp, [] {
            std::fprintf(stderr, "ready %lld\n",
                             static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                                            .count()));
            QCoreApplication::quit();
        });
    }

private:
    bool reported_ = false;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    BareWindow window;
    window.resize(640, 470);
    window.show();
    return app.exec();
}
