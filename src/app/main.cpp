#include "store/database.h"
#include "store/database_ops.h"
#include "util/folders.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Wingnote"));
    wn::folders().programFolder = QCoreApplication::applicationDirPath();

    // Without SQLCipher the group files could not be read, and new files would be written
    // unprotected: stop before touching anything.
    if (wn::CipherVersion().isEmpty()) {
        QMessageBox::critical(nullptr, QStringLiteral("Wingnote"),
                              QStringLiteral("This copy of Wingnote was built without database encryption "
                                             "(SQLCipher) and cannot open test groups."));
        return 1;
    }

    const QDir data(wn::folders().programFolder + QStringLiteral("/WingnoteData"));
    QStringList groups;
    for (const QString& name : data.entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name)) {
        if (wn::CanOpenDatabase(data.filePath(name)))
            groups << name.chopped(4).toHtmlEscaped();
    }

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Wingnote"));
    auto* label = new QLabel(&window);
    label->setAlignment(Qt::AlignCenter);
    label->setText(groups.isEmpty() ? QStringLiteral("No test group is installed.")
                                    : QStringLiteral("<h2>Wingnote</h2>Installed test groups:<br>%1")
                                          .arg(groups.join(QStringLiteral("<br>"))));
    window.setCentralWidget(label);
    window.resize(640, 480);
    window.show();
    return app.exec();
}
