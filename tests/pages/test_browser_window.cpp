/*
 * Tests the help window that shows a static page in an embedded web view: the caption and file
 * chosen for a menu index and page key, where the view sits inside the window, closing by Esc,
 * Ctrl+W or the Close button, and that a downloaded page loads with no scripts run and no outside
 * requests made. initTestCase writes the static pages once into a scratch Temp folder, and every
 * window in every test reads from that folder.
 */
#include "pages/help_browser_window.h"
#include "pages/page_files.h"
#include "pages/page_scheme.h"
#include "support/test_environment.h"
#include "util/folders.h"

#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEnginePage>
#include <QWebEngineView>

class BrowserWindowTest : public QObject
{
    Q_OBJECT
    QString temp_; // the run's Temp folder
private slots:
    void initTestCase()
    {
        // Runs once for the whole class, so all rows and tests share this folder and the pages
        // written into it.
        temp_ = wn::test::NewScratchFolder("temp");
        wn::WriteStaticPages(temp_);
    }

    // Index -1 picks Update Help whatever the key. An unknown key leaves no file while the caption
    // still follows index 1. Index 5 with an empty key expects a caption with no ampersand in it.
    void captionAndPage_data()
    {
        QTest::addColumn<int>("menuIndex");
        QTest::addColumn<QString>("pageKey");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("file");
        QTest::newRow("how to use from the menu")
            << 1 << "HOWTOUSE" << "Wingnote - How to Use this Software - wingnote.example" << "Wingnote-HowToUse.htm";
        QTest::newRow("update help, whatever the key")
            << -1 << "HOWTOUSE" << "Wingnote - Update Help - wingnote.example" << "Wingnote-UpdateHelp.htm";
        QTest::newRow("unknown key shows nothing") << 1 << "OTHER" << "Wingnote - How to Use this Software - wingnote.example"
                                                   << "";
        QTest::newRow("exit caption loses its ampersand") << 5 << "" << "Wingnote - Exit - wingnote.example" << "";
    }
    void captionAndPage()
    {
        QFETCH(int, menuIndex);
        QFETCH(QString, pageKey);
        QFETCH(QString, file);
        wn::HelpBrowserWindow window(temp_, menuIndex, pageKey);
        // QTEST reads the "caption" column itself, so that column needs no QFETCH.
        QTEST(window.windowTitle(), "caption");
        // The file name of an empty path is empty, so rows that expect no page compare against "".
        QCOMPARE(QFileInfo(window.shownFile()).fileName(), file);
    }

    void showsThePageInItsBrowser()
    {
        wn::HelpBrowserWindow window(temp_, 1, "HOWTOUSE");
        QSignalSpy loaded(window.browser(), &QWebEngineView::loadFinished);
        window.show();
        // Waits for both a finished load and a URL on the wingnote scheme, bounded at 30 s.
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty() && window.browser()->url().scheme() == "wingnote", 30000);
        QTRY_COMPARE_WITH_TIMEOUT(window.browser()->title(), QString("Wingnote - How to Use this Software"), 30000);
        // a frame of the background around the page
        QCOMPARE(window.browser()->geometry().topLeft(), QPoint(6, 6));
        // Width minus 12 leaves 6 px on each side. For example, a 600 px window gives a 588 px
        // browser.
        QCOMPARE(window.browser()->width(), window.width() - 12);
        // too small a window leaves the browser as it was, without an error
        const QRect before = window.browser()->geometry();
        // Lowering the minimum lets the 8×8 resize take effect. At 8 px, taking away the 12 px
        // frame would leave a negative width.
        window.setMinimumSize(1, 1);
        window.resize(8, 8);
        QCOMPARE(window.browser()->geometry(), before);
    }

    // The window closes from the keyboard even while the page has the focus, and by its button.
    void closesByKeysAndButton_data()
    {
        QTest::addColumn<int>("how"); // 0 Esc, 1 Ctrl+W, 2 the Close button
        QTest::newRow("Esc in the page") << 0;
        QTest::newRow("Ctrl+W in the page") << 1;
        QTest::newRow("Close button") << 2;
    }
    void closesByKeysAndButton()
    {
        QFETCH(int, how);
        wn::HelpBrowserWindow window(temp_, 1, "HOWTOUSE");
        QSignalSpy loaded(window.browser(), &QWebEngineView::loadFinished);
        QSignalSpy closed(&window, &QDialog::rejected);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty() && window.browser()->url().scheme() == "wingnote", 30000);
        // The button is looked up by its object name, so renaming it breaks this lookup.
        auto* close = window.findChild<QPushButton*>("closeButton");
        QVERIFY(close);
        QVERIFY(close->isVisible());
        QCOMPARE(close->text(), QString("Close"));
        // Requires the button to sit wholly below the page.
        QVERIFY(window.browser()->geometry().bottom() < close->geometry().top());
        if (how == 2) {
            QTest::mouseClick(close, Qt::LeftButton);
        } else {
            window.browser()->setFocus();
            // Keys go to the focus proxy, the child widget that takes the view's input. This
            // checks that the shortcuts work while the page has the focus.
            QWidget* keys = window.browser()->focusProxy();
            QVERIFY(keys);
            if (how == 0)
                QTest::keyClick(keys, Qt::Key_Escape);
            else
                QTest::keyClick(keys, Qt::Key_W, Qt::ControlModifier);
        }
        // A count of exactly 1 also shows that rejected is not emitted twice.
        QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, 10000);
        QVERIFY(!window.isVisible());
    }

    // A downloaded help page is shown with its formatting, but its scripts do not run and it
    // reaches neither the user's files nor the network.
    void downloadedPageIsInert()
    {
        // The local server counts every connection. The refresh, stylesheet, fetch and image in
        // the page all point at it, so calls must stay 0.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        int calls = 0;
        QObject::connect(&server, &QTcpServer::newConnection, [&] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++calls;
                socket->disconnectFromHost();
            }
        });
        // Uses the port the server was given, so nothing else on the machine is hit.
        const QString site = QString("http://127.0.0.1:%1/").arg(server.serverPort());
        const QString secret = QUrl::fromLocalFile(wn::test::ScratchRoot() + "/secret.txt").toString();
        // The page is written under the downloaded name for HowToUse. The window then shows its
        // prepared copy, the path ending -HowToUseDLR.htm.
        QFile page(wn::DownloadedPageFileName(temp_, wn::StaticPage::HowToUse));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write(("<html><head><title>Downloaded help</title>"
                    "<meta http-equiv=\"refresh\" content=\"1;url=" + site + "refresh\">"
                    "<link rel=\"stylesheet\" href=\"" + site + "css\"></head>"
                    "<body><b id=\"b\" style=\"color:#ff0000\">Help</b>"
                    "<script>document.title='pwned';fetch('" + secret + "');fetch('" + site + "fetch');</script>"
                    "<img src=\"x\" onerror=\"document.title='pwned'\"><iframe src=\"" + secret + "\"></iframe>"
                    "<img src=\"" + site + "img\"></body></html>").toUtf8());
        page.close();
        wn::HelpBrowserWindow window(temp_, 1, "HOWTOUSE");
        QSignalSpy loaded(window.browser(), &QWebEngineView::loadFinished);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(window.browser()->url().scheme() == "wingnote" && !loaded.isEmpty(), 30000);
        // Waits two seconds so that a one-second refresh would already have fired.
        QTest::qWait(2000); // past the refresh line's second
        QCOMPARE(calls, 0);
        QCOMPARE(window.browser()->title(), QString("Downloaded help"));
        QCOMPARE(window.browser()->url().scheme(), QString("wingnote"));
        QVERIFY(window.browser()->url().path().endsWith("-HowToUseDLR.htm"));
        // Removes the download so it does not stay in the shared Temp folder.
        QFile::remove(page.fileName());
    }
};

int main(int argc, char** argv)
{
    // Set up before the QApplication exists, as WebEngine needs the shared OpenGL attribute and
    // custom URL schemes registered before the application object is made.
    wn::test::IsolateEnvironment();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    wn::RegisterPageScheme();
    QApplication app(argc, argv);
    BrowserWindowTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_browser_window.moc"
