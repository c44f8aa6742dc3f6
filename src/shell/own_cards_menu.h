#pragma once
#include <QPoint>

class QWidget;

namespace wn {

class TestGroupTable;

// The main menu's way to the user's own cards: "Import cards…" (a file dialog, then the
// import preview) and "Cards…" (the card list of the current aircraft). Placed at `at`.
void AddOwnCardsLinks(QWidget* menu, QPoint at);

// Opens the file dialog and then the import dialog for the chosen file; both non-modal.
void StartCardImport(QWidget* owner);

// After an import made a group: the catalog read again with the same current group.
void RereadCatalogKeepingCurrent(TestGroupTable& catalog, const QString& dataFolder);

} // namespace wn
