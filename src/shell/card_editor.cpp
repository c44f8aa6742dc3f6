/*
 * Converts the rich text of a QTextEdit into the narrow card HTML and back, and builds the dialogs
 * that edit a personal card and a card note. CardTextBox wraps a QTextEdit under a bold, italic
 * and list toolbar. setCardHtml loads HTML through SanitizeCardHtml, and cardHtml walks the
 * document with CardHtmlOfDocument. CardEditor places two such boxes, a chapter combo and a
 * checkable test list in a form, fills them from ReadPersonalCard for an existing card, and on
 * Save checks the fields before storing them with SavePersonalCard. NoteEditor only hands its
 * plain text to noteSaved.
 */
#include "shell/card_editor.h"

#include "cards/card_html.h"
#include "store/personal_group.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QVBoxLayout>

namespace wn {

namespace {

// The text is escaped first, so the tags added after it are the only markup. A line break inside a
// paragraph becomes <br>, and non-breaking spaces become plain ones. Italic is wrapped inside
// bold, so a bold italic "x" gives "<b><i>x</i></b>".
QString fragmentHtml(const QTextFragment& fragment)
{
    QString text = fragment.text().toHtmlEscaped();
    text.replace(QChar::LineSeparator, QStringLiteral("<br>"));
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    const QTextCharFormat format = fragment.charFormat();
    if (format.fontItalic())
        text = QStringLiteral("<i>") + text + QStringLiteral("</i>");
    // Any weight at or above Bold counts, so heavier weights also give <b>.
    if (format.fontWeight() >= QFont::Bold)
        text = QStringLiteral("<b>") + text + QStringLiteral("</b>");
    return text;
}

} // namespace

// Each block's fragments are joined into one line. Consecutive blocks of the same list share one
// <ul> or <ol>, and plain paragraphs are joined by <br>. For example, paragraph "a", bullets "b"
// and "c", then paragraph "d" trace to "a<ul><li>b</li><li>c</li></ul>d".
QString CardHtmlOfDocument(const QTextDocument& document)
{
    QString html;
    QTextList* openList = nullptr;
    bool first = true;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString line;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            line += fragmentHtml(it.fragment());
        QTextList* list = block.textList();
        // The open list is closed as soon as a block leaves it, whether the next block is plain or
        // in another list. Two adjacent lists therefore give "</ul><ol>".
        if (list != openList && openList) {
            html += openList->format().style() == QTextListFormat::ListDecimal ? QStringLiteral("</ol>")
                                                                               : QStringLiteral("</ul>");
            openList = nullptr;
        }
        if (list) {
            if (!openList) {
                html += list->format().style() == QTextListFormat::ListDecimal ? QStringLiteral("<ol>")
                                                                               : QStringLiteral("<ul>");
                openList = list;
            }
            html += QStringLiteral("<li>") + line + QStringLiteral("</li>");
            first = false;
            continue;
        }
        // No <br> is added right after a closing list tag, because the list already ends its line.
        // Empty paragraphs still add their <br>, so blank lines in the middle survive.
        if (!first && !html.endsWith(QLatin1String("</ul>")) && !html.endsWith(QLatin1String("</ol>")))
            html += QStringLiteral("<br>");
        html += line;
        first = false;
    }
    if (openList)
        html += openList->format().style() == QTextListFormat::ListDecimal ? QStringLiteral("</ol>")
                                                                           : QStringLiteral("</ul>");
    // Trailing empty paragraphs leave "<br>" at the end, and they are chopped four characters at a
    // time. Together with trimmed(), a box holding only blank lines or spaces gives "", which
    // save() reports as missing text.
    while (html.endsWith(QLatin1String("<br>")))
        html.chop(4);
    return html.trimmed();
}

CardTextBox::CardTextBox(const QString& accessibleName, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* bar = new QToolBar(this);
    bar->setIconSize(QSize(16, 16));
    edit_ = new QTextEdit(this);
    edit_->setAcceptRichText(false); // pasted text comes in plain; the toolbar adds the markup
    edit_->setAccessibleName(accessibleName);
    edit_->setTabChangesFocus(true);
    // The toggle reads the weight at the cursor. mergeCurrentCharFormat applies it to the
    // selection, or to the text typed next when nothing is selected.
    QAction* bold = bar->addAction(QStringLiteral("B"), this, [this] {
        QTextCharFormat format;
        format.setFontWeight(edit_->fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
        edit_->mergeCurrentCharFormat(format);
    });
    bold->setShortcut(QKeySequence::Bold);
    bold->setToolTip(QStringLiteral("Bold (Ctrl+B)"));
    QFont boldFont = font();
    boldFont.setBold(true);
    bold->setFont(boldFont);
    QAction* italic = bar->addAction(QStringLiteral("I"), this, [this] {
        QTextCharFormat format;
        format.setFontItalic(!edit_->fontItalic());
        edit_->mergeCurrentCharFormat(format);
    });
    italic->setShortcut(QKeySequence::Italic);
    italic->setToolTip(QStringLiteral("Italic (Ctrl+I)"));
    QFont italicFont = font();
    italicFont.setItalic(true);
    italic->setFont(italicFont);
    // This toggles the list. If the cursor's block is in any list, the block is taken out, and its
    // object index and indent are reset so it is no longer tied to the list or indented. Because
    // of this, pressing "1. List" inside a bulleted list removes the item rather than renumbering
    // it. Otherwise a new list of the given style is created.
    const auto listAction = [this](QTextListFormat::Style style) {
        QTextCursor cursor = edit_->textCursor();
        if (QTextList* list = cursor.currentList()) {
            QTextBlockFormat plain;
            plain.setObjectIndex(-1);
            plain.setIndent(0);
            list->remove(cursor.block());
            cursor.setBlockFormat(plain);
        } else {
            cursor.createList(style);
        }
    };
    bar->addAction(QStringLiteral("• List"), this, [listAction] { listAction(QTextListFormat::ListDisc); })
        ->setToolTip(QStringLiteral("Bulleted list"));
    bar->addAction(QStringLiteral("1. List"), this,
                   [listAction] { listAction(QTextListFormat::ListDecimal); })
        ->setToolTip(QStringLiteral("Numbered list"));
    // Limits the shortcuts to the box with the focus. The question and answer boxes carry
    // identical shortcuts, and in a window-wide context they would clash.
    for (QAction* action : bar->actions())
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    layout->addWidget(bar);
    layout->addWidget(edit_, 1);
}

void CardTextBox::setCardHtml(const QString& html)
{
    edit_->setHtml(SanitizeCardHtml(html));
}

QString CardTextBox::cardHtml() const
{
    return CardHtmlOfDocument(*edit_->document());
}

// A cardId of 0 means a new card; any other id is read from db and edited.
CardEditor::CardEditor(Database& db, qint64 cardId, QWidget* parent)
    : QDialog(parent), db_(db), cardId_(cardId)
{
    setObjectName(QStringLiteral("CardEditor"));
    setWindowTitle(cardId == 0 ? QStringLiteral("New card") : QStringLiteral("Edit card"));
    resize(620, 560);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    question_ = new CardTextBox(QStringLiteral("Question"), this);
    answer_ = new CardTextBox(QStringLiteral("Answer"), this);
    chapter_ = new QComboBox(this);
    // The combo is editable, so a chapter not yet in PersonalChapterNames can be typed in.
    chapter_->setEditable(true);
    chapter_->setAccessibleName(QStringLiteral("Chapter"));
    chapter_->addItems(PersonalChapterNames(db));
    tests_ = new QListWidget(this);
    tests_->setAccessibleName(QStringLiteral("Tests"));
    tests_->setMaximumHeight(80);
    for (const auto& [id, name] : GroupTests(db)) {
        auto* item = new QListWidgetItem(name, tests_);
        item->setData(Qt::UserRole, id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // For a new card only the personal test starts checked. For an existing card, every box is
        // set from the stored card further down.
        item->setCheckState(cardId == 0 && id == kPersonalTestId ? Qt::Checked : Qt::Unchecked);
    }
    form->addRow(QStringLiteral("&Question:"), question_);
    form->addRow(QStringLiteral("&Answer:"), answer_);
    form->addRow(QStringLiteral("&Chapter:"), chapter_);
    form->addRow(QStringLiteral("&Tests:"), tests_);
    layout->addLayout(form, 1);
    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("lblError"));
    error_->setStyleSheet(QStringLiteral("color: #b00000;"));
    error_->setWordWrap(true);
    error_->hide();
    layout->addWidget(error_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (save())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // If the card cannot be read, the reason is shown and Save is disabled, so the empty fields
    // can never overwrite it.
    if (cardId != 0) {
        const Result<PersonalCard> card = ReadPersonalCard(db, cardId);
        if (!card) {
            error_->setText(card.message());
            error_->show();
            buttons->button(QDialogButtonBox::Save)->setEnabled(false);
            return;
        }
        question_->setCardHtml(card->question);
        answer_->setCardHtml(card->answer);
        chapter_->setCurrentText(card->chapter);
        for (int i = 0; i < tests_->count(); ++i) {
            QListWidgetItem* item = tests_->item(i);
            item->setCheckState(card->tests.contains(item->data(Qt::UserRole).toLongLong()) ? Qt::Checked
                                                                                            : Qt::Unchecked);
        }
    } else if (chapter_->count() > 0) {
        // A new card starts in the last chapter of the list.
        chapter_->setCurrentIndex(chapter_->count() - 1);
    }
}

QString CardEditor::questionHtml() const
{
    return question_->cardHtml();
}

QString CardEditor::answerHtml() const
{
    return answer_->cardHtml();
}

void CardEditor::setTexts(const QString& questionHtml, const QString& answerHtml)
{
    question_->setCardHtml(questionHtml);
    answer_->setCardHtml(answerHtml);
}

void CardEditor::setChapter(const QString& chapter)
{
    chapter_->setCurrentText(chapter);
}

QString CardEditor::errorText() const
{
    // isVisible is also false while the dialog itself is not shown, so in that case this returns
    // "" even after a failed save.
    return error_->isVisible() ? error_->text() : QString();
}

// The checks run in order and the first failing one is shown. The read-only check comes first
// because it does not depend on the fields.
bool CardEditor::save()
{
    PersonalCard card;
    card.id = cardId_;
    card.question = questionHtml();
    card.answer = answerHtml();
    card.chapter = chapter_->currentText().trimmed();
    for (int i = 0; i < tests_->count(); ++i) {
        if (tests_->item(i)->checkState() == Qt::Checked)
            card.tests << tests_->item(i)->data(Qt::UserRole).toLongLong();
    }
    QString problem;
    // Only a file whose group id counts as personal may be written.
    if (!IsPersonalGroupId(GroupIdOfFile(db_)))
        problem = QStringLiteral("The publisher's cards are read-only.");
    else if (card.question.isEmpty())
        problem = QStringLiteral("The card needs a question.");
    else if (card.answer.isEmpty())
        problem = QStringLiteral("The card needs an answer.");
    else if (card.chapter.isEmpty())
        problem = QStringLiteral("The card needs a chapter.");
    else if (card.tests.isEmpty())
        problem = QStringLiteral("The card needs at least one test.");
    if (problem.isEmpty()) {
        // On success the returned id replaces cardId_, so a second save passes that id rather than
        // 0.
        const Result<qint64> saved = SavePersonalCard(db_, card);
        if (saved) {
            cardId_ = *saved;
            error_->hide();
            emit this->saved(cardId_, card.question, card.answer);
            return true;
        }
        // A failure of the store shows its own message through the same label.
        problem = saved.message();
    }
    error_->setText(problem);
    error_->show();
    return false;
}

// Save emits noteSaved with the current text, even when it is empty, and then closes the dialog.
// Cancel emits nothing.
NoteEditor::NoteEditor(const QString& note, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NoteEditor"));
    setWindowTitle(QStringLiteral("My note on this card"));
    resize(420, 220);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("Your note is shown under the answer. It stays when the aircraft is updated."), this));
    edit_ = new QPlainTextEdit(note, this);
    edit_->setAccessibleName(QStringLiteral("Note"));
    layout->addWidget(edit_, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        emit noteSaved(edit_->toPlainText());
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

} // namespace wn
