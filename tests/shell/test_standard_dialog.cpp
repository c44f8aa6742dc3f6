/*
 * Tests wn::StandardDialog in two ways: built directly, where its caption list is split on a
 * separator into padded buttons laid out under the message label, and run through
 * ShowStandardDialog, which shows it modally and returns the pressed button's index or -1 for the
 * close button. The modal tests queue their clicks with pressWhenShown before the blocking call,
 * so the click lands inside the dialog's own event loop. The drag test checks that moving the
 * mouse over the header moves the window by the same offset.
 */
#include "shell/standard_dialog.h"
#include "support/test_environment.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

// Presses a control of the next standard dialog once it is shown (modal loop running).
void pressWhenShown(const std::function<void(wn::StandardDialog*)>& press)
{
    // A zero-delay timer fires only once control is back in an event loop, which here is the modal
    // loop started by the caller's next call.
    QTimer::singleShot(0, [press] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<wn::StandardDialog*>(w); dialog && dialog->isVisible()) {
                press(dialog);
                return;
            }
        }
        // No visible dialog yet, so the same check is queued again for a later pass of the event
        // loop.
        pressWhenShown(press); // not shown yet
    });
}

} // namespace

class StandardDialogTest : public QObject
{
    Q_OBJECT
private slots:
    void buttonsFromCaptions()
    {
        wn::StandardDialog dialog("Do you want to resume your saved session (Demo Trainer SEP)?",
                                  " Yes | No |No and delete this saved session", "|");
        const auto& buttons = dialog.buttons();
        QCOMPARE(buttons.size(), 3);
        // Surrounding spaces are trimmed from each caption and padding is added: "Yes" and "No"
        // get four spaces per side, the long third caption three.
        QCOMPARE(buttons[0]->text(), QString("    Yes    "));
        QCOMPARE(buttons[1]->text(), QString("    No    "));
        QCOMPARE(buttons[2]->text(), QString("   No and delete this saved session   "));
        // side by side, 4 px apart, 16 px from the left; widths follow the text
        QCOMPARE(buttons[0]->x(), 16);
        QCOMPARE(buttons[1]->x(), buttons[0]->geometry().right() + 1 + 4);
        QVERIFY(buttons[2]->width() > 2 * buttons[1]->width());
        const QFontMetrics metrics(dialog.font());
        // Each button is 16 px wider than its padded text's advance in the dialog font.
        QCOMPARE(buttons[0]->width(), metrics.horizontalAdvance(buttons[0]->text()) + 16);
        // buttons 16 px below the message, window 8 px below the buttons
        QCOMPARE(buttons[0]->y(), dialog.messageLabel()->geometry().bottom() + 1 + 16);
        QCOMPARE(dialog.height(), buttons[0]->geometry().bottom() + 1 + 8);
        const int labelRight = dialog.messageLabel()->geometry().right() + 1;
        // Worked width: 16 px of right margin plus whichever is further right, the label's edge or
        // the last button's edge plus its 4 px gap.
        QCOMPARE(dialog.width(), 16 + std::max(labelRight, buttons[2]->geometry().right() + 1 + 4));
        QCOMPARE(dialog.closeButton()->toolTip(), QString("Close"));
        // No button has been pressed, so the result is still -1.
        QCOMPARE(dialog.dialogResult(), -1);
    }

    void longMessageSetsTheWidth()
    {
        const QString message(200, QLatin1Char('x'));
        wn::StandardDialog dialog(message, "OK", "|");
        QVERIFY(dialog.messageLabel()->width() > dialog.buttons()[0]->width());
        QCOMPARE(dialog.buttons().size(), 1);
        // The 200-character message is wider than the single button, so the label alone sets the
        // width.
        QCOMPARE(dialog.width(), 16 + dialog.messageLabel()->geometry().right() + 1);
    }

    void resultIsTheButtonIndexOrMinusOne_data()
    {
        QTest::addColumn<int>("press"); // button index, or -1 for the close button
        QTest::newRow("first") << 0;
        QTest::newRow("third") << 2;
        QTest::newRow("close box") << -1;
    }
    void resultIsTheButtonIndexOrMinusOne()
    {
        QFETCH(int, press);
        pressWhenShown([press](wn::StandardDialog* dialog) {
            if (press < 0)
                dialog->closeButton()->click();
            else
                dialog->buttons()[press]->click();
        });
        // For the "third" row the click goes to buttons()[2], so the call must return 2.
        QCOMPARE(wn::ShowStandardDialog("Question?", "A|B|C", "|"), press);
        // a second use starts fresh
        pressWhenShown([](wn::StandardDialog* dialog) {
            // Only the new dialog's single button is present, so nothing from the previous dialog
            // remains.
            QCOMPARE(dialog->buttons().size(), 1);
            dialog->closeButton()->click();
        });
        QCOMPARE(wn::ShowStandardDialog("Again?", "Only", "|"), -1);
    }

    void draggedByItsHeader()
    {
        wn::StandardDialog dialog("Drag me", "OK", "|");
        dialog.show();
        QWidget* header = dialog.findChild<QWidget*>("headerLabel");
        QVERIFY(header);
        const QPoint before = dialog.pos();
        // The press at (10,10) and the move to (40,30) give an offset of (30,20), which the dialog
        // must move by.
        QTest::mousePress(header, Qt::LeftButton, {}, QPoint(10, 10));
        QMouseEvent move(QEvent::MouseMove, QPointF(40, 30), header->mapToGlobal(QPointF(40, 30)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        // The move is sent directly, with the left button in its button state, so the header sees
        // a drag.
        QApplication::sendEvent(header, &move);
        QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(40, 30));
        QCOMPARE(dialog.pos(), before + QPoint(30, 20));
    }
};

WN_TEST_MAIN(StandardDialogTest)
#include "test_standard_dialog.moc"
