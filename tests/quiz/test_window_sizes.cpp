// Every window, built as the program builds it, on the smallest screen it must fit (1280×720
// at 100 %, and in a second run 2560×1440 at 200 %, see CMakeLists.txt): it opens on the
// screen, its minimum fits, everything it offers is inside it at that minimum, it can grow,
// and it comes back where the user left it.
#include "pages/help_browser_window.h"
#include "pages/page_files.h"
#include "pages/page_scheme.h"
#include "quiz/quiz_window.h"
#include "quiz_fixture.h"
#include "web_view_test_main.h"
#include "selection/card_browser.h"
#include "selection/progress_window.h"
#include "selection/quiz_settings_window.h"
#include "shell/app_style.h"
#include "shell/main_menu_window.h"
#include "shell/window_geometry.h"
#include "update/update_context.h"
#include "update/updates_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLayout>
#include <QScreen>

#include <functional>
#include <memory>

using namespace wn;
using namespace wn::test;

using WindowMaker = std::function<std::unique_ptr<QWidget>()>;
// QTest keeps each data-row value in a QVariant, so the factory type has to be a declared
// meta-type before addColumn and QFETCH can carry it. Every fetch then builds a fresh window of
// its own.
Q_DECLARE_METATYPE(WindowMaker)

class WindowSizesTest : public QObject
{
    Q_OBJECT
    AppContext context_{NewScratchFolder(QStringLiteral("settings"))};
    // Filled by MakeRun in initTestCase. The study row hands its handOver to QuizWindow, so every
    // study window built here starts from the same one-card run.
    WholeTestRun run_;
    // Path of the group file that MakeRun writes. The card list row opens it afresh for each
    // window it builds.
    QString groupFile_;

    // Builds the data table for both window tests. With remembering set, it stops after the four
    // windows whose geometry the restore test checks. Without it, all seven rows are added for the
    // fit test. Only the main menu row is marked not resizable.
    void addWindows(bool remembering)
    {
        QTest::addColumn<WindowMaker>("make");
        QTest::addColumn<bool>("resizable");
        QTest::newRow("main menu") << WindowMaker([this] { return std::make_unique<MainMenuWindow>(context_); })
                                   << false; // a picture layout that scales as a whole
        QTest::newRow("settings")
            << WindowMaker([this] { return std::make_unique<QuizSettingsWindow>(context_); }) << true;
        QTest::newRow("study")
            << WindowMaker([this] { return std::make_unique<QuizWindow>(context_, run_.handOver); }) << true;
        // The update window gets a context built from the same folders, settings and groups as the
        // other windows, so it reads the scratch settings too.
        QTest::newRow("updates") << WindowMaker([this] {
            return std::make_unique<UpdatesWindow>(UpdateContext{context_.folders, context_.settings, context_.groups});
        }) << true;
        if (remembering)
            return; // the others are remembered by the code that opens them
        QTest::newRow("help") << WindowMaker([this] {
            return std::make_unique<HelpBrowserWindow>(context_.folders.tempFolder, 1, QStringLiteral("HOWTOUSE"));
        }) << true;
        QTest::newRow("progress") << WindowMaker([] { return std::make_unique<ProgressWindow>(ProgressContext{}); })
                                  << true;
        QTest::newRow("card list") << WindowMaker([this] {
            return std::make_unique<CardBrowser>(OpenProtected(groupFile_), 101, QStringLiteral("Fixture"));
        }) << true;
    }

private slots:
    // The order matters. The scratch folders come first, so the written pages and the run file
    // land inside them. The pages go to tempFolder, which is the folder the help row is given.
    // MakeRun then writes the one-card group that the study and card list rows read.
    void initTestCase()
    {
        UseScratchFolders(context_.folders);
        WriteStaticPages(context_.folders.tempFolder);
        QVERIFY(MakeRun(context_, {Card{1, QStringLiteral("First?"), QStringLiteral("One.")}}, run_, &groupFile_));
    }

    void minimumFitsTheSmallestScreen_data() { addWindows(false); }
    void minimumFitsTheSmallestScreen()
    {
        QFETCH(WindowMaker, make);
        QFETCH(bool, resizable);
        const std::unique_ptr<QWidget> window = make();
        // The effective minimum is the larger of the layout's hint and any explicit minimum, per
        // dimension. For example, a hint of 600×400 with setMinimumSize(640, 0) gives 640×400.
        const QSize minimum = window->minimumSizeHint().expandedTo(window->minimumSize());
        QVERIFY2(minimum.width() <= kWindowRoom.width() && minimum.height() <= kWindowRoom.height(),
                 qPrintable(QStringLiteral("%1×%2").arg(minimum.width()).arg(minimum.height())));
        // A resizable window must allow strictly more than its minimum in both directions. An
        // unset maximum is QWIDGETSIZE_MAX, so it passes.
        if (resizable) {
            QVERIFY(window->maximumWidth() > minimum.width());
            QVERIFY(window->maximumHeight() > minimum.height());
        }
        // As it opens, it is on the screen; at its minimum nothing it offers is cut off.
        window->show();
        // Geometry is read only after the window is exposed, so it reflects where the platform
        // actually placed the window, not the size requested before showing.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QRect area = window->screen()->availableGeometry();
        QVERIFY2(area.contains(window->geometry()),
                 qPrintable(QStringLiteral("%1,%2 %3×%4 on %5,%6 %7×%8")
                                .arg(window->geometry().x()).arg(window->geometry().y())
                                .arg(window->width()).arg(window->height())
                                .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())));
        // Resizing alone leaves the layout pass queued. Activating it lays the children out now,
        // so the positions read below belong to the minimum size and not to the size the window
        // opened at.
        window->resize(minimum);
        if (QLayout* layout = window->layout())
            layout->activate();
        const QRect inside = window->rect();
        // Buttons hidden relative to the window (for example on a page not shown) are skipped. So
        // are buttons in another top-level window, such as a child dialog, because their
        // coordinates do not lie inside this rect.
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (!button->isVisibleTo(window.get()) || button->window() != window.get())
                continue;
            // The button's top-left, mapped into window coordinates, plus its size gives its full
            // rectangle. contains() then requires the whole button inside, not just a corner.
            const QRect at(button->mapTo(window.get(), QPoint(0, 0)), button->size());
            QVERIFY2(inside.contains(at),
                     qPrintable(QStringLiteral("%1 \"%2\" at %3,%4 %5×%6 outside %7×%8")
                                    .arg(button->objectName(), button->text())
                                    .arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height())
                                    .arg(inside.width()).arg(inside.height())));
        }
        // The window is closed before the unique_ptr deletes it, the same way a user would dismiss
        // it.
        window->close();
    }

    // The study window's title, the chapter, is never cut while a second line can hold it.
    void chapterTitleTakesTwoLines_data()
    {
        QTest::addColumn<QString>("text");
        // The width is converted to pixels with the application font's average character width in
        // the test body, so the rows hold on any font or scale.
        QTest::addColumn<int>("width"); // in average characters
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("cutShort");
        const QString title = QStringLiteral("FAA Private Pilot Oral Exam: Principles of Flight");
        QTest::newRow("fits") << title << 80 << title << false;
        QTest::newRow("two lines") << title << 30 << QStringLiteral("FAA Private Pilot Oral Exam:") << false;
        // At twelve average characters, even two lines cannot hold the title. The first line takes
        // what fits, and the rest is cut with an ellipsis.
        QTest::newRow("still too long") << title << 12 << QStringLiteral("FAA Private") << true;
        // A single word longer than a line has no place to break. The first line is left unchecked
        // (empty expected value), and only the cut and the widths are verified.
        QTest::newRow("one long word") << QStringLiteral("Aerodynamicsandaircraftperformance") << 12 << QString() << true;
    }
    void chapterTitleTakesTwoLines()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, first);
        QFETCH(bool, cutShort);
        const QFontMetrics metrics(QApplication::font());
        // For example, with an average character width of 7 px, the "two lines" row allows 30 × 7
        // = 210 px per line.
        const int pixels = width * metrics.averageCharWidth();
        const QString shown = TwoLineTitle(text, metrics, pixels);
        const QStringList lines = shown.split(QLatin1Char('\n'));
        // Whatever TwoLineTitle returns must be at most two lines, and each one no wider than the
        // allowed pixels.
        QVERIFY(lines.size() <= 2);
        for (const QString& line : lines)
            QVERIFY2(metrics.horizontalAdvance(line) <= pixels, qPrintable(line));
        // An empty expected first line means that row does not compare it.
        if (!first.isEmpty())
            QCOMPARE(lines.front(), first);
        // U+2026 is the horizontal ellipsis. A cut title must end with it, and an uncut one must
        // not.
        QCOMPARE(shown.endsWith(QChar(0x2026)), cutShort);
        // An uncut title loses nothing. Joining its lines with one space gives the text back, so
        // each break replaced exactly one space.
        if (!cutShort)
            QCOMPARE(lines.join(QLatin1Char(' ')), text);
    }

    // Only the first four rows. The other windows are placed by whoever opens them.
    void comesBackWhereItWasLeft_data() { addWindows(true); }
    void comesBackWhereItWasLeft()
    {
        QFETCH(WindowMaker, make);
        QFETCH(bool, resizable);
        QRect left;
        {
            const std::unique_ptr<QWidget> window = make();
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            const QRect area = window->screen()->availableGeometry();
            const QSize minimum = window->minimumSizeHint().expandedTo(window->minimumSize());
            // The window is moved by a few tens of pixels from the area's corner and grown by
            // 17×11. When less than 40 px remains beyond the minimum, the case is skipped instead
            // of failing on a screen too small for the move.
            if (minimum.width() + 40 > area.width() || minimum.height() + 40 > area.height())
                QSKIP(qPrintable(QStringLiteral("the test screen (%1×%2) is smaller than the window (%3×%4)")
                                     .arg(area.width()).arg(area.height())
                                     .arg(minimum.width()).arg(minimum.height())));
            // A fixed-size window keeps its size, so only its position is checked. A resizable one
            // gets odd increments unlikely to match any default; for example, 640×400 becomes
            // 657×411.
            const QSize size = resizable ? minimum + QSize(17, 11) : window->size();
            // The offset from the available area's top-left keeps the position away from any
            // default placement the platform might choose on its own.
            window->setGeometry(QRect(area.topLeft() + QPoint(23, 31), size));
            // The geometry actually applied is recorded. The first window is then closed and
            // destroyed at the end of this scope, before the second one exists.
            left = window->geometry();
            window->close();
        }
        const std::unique_ptr<QWidget> again = make();
        again->show();
        QVERIFY(QTest::qWaitForWindowExposed(again.get()));
        // The comparison is exact, position and size together.
        QCOMPARE(again->geometry(), left);
        again->close();
    }
};

int main(int argc, char** argv)
{
    // RunWebViewTest isolates the environment and registers the page scheme before constructing
    // QApplication, which the help window needs.
    return wn::test::RunWebViewTest<WindowSizesTest>(argc, argv);
}

#include "test_window_sizes.moc"
