// The screens of the user's own cards: the editor's text boxes keep the markup the pages
// show, the import dialog previews and imports off the screen's thread with a moving
// progress bar, and the card list edits a personal group (a publisher's stays read-only).
#include "selection/card_browser.h"
#include "shell/card_editor.h"
#include "shell/import_dialog.h"
#include "store/catalog.h"
#include "store/database_ops.h"
#include "store/personal_group.h"
#include "support/test_environment.h"
#include "util/settings_store.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>

using namespace wn;

namespace {

// Returns an empty path when the file cannot be opened or the write is short. Callers pass that
// path straight on, so a failed write shows up as a failed open.
QString writeFile(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder + "/" + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// A missing cell counts as an empty string, so the list always has rowCount entries and compares
// row by row.
QStringList column(QTableWidget* table, int column)
{
    QStringList values;
    for (int row = 0; row < table->rowCount(); ++row)
        values << (table->item(row, column) ? table->item(row, column)->text() : QString());
    return values;
}

} // namespace

class OwnCardsScreensTest : public QObject
{
    Q_OBJECT
private slots:
    // Each row is markup that must come back unchanged after a round trip through the text box:
    // escaped characters, line breaks, nested bold and italic, and bulleted and numbered lists.
    void editorKeepsCardMarkup_data()
    {
        QTest::addColumn<QString>("html");
        QTest::newRow("plain") << "What is Vne?";
        QTest::newRow("escapes") << "a &lt; b &amp; c &gt; d";
        QTest::newRow("line breaks") << "first<br>second<br>third";
        QTest::newRow("bold and italic") << "The <b>red</b> line is <i>never</i> crossed";
        QTest::newRow("bold italic") << "<b><i>both</i></b>";
        QTest::newRow("bullets") << "Items:<ul><li>one</li><li>two</li></ul>after";
        QTest::newRow("numbers") << "<ol><li>first</li><li><b>second</b></li></ol>";
    }
    void editorKeepsCardMarkup()
    {
        QFETCH(QString, html);
        CardTextBox box(QStringLiteral("Question"));
        box.setCardHtml(html);
        QCOMPARE(box.cardHtml(), html);
    }

    void toolbarMarksText()
    {
        CardTextBox box(QStringLiteral("Answer"));
        box.show();
        box.edit()->setPlainText(QStringLiteral("plain bold"));
        QTextCursor cursor = box.edit()->textCursor();
        // Positions 6 to 10 of "plain bold" cover exactly the word "bold", so only that word is
        // selected for the bold action.
        cursor.setPosition(6);
        cursor.setPosition(10, QTextCursor::KeepAnchor);
        box.edit()->setTextCursor(cursor);
        QToolBar* bar = box.findChild<QToolBar*>();
        QVERIFY(bar);
        bar->actions().at(0)->trigger(); // B
        QCOMPARE(box.cardHtml(), QStringLiteral("plain <b>bold</b>"));
        // The list applies to the whole paragraph, not just the selection. The entire line, bold
        // word included, becomes one list item.
        bar->actions().at(2)->trigger(); // bulleted list
        QCOMPARE(box.cardHtml(), QStringLiteral("<ul><li>plain <b>bold</b></li></ul>"));
        // Pasted rich text arrives as text: the toolbar is the only way to markup.
        QVERIFY(!box.edit()->acceptRichText());
    }

    void importDialogPreviewsAndImports()
    {
        const QString data = test::NewScratchFolder(QStringLiteral("data"));
        QByteArray csv = "Question,Answer,Chapter\n";
        csv += "No answer,,Misc\n";
        for (int i = 1; i <= 4000; ++i)
            csv += QStringLiteral("Question %1,Answer %1,Chapter %2\n").arg(i).arg(i % 3).toUtf8();
        const QString file =
            writeFile(test::NewScratchFolder(QStringLiteral("in")), QStringLiteral("deck.csv"), csv);

        ImportDialog dialog(data);
        dialog.show();
        QVERIFY(dialog.openFile(file));
        QTableWidget* preview = dialog.preview();
        // The preview holds a sample of 8 rows, not all 4001 data rows.
        QCOMPARE(preview->rowCount(), 8);
        QCOMPARE(preview->item(0, 0)->text(), QStringLiteral("2"));
        QCOMPARE(preview->item(0, 1)->text(), QStringLiteral("skipped: no answer text"));
        QCOMPARE(preview->item(1, 1)->text(), QStringLiteral("Question 1"));
        // Question 1 has i % 3 = 1, so its chapter is "Chapter 1".
        QCOMPARE(preview->item(1, 3)->text(), QStringLiteral("Chapter 1"));
        // The group name is proposed from the file's base name, without the .csv extension.
        QCOMPARE(dialog.groupNameEdit()->text(), QStringLiteral("deck"));
        // The mapping step: question and answer swapped.
        ImportColumns swapped = dialog.columns();
        // Setting the columns rebuilds the preview immediately, so row 1 now shows the answer text
        // where the question was.
        std::swap(swapped.front, swapped.back);
        dialog.setColumns(swapped);
        QCOMPARE(preview->item(1, 1)->text(), QStringLiteral("Answer 1"));
        dialog.setColumns({0, 1, 2, -1, -1, true});

        QList<int> values;
        // Every progress value is recorded. The check below wants at least three of them,
        // ascending and ending at 4000. That shows the bar moved during the import instead of
        // jumping once at the end.
        connect(dialog.progressBar(), &QProgressBar::valueChanged, this, [&](int value) { values << value; });
        QSignalSpy finished(&dialog, &ImportDialog::importFinished);
        dialog.startImport();
        // The bar is visible as soon as startImport returns, so the import did not run to
        // completion inside that call.
        QVERIFY(dialog.progressBar()->isVisible());
        // Spins the event loop for up to 60 s until importFinished arrives. Its first argument is
        // the success flag.
        QVERIFY(finished.wait(60000));
        QVERIFY2(finished.first().at(0).toBool(), qPrintable(dialog.reportText()));
        QCOMPARE(dialog.reportText(),
                 QStringLiteral("4000 cards imported into 3 chapters, 1 row skipped: line 2: no "
                                "answer text."));
        QVERIFY2(values.size() >= 3 && std::is_sorted(values.begin(), values.end()) && values.last() == 4000,
                 qPrintable(QString::number(values.size())));
        SettingsStore settings; // in the isolated default folder
        TestGroupTable catalog;
        // The catalog is read again from the settings and the data folder, so the new group is
        // found as registered, not just as written.
        catalog.GetTestGroups(settings, data, false, false);
        QCOMPARE(catalog.FindGroupName(QStringLiteral("900000")), QStringLiteral("deck"));

        // A file that cannot be imported says why, and nothing can be started.
        ImportDialog bad(data);
        // An empty file makes openFile fail and puts the reason, with the file name, in the
        // summary label.
        QVERIFY(!bad.openFile(
            writeFile(test::NewScratchFolder(QStringLiteral("in")), QStringLiteral("empty.csv"), "")));
        QVERIFY(bad.findChild<QLabel*>(QStringLiteral("lblSummary"))
                    ->text()
                    .contains(QStringLiteral("empty.csv: the file is empty")));
        // The button is found by its caption, including the mnemonic ampersand.
        const auto buttons = bad.findChildren<QPushButton*>();
        const auto importButton = std::find_if(buttons.begin(), buttons.end(), [](QPushButton* b) {
            return b->text() == QStringLiteral("&Import");
        });
        QVERIFY(importButton != buttons.end() && !(*importButton)->isEnabled());
    }

    void cardListEditsPersonalGroups()
    {
        const QString data = test::NewScratchFolder(QStringLiteral("data"));
        const QString path = CreatePersonalGroup(data, QStringLiteral("Mine")).value();
        {
            DatabasePtr db = OpenProtected(path);
            // The difficulty values 0, 2 and 1 in these entries show up in column 2 as Neutral,
            // Hard and Easy.
            QVERIFY(AddPersonalCards(
                        *db, {{0, "What is Vne?", "Never exceed", "Speeds", 0, {}},
                              {0, "What is Va?", "Manoeuvring speed", "Speeds", 2, {}},
                              {0, "Define QNH", "Altimeter setting for elevation", "Altimetry", 1, {}}})
                        .ok());
        }
        CardBrowser browser(OpenProtected(path), 900000, QStringLiteral("Mine"));
        browser.show();
        QTableWidget* table = browser.table();
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(column(table, 2), (QStringList{"Neutral", "Hard", "Easy"}));
        // Sorts ascending by the question column, which is the order the later checks expect.
        table->sortItems(1);
        QCOMPARE(column(table, 1), (QStringList{"Define QNH", "What is Va?", "What is Vne?"}));
        // "speed" matches only through Va's answer. The chapter "Speeds" does not bring in Vne, so
        // the chapter is not searched. "vne" matching "Vne" shows the search ignores case.
        browser.setSearch(QStringLiteral("speed"));
        QCOMPARE(column(table, 1), (QStringList{"What is Va?"}));
        browser.setSearch(QStringLiteral("vne"));
        QCOMPARE(column(table, 1), (QStringList{"What is Vne?"}));
        browser.setSearch(QString());

        // As opened from the study settings: only the cards they select, the phrase marked.
        browser.showOnly({1, 3}, QStringLiteral("what"));
        QCOMPARE(column(table, 1), (QStringList{"Define QNH", "What is Vne?"}));
        // An empty id set and an empty phrase bring back every card.
        browser.showOnly({}, QString());
        QCOMPARE(table->rowCount(), 3);

        browser.selectCard(1);
        // The duplicate gets the next free id, 4, and becomes the current card.
        browser.duplicateCard();
        QCOMPARE(table->rowCount(), 4);
        QCOMPARE(browser.currentCardId(), 4);
        // deleteConfirmed removes the card without prompting, so the test needs no message-box
        // handling.
        QVERIFY(browser.deleteConfirmed(4).ok());
        QCOMPARE(table->rowCount(), 3);

        // A new card goes into the chapter of the chosen one.
        browser.selectCard(3);
        browser.newCard();
        CardEditor* editor = browser.findChild<CardEditor*>();
        QVERIFY(editor);
        editor->setTexts(QString(), QStringLiteral("an answer"));
        // Saving with an empty question fails, and the card count stays at three.
        QVERIFY(!editor->save());
        QCOMPARE(editor->errorText(), QStringLiteral("The card needs a question."));
        editor->setTexts(QStringLiteral("What is Vx?"), QStringLiteral("Best <i>angle</i> of climb"));
        QVERIFY(editor->save());
        editor->close();
        QCOMPARE(table->rowCount(), 4);
        browser.setSearch(QStringLiteral("Vx"));
        QCOMPARE(column(table, 0), QStringList{"Altimetry"});

        // Exported and imported again into a new group: the same cards.
        const QString csv = test::NewScratchFolder(QStringLiteral("out")) + QStringLiteral("/mine.csv");
        // Exported to CSV, then imported into a new group. The second argument of importFinished
        // is the new group's path. The cards are compared as chapter|question|answer lines.
        QVERIFY(browser.exportTo(csv).ok());
        ImportDialog again(data);
        QVERIFY(again.openFile(csv));
        QSignalSpy imported(&again, &ImportDialog::importFinished);
        again.startImport();
        QVERIFY(imported.wait(60000));
        const QString copy = imported.first().at(1).toString();
        QVERIFY(!copy.isEmpty() && copy != path);
        const auto texts = [](const QString& file) {
            DatabasePtr db = OpenProtected(file);
            QStringList out;
            const std::vector<PersonalCard> cards = ReadAllPersonalCards(*db).valueOr({});
            for (const PersonalCard& card : cards)
                out << card.chapter + "|" + card.question + "|" + card.answer;
            return out;
        };
        QCOMPARE(texts(copy), texts(path));

        // A publisher's group: listed, not changed.
        const QString publisher = test::PackGroup(test::MiniGroupSource(), data);
        CardBrowser readOnly(OpenProtected(publisher), 7, QStringLiteral("Mini Trainer"));
        QVERIFY(!readOnly.editable());
        QVERIFY(readOnly.table()->rowCount() > 0);
        // Select, duplicate and new do nothing on a read-only group, so no editor appears.
        readOnly.selectCard(0);
        readOnly.duplicateCard();
        readOnly.newCard();
        QVERIFY(!readOnly.findChild<CardEditor*>());
        const int before = readOnly.table()->rowCount();
        // Reloading shows the same number of rows.
        readOnly.reload();
        QCOMPARE(readOnly.table()->rowCount(), before);
        // The Delete and Edit buttons are present but hidden.
        for (QPushButton* button : readOnly.findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("&Delete") || button->text() == QStringLiteral("&Edit"))
                QVERIFY(button->isHidden());
        }
    }
};

WN_TEST_MAIN(OwnCardsScreensTest)
#include "test_own_cards_screens.moc"
