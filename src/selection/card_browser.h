#pragma once
#include "selection/selection_types.h"
#include "store/database.h"
#include "store/personal_group.h"

#include <QDialog>

#include <set>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace wn {

struct AppContext;

// The cards of a group as a list: chapter, the start of the question, mark, flag and when
// the card is due (empty until cards are scheduled). A search phrase narrows the list and is
// highlighted; the columns sort. The chosen card opens in the study window. For a group of
// the user's own, cards are added, edited, duplicated and deleted here; a publisher's
// cards are read-only.
class CardBrowser : public QDialog
{
    Q_OBJECT
public:
    // db: the group file, owned by the browser from here on.
    CardBrowser(DatabasePtr db, qint64 groupId, const QString& groupName, QWidget* parent = nullptr);

    void setSearch(const QString& phrase);
    // Lists only these cards (the ones the study settings select) with the settings' search
    // phrase marked; an empty list shows every card.
    void showOnly(const std::vector<qint64>& cardIds, const QString& highlight);
    QTableWidget* table() const { return table_; }
    qint64 currentCardId() const;
    void selectCard(qint64 cardId);
    bool editable() const { return personal_; }
    // Reads the cards again (after a change).
    void reload();
    // The run's context, through which a chosen card is studied (the quiz works on the
    // group file that the context's group files hold open); without it nothing is studied.
    void setStudyContext(AppContext* context) { context_ = context; }
    // The actions of the buttons.
    void newCard();
    void editCard();
    void duplicateCard();
    void deleteCard();
    void studyCard();
    void exportCards();
    // The group's cards as CSV (a later import gives the same cards).
    Status exportTo(const QString& path);
    // Confirmed deletion without asking (the question's Yes).
    Status deleteConfirmed(qint64 cardId);

private:
    void fill();

    DatabasePtr db_;
    AppContext* context_ = nullptr;
    qint64 groupId_ = 0;
    bool personal_ = false;
    std::vector<PersonalCard> cards_;
    std::set<qint64> only_;
    QString highlight_;
    QLineEdit* search_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* status_ = nullptr;
    std::vector<QPushButton*> editButtons_;
    // The run opened from the list borrows these while it lasts.
    std::vector<SelectionRow> studyRows_;
};

class SelectionEngine;

// Opens the card list of the current group from the main menu.
void OpenCardBrowser(AppContext& context, QWidget* owner);
// Opens the list of the cards the study settings select (the engine's last run), with the
// search phrase marked; closed() follows when the list closes.
void OpenSelectedCards(AppContext& context, QWidget* owner, const SelectionEngine& engine, const QString& phrase,
                       std::function<void()> closed);

} // namespace wn
