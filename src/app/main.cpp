#include "util/folders.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Wingnote"));
    wn::folders().programFolder = QCoreApplication::applicationDirPath();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Wingnote"));
    auto* label = new QLabel(QStringLiteral("Wingnote"), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(640, 480);
    window.show();
    return app.exec();
}
