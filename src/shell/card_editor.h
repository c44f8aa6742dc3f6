#pragma once
#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTextDocument;
class QTextEdit;

namespace wn {

class Database;

// The HTML the card pages show for what the editor holds: paragraphs and line breaks as
// <br>, bold as <b>, italic as <i>, lists as <ul>/<ol> with <li>; nothing else.
QString CardHtmlOfDocument(const QTextDocument& document);

// A text box for card text with a small bold / italic / list toolbar.
class CardTextBox : public QWidget
{
    Q_OBJECT
public:
    explicit CardTextBox(const QString& accessibleName, QWidget* parent = nullptr);
    void setCardHtml(const QString& html);
    QString cardHtml() const;
    QTextEdit* edit() const { return edit_; }

private:
    QTextEdit* edit_ = nullptr;
};

// Edits one card of a personal group file (or makes a new one): question, answer, chapter
// and tests, saved in one transaction on db, which stays the caller's. Opened with open();
// saved() says what was stored. A card that cannot be saved says why in the dialog and
// stays open.
class CardEditor : public QDialog
{
    Q_OBJECT
public:
    CardEditor(Database& db, qint64 cardId, QWidget* parent = nullptr);

    QString questionHtml() const;
    QString answerHtml() const;
    void setTexts(const QString& questionHtml, const QString& answerHtml);
    void setChapter(const QString& chapter);
    // Saves now (the Save button); false with the reason shown.
    bool save();
    QString errorText() const;

signals:
    void saved(qint64 cardId, const QString& questionHtml, const QString& answerHtml);

private:
    Database& db_;
    qint64 cardId_ = 0;
    CardTextBox* question_ = nullptr;
    CardTextBox* answer_ = nullptr;
    QComboBox* chapter_ = nullptr;
    QListWidget* tests_ = nullptr;
    QLabel* error_ = nullptr;
};

// The user's note on a card: plain text, opened with open(); noteSaved() gives the text.
class NoteEditor : public QDialog
{
    Q_OBJECT
public:
    NoteEditor(const QString& note, QWidget* parent = nullptr);
    QPlainTextEdit* edit() const { return edit_; }

signals:
    void noteSaved(const QString& note);

private:
    QPlainTextEdit* edit_ = nullptr;
};

} // namespace wn
