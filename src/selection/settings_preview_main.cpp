// A stand-alone viewer of the settings screen on one group file, for looking at the screen
// while working on it: wingnote-settings-preview <group.dat> [code] [screenshot.png]
#include "selection/quiz_settings_window.h"
#include "shell/app_style.h"
#include "store/app_context.h"
#include "store/database_ops.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    wn::UseApplicationStyleSheet();
    if (argc < 2)
        return 2;
    wn::AppContext context; // the preview's own run
    wn::TestGroupTable& catalog = context.groups.catalog;
    wn::TestGroupEntry& row = catalog.rows.front();
    {
        // The group's own pictures are found by its GroupID.
        wn::DatabasePtr db = wn::OpenProtected(QString::fromLocal8Bit(argv[1]));
        row.GroupID = QStringLiteral("1");
        if (db) {
            wn::Statement id(*db, QStringLiteral("SELECT GroupID FROM Groups"));
            if (id.next())
                row.GroupID = id.text(0);
        }
    }
    row.GroupName = QStringLiteral("Preview");
    row.Installed = QStringLiteral("1");
    row.DatabasePath = QString::fromLocal8Bit(argv[1]);
    catalog.CurrentGroupCode = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("PRV");
    wn::QuizSettingsWindow screen(context);
    if (argc > 3) {
        // Whatever is on top after the load (the screen, or a message it shows) is saved.
        const QString out = QString::fromLocal8Bit(argv[3]);
        QTimer::singleShot(1500, &screen, [&app, &screen, out] {
            QWidget* top = QApplication::activeModalWidget();
            (top ? top : static_cast<QWidget*>(&screen))->grab().save(out);
            app.exit(0);
            if (top)
                top->close();
        });
    }
    screen.Load();
    if (argc <= 3) {
        QObject::connect(&screen, &wn::QuizSettingsWindow::unloaded, &app, &QApplication::quit);
    }
    return app.exec();
}
