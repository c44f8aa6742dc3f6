#pragma once
#include <QPoint>

#include <array>

class QPushButton;
class QWidget;

namespace wn {

struct AppContext;

// The main menu's way to the user's own cards: "Import cards…" (a file dialog, then the
// import preview) and "Cards…" (the card list of the current aircraft); their look is the
// application style sheet's text links. They are placed by PlaceOwnCardsLinks.
std::array<QPushButton*, 2> AddOwnCardsLinks(AppContext& context, QWidget* menu);
// The links side by side from `at`, each as wide as its text.
void PlaceOwnCardsLinks(const std::array<QPushButton*, 2>& links, QPoint at);

// Opens the file dialog and then the import dialog for the chosen file; both non-modal.
void StartCardImport(AppContext& context, QWidget* owner);

// After an import made a group: the catalog read again with the same current group (its row
// may have moved, so it is selected again).
void RereadCatalogKeepingCurrent(AppContext& context);

} // namespace wn
