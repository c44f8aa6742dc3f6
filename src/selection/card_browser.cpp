/*
 * A dialog that lists a card group's cards in a searchable, sortable table, and for personal
 * groups also creates, edits, duplicates, deletes and exports them. reload reads every card from
 * the database into cards_, and fill rebuilds the rows from that list, filtered by the id set from
 * showOnly and by the search text, keeping the selected card. Each row carries its card id in the
 * chapter cell, which the actions read back through currentCardId. studyCard hands the listed
 * cards to the quiz hook and needs setStudyContext first. The two free functions open the current
 * group's database and show a browser, one limited to the selection engine's matches.
 */
#include "selection/card_browser.h"

#include "cards/card_html.h"
#include "cards/card_import.h"
#include "shell/card_editor.h"
#include "shell/screen_hooks.h"
#include "shell/window_geometry.h"
#include "selection/selection_engine.h"
#include "store/database_ops.h"
#include "store/app_context.h"
#include "util/files.h"
#include "util/text.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>

namespace wn {

namespace {

// The order matches the header labels set in the constructor.
enum Column { ChapterColumn, QuestionColumn, MarkColumn, FlagColumn, DueColumn };

// Cards are stored as HTML; when CardHtmlAsPlain gives a null string, the tags are stripped after
// turning <br> into spaces. Newlines become spaces and runs of whitespace collapse, so the text
// fits one table line.
QString plainOf(const QString& html)
{
    const QString plain = CardHtmlAsPlain(html);
    QString text = plain.isNull()
                       ? StripHtmlTags(QString(html).replace(QStringLiteral("<br>"), QStringLiteral(" ")))
                       : plain;
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.simplified();
}

// Draws the question column with the search phrase marked.
class HighlightDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Set by fill on every rebuild; empty means cells are drawn normally.
    QString phrase;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString text = index.data().toString();
        if (phrase.isEmpty() || !text.contains(phrase, Qt::CaseInsensitive)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The cell's background and selection are drawn with the text removed, then the marked
        // text is drawn over them as rich text.
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        item.text.clear();
        item.widget->style()->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
        QString html;
        qsizetype from = 0;
        // Each case-insensitive hit is wrapped in a span, and the slice is taken from the cell
        // text so its case is kept: "Flap speed" with phrase "flap" gives a marked "Flap" then "
        // speed". The phrase is non-empty here, so from always advances.
        for (qsizetype at = text.indexOf(phrase, 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(phrase, from, Qt::CaseInsensitive)) {
            html += text.mid(from, at - from).toHtmlEscaped() +
                    QStringLiteral("<span style=\"background:#ffe066\">") +
                    text.mid(at, phrase.size()).toHtmlEscaped() + QStringLiteral("</span>");
            from = at + phrase.size();
        }
        html += text.mid(from).toHtmlEscaped();
        QTextDocument doc;
        doc.setDefaultFont(option.font);
        doc.setDocumentMargin(2);
        doc.setHtml(html);
        painter->save();
        // The document is centred vertically in the cell, or top-aligned when taller; after the
        // translate, the clip rectangle is in cell coordinates.
        painter->translate(option.rect.topLeft() +
                           QPointF(0, std::max(0.0, (option.rect.height() - doc.size().height()) / 2)));
        painter->setClipRect(QRect(QPoint(0, 0), option.rect.size()));
        doc.drawContents(painter);
        painter->restore();
    }
};

} // namespace

// Only personal groups show the edit buttons, and each edit action also checks personal_.
CardBrowser::CardBrowser(DatabasePtr db, qint64 groupId, const QString& groupName, QWidget* parent)
    : QDialog(parent), db_(std::move(db)), groupId_(groupId), personal_(IsPersonalGroupId(groupId))
{
    setObjectName(QStringLiteral("CardBrowser"));
    setWindowTitle(QStringLiteral("Cards of %1").arg(groupName));
    resize(820, 560);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("Search the questions and answers"));
    search_->setAccessibleName(QStringLiteral("Search"));
    search_->setClearButtonEnabled(true);
    top->addWidget(new QLabel(QStringLiteral("&Search:"), this));
    // The label is the layout's first item; as buddy of the search box, Alt+S focuses it.
    qobject_cast<QLabel*>(top->itemAt(0)->widget())->setBuddy(search_);
    top->addWidget(search_, 1);
    layout->addLayout(top);

    table_ = new QTableWidget(this);
    table_->setObjectName(QStringLiteral("tblCards"));
    table_->setColumnCount(5);
    table_->setHorizontalHeaderLabels({QStringLiteral("Chapter"), QStringLiteral("Question"),
                                       QStringLiteral("Mark"), QStringLiteral("Flag"),
                                       QStringLiteral("Due")});
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setSectionResizeMode(QuestionColumn, QHeaderView::Stretch);
    table_->setColumnWidth(ChapterColumn, 170);
    table_->setColumnWidth(MarkColumn, 70);
    table_->setColumnWidth(FlagColumn, 50);
    table_->setColumnWidth(DueColumn, 80);
    // The table owns the delegate; fill casts this column's delegate back to HighlightDelegate, so
    // it must stay of that type.
    table_->setItemDelegateForColumn(QuestionColumn, new HighlightDelegate(table_));
    layout->addWidget(table_, 1);
    status_ = new QLabel(this);
    layout->addWidget(status_);

    auto* buttons = new QHBoxLayout;
    auto* study = new QPushButton(QStringLiteral("&Study this card"), this);
    connect(study, &QPushButton::clicked, this, &CardBrowser::studyCard);
    buttons->addWidget(study);
    buttons->addStretch(1);
    const std::pair<const char*, void (CardBrowser::*)()> actions[] = {
        {"&New card", &CardBrowser::newCard},
        {"&Edit", &CardBrowser::editCard},
        {"D&uplicate", &CardBrowser::duplicateCard},
        {"&Delete", &CardBrowser::deleteCard},
        {"E&xport…", &CardBrowser::exportCards}};
    for (const auto& [caption, action] : actions) {
        auto* button = new QPushButton(QString::fromLatin1(caption), this);
        connect(button, &QPushButton::clicked, this, action);
        button->setVisible(personal_);
        buttons->addWidget(button);
        editButtons_.push_back(button);
    }
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // Every keystroke refilters the cards already read, without going back to the database.
    connect(search_, &QLineEdit::textChanged, this, [this] { fill(); });
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this] { personal_ ? editCard() : studyCard(); });
    reload();
}

// On a failed read the list is emptied.
void CardBrowser::reload()
{
    const Result<std::vector<PersonalCard>> cards = ReadAllPersonalCards(*db_);
    cards_ = cards.valueOr({});
    if (!cards)
        status_->setText(cards.message());
    fill();
}

void CardBrowser::fill()
{
    // Taken before the rows are cleared so the same card can be reselected afterwards.
    const qint64 keep = currentCardId();
    const QString phrase = search_->text().trimmed();
    // A typed search phrase takes precedence over the highlight given by showOnly.
    static_cast<HighlightDelegate*>(table_->itemDelegateForColumn(QuestionColumn))->phrase =
        phrase.isEmpty() ? highlight_ : phrase;
    // With sorting on, the table re-sorts as cells are set, so the row being filled would move;
    // sorting resumes after the loop.
    table_->setSortingEnabled(false);
    table_->setRowCount(0);
    static const char* const marks[] = {"Neutral", "Easy", "Hard"};
    for (const PersonalCard& card : cards_) {
        // An empty set means no limit; callers pass {-1} to list nothing.
        if (!only_.empty() && !only_.count(card.id))
            continue;
        const QString question = plainOf(card.question);
        // A card matches when its question or its answer contains the phrase; the answer is
        // converted only when the question misses.
        if (!phrase.isEmpty() && !question.contains(phrase, Qt::CaseInsensitive) &&
            !plainOf(card.answer).contains(phrase, Qt::CaseInsensitive))
            continue;
        const int row = table_->rowCount();
        table_->insertRow(row);
        auto* chapter = new QTableWidgetItem(card.chapter);
        chapter->setData(Qt::UserRole, card.id);
        table_->setItem(row, ChapterColumn, chapter);
        table_->setItem(row, QuestionColumn, new QTableWidgetItem(question));
        table_->setItem(row, MarkColumn,
                        new QTableWidgetItem(QString::fromLatin1(marks[((card.difficulty % 3) + 3) % 3])));
        table_->setItem(row, FlagColumn,
                        new QTableWidgetItem(card.flagged ? QStringLiteral("Flag") : QString()));
        table_->setItem(row, DueColumn, new QTableWidgetItem(QString()));
    }
    table_->setSortingEnabled(true);
    // The total counts every card read, including those showOnly leaves out.
    status_->setText(
        QStringLiteral("%1 of %2 cards%3")
            .arg(table_->rowCount())
            .arg(cards_.size())
            .arg(personal_ ? QString() : QStringLiteral(" (the publisher's cards are read-only)")));
    selectCard(keep);
}

void CardBrowser::showOnly(const std::vector<qint64>& cardIds, const QString& highlight)
{
    // A phrase with *, ?, # or [ is a pattern, so nothing is highlighted for it.
    only_ = std::set<qint64>(cardIds.begin(), cardIds.end());
    // A wildcard phrase has no one text to mark.
    static const QRegularExpression wildcards(QStringLiteral("[*?#\\[]"));
    highlight_ = highlight.contains(wildcards) ? QString() : highlight.trimmed();
    fill();
}

void CardBrowser::setSearch(const QString& phrase)
{
    search_->setText(phrase);
}

// 0 stands for no selected row.
qint64 CardBrowser::currentCardId() const
{
    const int row = table_->currentRow();
    const QTableWidgetItem* item = row >= 0 ? table_->item(row, ChapterColumn) : nullptr;
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

// When the card is gone, the first row is chosen only if no card was selected before (id 0).
void CardBrowser::selectCard(qint64 cardId)
{
    for (int row = 0; row < table_->rowCount(); ++row) {
        if (table_->item(row, ChapterColumn)->data(Qt::UserRole).toLongLong() == cardId) {
            table_->setCurrentCell(row, QuestionColumn);
            return;
        }
    }
    if (table_->rowCount() > 0 && cardId == 0)
        table_->setCurrentCell(0, QuestionColumn);
}

// The editor gets id 0 for a new card and takes its chapter from the selected card; after a save
// the list is reread and the saved card selected.
void CardBrowser::newCard()
{
    if (!personal_)
        return;
    auto* editor = new CardEditor(*db_, 0, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    if (const qint64 id = currentCardId(); id != 0) {
        for (const PersonalCard& card : cards_) {
            if (card.id == id)
                editor->setChapter(card.chapter);
        }
    }
    connect(editor, &CardEditor::saved, this, [this](qint64 id) {
        reload();
        selectCard(id);
    });
    editor->open();
}

void CardBrowser::editCard()
{
    const qint64 id = currentCardId();
    if (!personal_ || id == 0)
        return;
    auto* editor = new CardEditor(*db_, id, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    connect(editor, &CardEditor::saved, this, [this](qint64 saved) {
        reload();
        selectCard(saved);
    });
    editor->open();
}

// The card is read fresh from the database; with its id set to 0 it is saved as a new card, whose
// id the save returns for selecting.
void CardBrowser::duplicateCard()
{
    const qint64 id = currentCardId();
    if (!personal_ || id == 0)
        return;
    Result<PersonalCard> card = ReadPersonalCard(*db_, id);
    if (card) {
        card->id = 0;
        const Result<qint64> copy = SavePersonalCard(*db_, *card);
        if (copy) {
            reload();
            selectCard(*copy);
            return;
        }
        status_->setText(copy.message());
        return;
    }
    status_->setText(card.message());
}

// The question is asked without blocking, with No as default; the id is captured now, so a later
// change of selection does not change which card is deleted.
void CardBrowser::deleteCard()
{
    const qint64 id = currentCardId();
    if (!personal_ || id == 0)
        return;
    auto* ask = new QMessageBox(QMessageBox::Question, QStringLiteral("Delete card"),
                                QStringLiteral("Delete this card? This cannot be undone."),
                                QMessageBox::Yes | QMessageBox::No, this);
    ask->setAttribute(Qt::WA_DeleteOnClose);
    ask->setDefaultButton(QMessageBox::No);
    connect(ask, &QMessageBox::finished, this, [this, id](int result) {
        if (result == QMessageBox::Yes)
            static_cast<void>(deleteConfirmed(id)); // a failure shows in the status line
    });
    ask->open();
}

// The list is reread even when the delete failed.
Status CardBrowser::deleteConfirmed(qint64 cardId)
{
    const Status deleted = DeletePersonalCard(*db_, cardId);
    if (!deleted)
        status_->setText(deleted.message());
    reload();
    return deleted;
}

void CardBrowser::exportCards()
{
    if (!personal_)
        return;
    // The title is "Cards of " plus the group name, so mid(9) leaves the group name as the
    // suggested file name.
    auto* chooser =
        new QFileDialog(this, QStringLiteral("Export cards"), windowTitle().mid(9) + QStringLiteral(".csv"),
                        QStringLiteral("CSV files (*.csv)"));
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setAcceptMode(QFileDialog::AcceptSave);
    chooser->setDefaultSuffix(QStringLiteral("csv"));
    connect(chooser, &QFileDialog::fileSelected, this, [this](const QString& path) {
        const Status written = exportTo(path);
        // The count reported is the number of cards last read, while exportTo rereads the
        // database.
        status_->setText(written ? QStringLiteral("%1 cards exported to %2")
                                       .arg(cards_.size())
                                       .arg(QDir::toNativeSeparators(path))
                                 : written.message());
    });
    chooser->open();
}

// Every card in the database is written, not only the listed rows, and the file is written in one
// atomic step.
Status CardBrowser::exportTo(const QString& path)
{
    const Result<std::vector<PersonalCard>> cards = ReadAllPersonalCards(*db_);
    if (!cards)
        return cards.error();
    QString why;
    if (!WriteFileAtomic(path, ExportCardsCsv(*cards), &why))
        return Fail(QStringLiteral("The cards could not be exported to %1 (%2).")
                        .arg(QDir::toNativeSeparators(path), why));
    return {};
}

// Does nothing without a selected card, a quiz hook and a study context.
void CardBrowser::studyCard()
{
    const qint64 id = currentCardId();
    const auto& runQuiz = screenHooks().runQuiz;
    if (id == 0 || !runQuiz || !context_)
        return;
    // The quiz works on the connection the group files hold; the settings screen may have it
    // open on this very file already, and then it stays as it is.
    GroupFiles& groups = context_->groups;
    if (!groups.connection() || groups.connection()->path() != db_->path()) {
        if (const Result<Database*> opened = groups.openFile(db_->path()); !opened) {
            QMessageBox::warning(this, QStringLiteral("Cards"), opened.message());
            return;
        }
    }
    // The listed cards in their shown order, starting at the chosen one.
    studyRows_.clear();
    QuizHandOver run;
    // Slot 0 is a filler so positions are 1-based: three listed rows give CardList {0, 0, 1, 2}
    // and RandomOrder {0, 1, 2, 3}, and the chosen card's position starts both orders.
    run.CardList.push_back(0);
    run.RandomOrder.push_back(0);
    // Rows are walked in the table's shown, possibly sorted, order.
    for (int row = 0; row < table_->rowCount(); ++row) {
        const qint64 cardId = table_->item(row, ChapterColumn)->data(Qt::UserRole).toLongLong();
        for (const PersonalCard& card : cards_) {
            if (card.id != cardId)
                continue;
            studyRows_.push_back({card.chapter, 0, card.id, card.question, card.answer, false});
            run.CardList.push_back(int(studyRows_.size()) - 1);
            run.RandomOrder.push_back(int(studyRows_.size()));
            if (cardId == id)
                run.StartPosition = run.RandomStartPosition = int(studyRows_.size());
        }
    }
    // The run points into studyRows_, a member, so the rows outlive this call.
    run.Rows = &studyRows_;
    run.Settings.OrderMode = 1;
    run.GroupId = groupId_;
    run.NotesPath = context_->folders.userDataPath;
    // The browser is hidden during the run; afterwards it rereads the cards and reselects the
    // studied one.
    hide();
    runQuiz(this, run);
    show();
    reload();
    selectCard(id);
}

// Opens the current group's database and lists only the cards the selection engine matched, with
// the search phrase highlighted; closed runs when the browser finishes.
void OpenSelectedCards(AppContext& context, QWidget* owner, const SelectionEngine& engine, const QString& phrase,
                       std::function<void()> closed)
{
    const TestGroupEntry& group = context.groups.current();
    QString why;
    DatabasePtr db = group.DatabasePath.isEmpty() ? nullptr : OpenProtected(group.DatabasePath, &why);
    if (!db) {
        QMessageBox::warning(owner, QStringLiteral("Cards"),
                             QStringLiteral("The cards of %1 cannot be read (%2).").arg(group.GroupName, why));
        return;
    }
    std::vector<qint64> ids;
    const std::vector<MatchEntry>& matches = engine.matchList();
    // The match list starts at 1; each match's row gives the card's question id.
    for (std::size_t i = 1; i < matches.size(); ++i)
        ids.push_back(engine.rows()[std::size_t(matches[i].Row)].QuestionID);
    // The group id is the leading number of the group's id text.
    auto* browser = new CardBrowser(std::move(db), qint64(LeadingNumber(group.GroupID)), group.GroupName, owner);
    browser->setAttribute(Qt::WA_DeleteOnClose);
    RememberGeometry(browser, context.settings, QStringLiteral("CardList"));
    browser->setStudyContext(&context);
    // Nothing selected lists nothing, not every card.
    browser->showOnly(ids.empty() ? std::vector<qint64>{-1} : ids, phrase);
    QObject::connect(browser, &QDialog::finished, owner, [closed] {
        if (closed)
            closed();
    });
    browser->open();
}

// Opens the current group's database and lists all its cards, with a separate message when no
// database path is set.
void OpenCardBrowser(AppContext& context, QWidget* owner)
{
    const TestGroupEntry& group = context.groups.current();
    QString why;
    DatabasePtr db = group.DatabasePath.isEmpty() ? nullptr : OpenProtected(group.DatabasePath, &why);
    if (!db) {
        QMessageBox::warning(
            owner, QStringLiteral("Cards"),
            group.DatabasePath.isEmpty()
                ? QStringLiteral("No aircraft is installed yet.")
                : QStringLiteral("The cards of %1 cannot be read (%2).").arg(group.GroupName, why));
        return;
    }
    auto* browser =
        new CardBrowser(std::move(db), qint64(LeadingNumber(group.GroupID)), group.GroupName, owner);
    browser->setAttribute(Qt::WA_DeleteOnClose);
    browser->setStudyContext(&context);
    browser->open();
}

} // namespace wn
