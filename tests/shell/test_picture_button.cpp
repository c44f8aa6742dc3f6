// The shared picture button and the application style sheet that draws it.
#include "shell/app_style.h"
#include "shell/menu_pictures.h"
#include "shell/picture_button.h"
#include "support/test_environment.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using wn::PictureButton;

namespace {

// Fills a pixmap of the given size with one solid colour and wraps it in an icon, so each test
// knows the picture's exact size.
QIcon plainIcon(const QSize& size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::darkBlue);
    return QIcon(pixmap);
}

} // namespace

class PictureButtonTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A rule Qt cannot parse is dropped with only a warning: make that a failure.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        const QString sheet = wn::ApplicationStyleSheet();
        QVERIFY(sheet.contains(QStringLiteral("QToolButton[picture=\"flat\"]")));
        wn::UseApplicationStyleSheet();
        // Comparing with the returned string proves that the sheet installed on the application is
        // exactly the one checked above.
        QCOMPARE(qApp->styleSheet(), sheet);
    }

    void namesAndCaption()
    {
        QWidget window;
        // Each setter returns the button, so the calls chain; the final findChild check shows the
        // button is a child of window.
        auto* button =
            (new PictureButton(&window, QStringLiteral("helpButton_4"), QStringLiteral("Help: pool")))
                ->setPicture(plainIcon(QSize(22, 22)), QSize(22, 22))
                ->setCaption(QStringLiteral("Help"));
        QCOMPARE(button->objectName(), QStringLiteral("helpButton_4"));
        QCOMPARE(button->accessibleName(), QStringLiteral("Help: pool"));
        // Tooltip and accessible name both come from the third constructor argument, while the
        // caption is set apart.
        QCOMPARE(button->toolTip(), QStringLiteral("Help: pool"));
        QCOMPARE(button->text(), QStringLiteral("Help"));
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        QCOMPARE(button->iconSize(), QSize(22, 22));
        QCOMPARE(window.findChild<QToolButton*>(QStringLiteral("helpButton_4")), button);
    }

    void flatFaceComesFromTheSheet()
    {
        // Flat: the sheet takes away the frame and padding the style gives a button.
        QWidget window;
        auto* flat = (new PictureButton(&window, QStringLiteral("flat"), QStringLiteral("Flat")))
                         ->setFlat()
                         ->setPicture(plainIcon(QSize(40, 20)), QSize(40, 20));
        auto* framed = (new PictureButton(&window, QStringLiteral("framed"), QStringLiteral("Framed")))
                           ->setPicture(plainIcon(QSize(40, 20)), QSize(40, 20));
        // Showing the window and waiting for exposure lets the style sheet rules reach both
        // buttons before their size hints are read.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QSize flatSize = flat->sizeHint();
        const QSize framedSize = framed->sizeHint();
        // Both width and height must shrink, and a failure prints the two sizes.
        QVERIFY2(flatSize.width() < framedSize.width() && flatSize.height() < framedSize.height(),
                 qPrintable(QStringLiteral("flat %1x%2, framed %3x%4")
                                .arg(flatSize.width())
                                .arg(flatSize.height())
                                .arg(framedSize.width())
                                .arg(framedSize.height())));
    }

    // Keys are stored as int; each row gives the expected click count, one only for space, return
    // and keypad enter on an enabled button.
    void keyboardActivates_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("clicks");
        QTest::newRow("space") << int(Qt::Key_Space) << true << 1;
        QTest::newRow("return") << int(Qt::Key_Return) << true << 1;
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << true << 1;
        QTest::newRow("a letter") << int(Qt::Key_A) << true << 0;
        QTest::newRow("return while disabled") << int(Qt::Key_Return) << false << 0;
        QTest::newRow("space while disabled") << int(Qt::Key_Space) << false << 0;
    }

    void keyboardActivates()
    {
        QFETCH(int, key);
        QFETCH(bool, enabled);
        QFETCH(int, clicks);
        QWidget window;
        auto* button =
            (new PictureButton(&window, QStringLiteral("goButton"), QStringLiteral("GO!")))->setFlat();
        button->setFocusPolicy(Qt::TabFocus);
        window.show();
        // Keyboard focus goes only to a widget in the active window, so the hasFocus check needs
        // this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        button->setFocus();
        QVERIFY(button->hasFocus());
        // Enabled state is applied only after focus has been confirmed.
        button->setEnabled(enabled);
        // The spy starts after all setup, so it counts only clicks from the key press.
        QSignalSpy clicked(button, &QToolButton::clicked);
        // Through the window, as the system delivers a key press: it reaches the focused button.
        QTest::keyClick(window.windowHandle(), Qt::Key(key));
        QCOMPARE(clicked.count(), clicks);
    }

    // The pictures the buttons and the menu show are drawn for the screen's pixel ratio: the
    // same drawing in more pixels, never a larger drawing cut to the place.
    void svgPictureFillsItsPlace_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<bool>("keepAspect");
        for (const qreal ratio : {1.0, 1.5, 2.0}) {
            // Each ratio gives two rows, named like "stretched at 1.5".
            QTest::addRow("stretched at %g", ratio) << ratio << false;
            QTest::addRow("aspect kept at %g", ratio) << ratio << true;
        }
    }
    void svgPictureFillsItsPlace()
    {
        QFETCH(qreal, ratio);
        QFETCH(bool, keepAspect);
        // 20 × 10, red in its top-left quarter.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("quarter.svg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10' viewBox='0 0 20 10'>"
                   "<rect width='10' height='5' fill='#ff0000'/></svg>");
        file.close();

        const QSize place(40, 40);
        const QPixmap picture =
            wn::SvgPicture(path, place, keepAspect ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio, ratio);
        QCOMPARE(picture.devicePixelRatio(), ratio);
        // At ratio 1.5 the 40 × 40 place becomes a 60 × 60 pixmap.
        QCOMPARE(picture.size(), place * ratio);
        const QImage image = picture.toImage();
        // Kept aspect: 40 × 20, centred, so the red quarter is 20 × 10 from y = 10.
        const QRectF red = keepAspect ? QRectF(0, 10, 20, 10) : QRectF(0, 0, 20, 20);
        // Converts logical coordinates to image pixels: at ratio 1.5, (10, 15) reads pixel (15,
        // 22).
        auto at = [&](qreal x, qreal y) { return image.pixelColor(int(x * ratio), int(y * ratio)); };
        QCOMPARE(at(red.center().x(), red.center().y()), QColor(Qt::red));
        // x = 30 lies past the red block in both cases (it ends at 20); alpha 0 means transparent.
        QCOMPARE(at(30, red.center().y()).alpha(), 0); // right of the quarter
        // red.bottom() is 20 in both cases, so y = 24 is checked; with kept aspect that is still
        // inside the drawing (y 10 to 30) but below the red block.
        QCOMPARE(at(red.center().x(), red.bottom() + 4).alpha(), 0); // below it
        // With kept aspect (38, 38) lies outside the drawing; stretched, it falls in the drawing's
        // blank part.
        QCOMPARE(at(38, 38).alpha(), 0);
    }
};

WN_TEST_MAIN(PictureButtonTest)

#include "test_picture_button.moc"
