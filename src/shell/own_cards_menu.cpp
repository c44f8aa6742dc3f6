/*
 * Builds the main menu's two text links to the user's own cards, and carries a card import from
 * choosing the file to a refreshed catalog. AddOwnCardsLinks makes and wires the buttons, and
 * PlaceOwnCardsLinks lays them out afterwards. The import link runs StartCardImport, which chains
 * a file dialog into an ImportDialog. Only a successful import rereads the catalog and asks the
 * main menu to refresh. The card list and the refresh go through screenHooks, so an unwired hook
 * does nothing.
 */
#include "shell/own_cards_menu.h"

#include "shell/import_dialog.h"
#include "shell/screen_hooks.h"
#include "shell/shell_log.h"
#include "store/app_context.h"

#include <QFileDialog>
#include <QPushButton>
#include <QStandardPaths>

namespace wn {

std::array<QPushButton*, 2> AddOwnCardsLinks(AppContext& context, QWidget* menu)
{
    // Both links share this setup; the "link" property lets the style sheet pick these buttons out
    // as text links.
    const auto link = [menu](const QString& name, const QString& caption, const QString& tip) {
        auto* button = new QPushButton(caption, menu);
        button->setObjectName(name);
        button->setToolTip(tip);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setProperty("link", true);
        return button;
    };
    QPushButton* import =
        link(QStringLiteral("importCardsLink"), QStringLiteral("Import cards…"),
             QStringLiteral("Make cards of your own from a CSV, TSV, flashcard export or KVTML file"));
    QPushButton* browse = link(QStringLiteral("cardListLink"), QStringLiteral("Cards…"),
                               QStringLiteral("List, search and edit the cards of the current aircraft"));
    // The context is captured by reference, so the AppContext must outlive the menu and its
    // buttons.
    QObject::connect(import, &QPushButton::clicked, menu, [&context, menu] { StartCardImport(context, menu); });
    QObject::connect(browse, &QPushButton::clicked, menu, [menu] {
        // The hook is checked first because calling an empty std::function throws.
        if (screenHooks().openCardBrowser)
            screenHooks().openCardBrowser(menu);
    });
    return {import, browse};
}

void PlaceOwnCardsLinks(const std::array<QPushButton*, 2>& links, QPoint at)
{
    for (QPushButton* link : links) {
        link->adjustSize();
        link->move(at);
        // Each link starts 12 pixels after the previous one's right edge; for example, a 70-pixel
        // link at x 10 puts the next one at x 92.
        at.rx() += link->width() + 12;
    }
}

void StartCardImport(AppContext& context, QWidget* owner)
{
    auto* chooser = new QFileDialog(owner, QStringLiteral("Import cards"),
                                    QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                    QStringLiteral("Card files (*.csv *.tsv *.txt *.kvtml);;All files (*)"));
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setFileMode(QFileDialog::ExistingFile);
    QObject::connect(chooser, &QFileDialog::fileSelected, owner, [&context, owner](const QString& path) {
        auto* dialog = new ImportDialog(context.folders.dataFolder, owner);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(dialog, &ImportDialog::importFinished, owner, [&context](bool ok, const QString&) {
            if (!ok)
                return;
            RereadCatalogKeepingCurrent(context);
            if (screenHooks().refreshMainMenu)
                screenHooks().refreshMainMenu();
        });
        dialog->openFile(path);
        dialog->open();
    });
    chooser->open();
}

void RereadCatalogKeepingCurrent(AppContext& context)
{
    GroupFiles& groups = context.groups;
    const QString current = groups.current().GroupID;
    groups.readCatalog(context.folders.dataFolder, false, true);
    TestGroupTable& catalog = groups.catalog;
    int index = -1;
    // The old current group's row may have moved in the reread catalog. It is kept only while
    // still installed; otherwise the catalog chooses a current group itself.
    catalog.FindGroupName(current, &index);
    if (index >= 0 && catalog.rows[std::size_t(index)].Installed == QLatin1String("1"))
        catalog.CurrentGroupIndex = index;
    else
        catalog.ChooseCurrentGroup(QString());
    if (const Status selected = groups.selectCurrentGroup(catalog.CurrentGroupIndex); !selected)
        qCWarning(lcShell, "the current group cannot be selected again: %s", qUtf8Printable(selected.message()));
}

} // namespace wn
