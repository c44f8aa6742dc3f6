// A stand-alone viewer of the screens for the user's own cards, for looking at them while
// working on them:
//   wingnote-owncards-preview import <data-folder> <file>   the import dialog with its preview
//   wingnote-owncards-preview editor <group.dat> [card]       the card editor
//   wingnote-owncards-preview list <group.dat> [search]       the card list
#include "selection/card_browser.h"
#include "shell/app_style.h"
#include "shell/card_editor.h"
#include "shell/import_dialog.h"
#include "store/database_ops.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    wn::UseApplicationStyleSheet();
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return 2;
    if (args[0] == QLatin1String("import") && args.size() == 3) {
        wn::ImportDialog dialog(args[1]);
        dialog.openFile(args[2]);
        dialog.show();
        return app.exec();
    }
    wn::DatabasePtr db = wn::OpenProtected(args[1]);
    if (!db)
        return 1;
    if (args[0] == QLatin1String("editor")) {
        wn::CardEditor editor(*db, args.value(2).toLongLong());
        editor.show();
        return app.exec();
    }
    if (args[0] == QLatin1String("list")) {
        const qint64 id = wn::GroupIdOfFile(*db);
        wn::CardBrowser browser(std::move(db), id, QStringLiteral("Preview"));
        browser.setSearch(args.value(2));
        browser.show();
        return app.exec();
    }
    return 2;
}
