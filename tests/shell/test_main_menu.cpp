#include "content/picture_cache.h"
#include "shell/app_style.h"
#include "shell/main_menu_items.h"
#include "shell/main_menu_window.h"
#include "shell/maintenance_window.h"
#include "shell/screen_hooks.h"
#include "shell/splash_window.h"
#include "shell/standard_dialog.h"
#include "store/app_context.h"
#include "store/database_ops.h"
#include "store/review_log.h"
#include "support/test_environment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

namespace {

// Answers the next resume prompt once it shows: 0 Yes, 1 No, 2 "No and delete this saved
// session", -1 closes it.
void answerDialog(int press, int* shown = nullptr)
{
    QTimer::singleShot(0, [press, shown] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                if (shown)
                    ++*shown;
                if (press < 0) {
                    box->close();
                    return;
                }
                const QMessageBox::ButtonRole roles[] = {QMessageBox::YesRole, QMessageBox::NoRole,
                                                         QMessageBox::DestructiveRole};
                for (QAbstractButton* button : box->buttons()) {
                    if (box->buttonRole(button) == roles[press]) {
                        button->click();
                        return;
                    }
                }
                return;
            }
        }
        answerDialog(press, shown);
    });
}

// Accepts the next message box once it shows, remembering its text.
void acceptMessageBox(QString* text)
{
    QTimer::singleShot(10, [text] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                *text = box->text();
                box->accept();
                return;
            }
        }
        acceptMessageBox(text);
    });
}

QString miniGroupPath(const wn::AppContext& context)
{
    return context.folders.dataFolder + "/Mini Trainer.dat";
}

// A session as a save writes it, on a chapter of the fixture's group (chapters: "" for that
// one, or the value to store).
void saveSession(wn::AppContext& context, const QString& groupId, QString chapters = QString())
{
    if (chapters.isNull()) {
        wn::DatabasePtr db = wn::OpenProtected(miniGroupPath(context));
        QVERIFY(db);
        wn::Statement link(*db, "SELECT LinkChapter FROM questionstests LIMIT 1");
        QVERIFY(link.next());
        chapters = link.text(0);
    }
    wn::SessionStore& store = context.sessions;
    store.PutSessionParam("GroupID", groupId);
    store.PutSessionParam("AirID", "7");
    store.PutSessionParam("Chapters", chapters);
    QVERIFY(store.CloseSession());
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7919 + 31) % 241);
    return bytes;
}

} // namespace

class MainMenuTest : public QObject
{
    Q_OBJECT
    QString user_;
    std::unique_ptr<wn::AppContext> context_; // a fresh run per case

private slots:
    // The screens are looked at as the program shows them: with the application style sheet.
    void initTestCase() { wn::UseApplicationStyleSheet(); }

    void init()
    {
        user_ = wn::test::NewScratchFolder("user");
        context_ = std::make_unique<wn::AppContext>();
        wn::Folders& f = context_->folders;
        f.programFolder = wn::test::NewScratchFolder("program");
        f.userFolder = user_;
        f.dataFolder = user_ + "/WingnoteData";
        f.userDataPath = user_ + "/User/UserData.dat";
        QVERIFY(!wn::test::PackGroup(wn::test::MiniGroupSource(), f.dataFolder).isEmpty());
        wn::screenHooks() = wn::ScreenHooks{};
    }

    void loadsTheCurrentGroup()
    {
        int pagesWritten = 0;
        wn::screenHooks().writeStaticPages = [&] { ++pagesWritten; };
        wn::MainMenuWindow menu(*context_);
        QVERIFY(menu.Load(nullptr));
        QCOMPARE(menu.windowTitle(), QString("Wingnote Aircraft Flashcards - wingnote.example"));
        QCOMPARE(context_->groups.catalog.current().GroupID, QString("7"));
        QCOMPARE(context_->groups.catalog.CurrentGroupCode, QString("MINI"));
        QCOMPARE(pagesWritten, 1);
        QVERIFY(menu.topLeftImage()->pixmap().width() > 0); // the group's own picture
        QVERIFY(QFile::exists(context_->folders.tempFolder + "/Wingnote-QUIZBG.bmp"));
        QVERIFY(QFile::exists(context_->folders.tempFolder + "/Wingnote-logo.bmp"));
        // the session database exists now, and saving works out of the box
        QVERIFY(context_->run.SessionsAvailable);
        // the captions that drive the clicks
        QCOMPARE(menu.itemCaption(0), QString());
        QCOMPARE(menu.itemCaption(2), QString("Study Flashcards"));
        QCOMPARE(menu.itemCaption(5), QString("&Exit"));
        QVERIFY(!menu.menuItem(0)->isVisible() && menu.menuItem(0)->isHidden());
        for (int i = 1; i < 5; ++i)
            QCOMPARE(menu.menuItem(i)->accessibleName(), menu.itemCaption(i));
        QVERIFY(!menu.showsHelicopterStudyPicture());
    }

    void aDoubleClickOpensTheSettingsOnce()
    {
        wn::MainMenuWindow menu(*context_);
        QVERIFY(menu.Load(nullptr));
        int opened = 0;
        wn::screenHooks().openQuizSettings = [&](QWidget*) {
            ++opened;
            menu.ClickMenuItem(wn::StudyItem); // the second click arrives while the first runs
        };
        menu.menuItem(wn::StudyItem)->click();
        QCOMPARE(opened, 1);
        menu.ClickMenuItem(wn::HiddenItem); // the hidden item does nothing
        QCOMPARE(opened, 1);
    }

    void resumePrompt_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("resuming");
        QTest::addColumn<bool>("sessionKept");
        QTest::newRow("Yes") << 0 << true << true;
        QTest::newRow("No") << 1 << false << true;
        QTest::newRow("close box") << -1 << false << true;
        QTest::newRow("No and delete") << 2 << false << false;
    }
    void resumePrompt()
    {
        QFETCH(int, answer);
        wn::MainMenuWindow menu(*context_);
        QVERIFY(menu.Load(nullptr));
        saveSession(*context_, "7");
        int opened = 0, shown = 0;
        wn::screenHooks().openQuizSettings = [&](QWidget*) { ++opened; };
        answerDialog(answer, &shown);
        menu.ClickMenuItem(wn::StudyItem);
        QCOMPARE(shown, 1);
        QCOMPARE(opened, 1);
        QTEST(context_->run.ResumingSession, "resuming");
        if (context_->run.ResumingSession)
            QVERIFY(context_->sessions.SessionIsOpen()); // the settings screen reads from it
        context_->sessions.CloseSession();
        QTEST(context_->sessions.OpenSessionForRead(), "sessionKept");
        context_->sessions.CloseSession();
    }

    void noPromptForAGroupNoLongerInstalled()
    {
        wn::MainMenuWindow menu(*context_);
        QVERIFY(menu.Load(nullptr));
        saveSession(*context_, "99");
        int opened = 0, shown = 0;
        wn::screenHooks().openQuizSettings = [&](QWidget*) { ++opened; };
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, [&] { answerDialog(-1, &shown); });
        guard.start(50);
        menu.ClickMenuItem(wn::StudyItem);
        QCOMPARE(opened, 1);
        QCOMPARE(shown, 0);
        QVERIFY(!context_->run.ResumingSession);
        QVERIFY(!context_->sessions.SessionIsOpen());
    }

    // The due line is counted on a worker: it shows once the menu is up, and a refresh shows
    // a change of the history, also when the refresh is asked for while a count still runs.
    void dueLineShowsAndFollowsTheHistory()
    {
        wn::MainMenuWindow menu(*context_);
        QSignalSpy shown(&menu, &wn::MainMenuWindow::dueLineShown);
        QVERIFY(menu.Load(nullptr));
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 10000);
        const QString before = menu.dueLineText();
        QVERIFY2(before.startsWith(QString("0 cards due today \u00b7 ")) && before.endsWith(" new"),
                 qPrintable(before));
        const int fresh = before.section(QString(" \u00b7 "), 1).section(' ', 0, 0).toInt();
        QVERIFY(fresh > 1);

        wn::GroupFiles& groups = context_->groups;
        QVERIFY(groups.openFile(groups.current().DatabasePath).ok());
        qint64 card = 0;
        {
            wn::Statement first(*groups.connection(),
                                "SELECT QuestionID FROM questions WHERE IFNULL(AnswerText, '') <> '' LIMIT 1");
            QVERIFY(first.next());
            card = first.integer(0);
        }
        const wn::ReviewTarget review{context_->folders.userDataPath, groups.currentGroupId()};
        shown.clear();
        menu.RefreshDueLine(); // counts while the card is studied
        QVERIFY(groups.writeDifficulty(card, 2, review, 3).ok());
        groups.close();
        menu.RefreshDueLine(); // asked while that count may still run
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 2, 10000); // the second request is not dropped
        QCOMPARE(menu.dueLineText().section(QString(" \u00b7 "), 1), QString("%1 new").arg(fresh - 1));
        QVERIFY(menu.findChild<QLabel*>("dueTodayLabel")->isVisibleTo(&menu));
    }

    // The splash's bar follows every step of the start, but is not painted more often than
    // a screen shows frames: a quick start's score of steps costs one paint, and what was
    // not painted at once is painted when the thread is free.
    void splashBarPaintsOncePerFrame()
    {
        wn::SplashWindow splash;
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        QFrame* strip = splash.findChild<QFrame*>("progressStrip");
        QFrame* fill = splash.findChild<QFrame*>("progressFill");
        QVERIFY(strip && fill);
        struct PaintCounter : QObject
        {
            int paints = 0;
            bool eventFilter(QObject*, QEvent* event) override
            {
                paints += event->type() == QEvent::Paint;
                return false;
            }
        } counter;
        strip->installEventFilter(&counter);
        QTest::qWait(20); // a frame after the first paint
        counter.paints = 0;
        for (int percent = 5; percent <= 95; percent += 5) {
            splash.SetPercent(percent);
            QCOMPARE(fill->width(), strip->width() * percent / 100);
        }
        QCOMPARE(counter.paints, 1);
        QTRY_VERIFY_WITH_TIMEOUT(counter.paints >= 2, 5000); // the last width, once free
        QTest::qWait(20);
        counter.paints = 0;
        splash.SetPercent(100);
        QCOMPARE(counter.paints, 1); // a frame later: at once again
        QCOMPARE(splash.percent(), 100);
    }

    // The pictures kept between starts are those the windows draw: the menu and the splash
    // look the same drawn, drawn into a new cache, and read back from it.
    void keptPicturesLookAsDrawn()
    {
        const QString path = wn::test::NewScratchFolder("pictures") + "/pictures.cache";
        auto look = [&](wn::PictureCache* pictures) {
            wn::MainMenuWindow menu(*context_, nullptr, pictures);
            [&] { QVERIFY(menu.Load(nullptr, pictures)); }();
            wn::SplashWindow splash(nullptr, pictures);
            return std::pair{menu.grab().toImage(), splash.grab().toImage()};
        };
        // Antialiased text comes out a few pixels different the first time a process draws
        // a font at a size (which glyphs Qt's caches already hold): the comparison is made
        // once this test's process has drawn the menu once.
        look(nullptr);
        const auto drawn = look(nullptr);
        QVERIFY(!drawn.first.isNull() && !drawn.second.isNull());
        {
            wn::PictureCache fresh(path);
            QVERIFY(look(&fresh) == drawn);
            QVERIFY(fresh.save());
        }
        wn::PictureCache kept(path);
        int drawnAgain = 0;
        kept.picture(":/shell/pictures/splash.svg", [&] { ++drawnAgain; return QImage(); });
        QCOMPARE(drawnAgain, 0);
        QVERIFY(look(&kept) == drawn);
    }

    void exitStoresTheCurrentGroup()
    {
        auto* menu = new wn::MainMenuWindow(*context_);
        QVERIFY(menu->Load(nullptr));
        menu->show();
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        context_->groups.catalog.CurrentGroupIndex = 1;
        QTest::keyClick(menu, Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!menu->isVisible(), 5000);
        QCOMPARE(context_->settings.get("Wingnote", "User", "CurrentGroup"), QString("1"));
        delete menu;
    }

    void noGroupInstalledSaysSoAndEnds()
    {
        QDir(context_->folders.dataFolder).removeRecursively();
        QDir().mkpath(context_->folders.dataFolder);
        QString shown;
        acceptMessageBox(&shown);
        wn::MainMenuWindow menu(*context_);
        QVERIFY(!menu.Load(nullptr));
        QVERIFY2(shown.startsWith("There are no aircraft installed on this computer!\n\n"), qPrintable(shown));
    }

    // One start with a good group and several files that hold no usable group: the good
    // group is used, and one message names every other file with its reason. Without the
    // good group the same message ends the program, instead of the advice to reinstall.
    void unusableGroupFilesAreNamedAtStart_data()
    {
        QTest::addColumn<bool>("withGood");
        QTest::newRow("G01-G04 G06 G10 G13-G15 beside a good group") << true;
        QTest::newRow("only unusable files") << false;
    }
    void unusableGroupFilesAreNamedAtStart()
    {
        QFETCH(bool, withGood);
        const QString data = context_->folders.dataFolder;
        writeBytes(data + "/G01 random.dat", randomBytes(8192));
        writeBytes(data + "/G02 empty.dat", QByteArray());
        const QList<QPair<QString, QString>> damaged{
            {"G06 no questions.dat", "DROP TABLE questions"},
            {"G10 no links.dat", "DROP TABLE QuestionsTests"},
            {"G13 unlisted.dat", "UPDATE tblSettings SET SValue = '5' WHERE SName = 'GroupID'"},
            {"G14 letters.dat", "UPDATE tblSettings SET SValue = 'seven' WHERE SName = 'GroupID'"}};
        for (const auto& [name, sql] : damaged) {
            QVERIFY(QFile::copy(miniGroupPath(*context_), data + "/" + name));
            wn::DatabasePtr db = wn::OpenProtected(data + "/" + name);
            QVERIFY(db && db->exec(sql));
        }
        {
            wn::DatabasePtr other = wn::CreateDatabaseFile(data + "/G15 foreign.dat", false);
            QVERIFY(other && other->exec("CREATE TABLE contacts (name)"));
        }
        if (!withGood)
            QVERIFY(QFile::remove(miniGroupPath(*context_)));

        QString shown;
        acceptMessageBox(&shown);
        wn::MainMenuWindow menu(*context_);
        QCOMPARE(menu.Load(nullptr), withGood);
        QVERIFY2(shown.startsWith("Wingnote could not use these files in its aircraft folder (" + data + "):\n"),
                 qPrintable(shown));
        for (const QString& line :
             {QString("\n- G01 random.dat: it is damaged or is not an aircraft file ("),
              QString("\n- G02 empty.dat: the file is empty."), QString("\n- G06 no questions.dat: it has no questions table."),
              QString("\n- G10 no links.dat: it has no questionstests table."),
              QString("\n- G13 unlisted.dat: its GroupID 5 is not listed in its own Groups table."),
              QString("\n- G14 letters.dat: its GroupID \"seven\" is not a number."),
              QString("\n- G15 foreign.dat: it is not an aircraft file (it has no Groups, ")})
            QVERIFY2(shown.contains(line), qPrintable(line + " missing from:\n" + shown));
        QVERIFY(!shown.contains("Mini Trainer.dat"));
        QVERIFY(!shown.contains("There are no aircraft installed"));
        if (withGood) {
            QVERIFY(shown.endsWith("The other aircraft are ready to use. Remove or replace these files to stop this message."));
            QCOMPARE(context_->groups.catalog.current().GroupID, QString("7"));
            QCOMPARE(context_->groups.catalog.current().DatabasePath, miniGroupPath(*context_));
            QVERIFY(menu.isReady());
            QVERIFY(menu.topLeftImage()->pixmap().width() > 0); // the good group's picture
        } else {
            QVERIFY(shown.contains("No aircraft could be loaded, so Wingnote will close now."));
        }
    }

    // A session file that cannot be used: said once at start-up with the reason, Save and
    // the resume prompt stay off, and the file is left exactly as it was.
    void unusableSessionFileIsNamedAndLeftAlone_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("S01 not a database") << "not a database" << "it is damaged or is not a session file (";
        QTest::newRow("S01 random bytes") << "random" << "it is damaged or is not a session file (";
        QTest::newRow("S02 zero bytes") << "" << "the file is empty.";
        QTest::newRow("S03 a folder") << "folder" << "it is a folder, not a file.";
        QTest::newRow("S04 a table missing") << "table" << "it has no SessionSummary table.";
    }
    void unusableSessionFileIsNamedAndLeftAlone()
    {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        const QString path = context_->folders.userDataPath;
        QDir().mkpath(context_->folders.userFolder + "/User");
        if (damage == "folder") {
            QVERIFY(QDir().mkpath(path));
        } else if (damage == "table") {
            QVERIFY(wn::EnsureUserDataFile(path));
            wn::DatabasePtr db = wn::OpenProtected(path);
            QVERIFY(db && db->exec("DROP TABLE SessionSummary"));
        } else {
            writeBytes(path, damage == "random" ? randomBytes(4096) : damage.toUtf8());
        }
        QFile broken(path);
        const QByteArray before = broken.open(QIODevice::ReadOnly) ? broken.readAll() : QByteArray();
        broken.close();

        QString shown;
        acceptMessageBox(&shown);
        wn::MainMenuWindow menu(*context_);
        QVERIFY(menu.Load(nullptr));
        QVERIFY(!context_->run.SessionsAvailable);
        QVERIFY2(shown.startsWith("Saved sessions are unavailable: Wingnote cannot use its session file " + path +
                                  " because " + reason),
                 qPrintable(shown));
        QVERIFY(QFileInfo(path).isDir() == (damage == "folder"));
        if (damage != "folder") {
            QVERIFY(broken.open(QIODevice::ReadOnly));
            QCOMPARE(broken.readAll(), before);
        }
        // and the study item opens the settings without a prompt
        int opened = 0;
        wn::screenHooks().openQuizSettings = [&](QWidget*) { ++opened; };
        menu.ClickMenuItem(wn::StudyItem);
        QCOMPARE(opened, 1);
        QVERIFY(!context_->run.ResumingSession);
    }

    // Values no save writes, or chapters the group does not have, would leave the settings
    // with nothing to select: the session is not offered, the user is told why, and it stays.
    void unusableSavedSessionIsNotResumed_data()
    {
        QTest::addColumn<QString>("groupId");
        QTest::addColumn<QString>("chapters");
        QTest::addColumn<QString>("reason");
        QTest::newRow("S06 chapters of letters") << "7" << "abc|def" << "its value \"abc|def\" for Chapters";
        QTest::newRow("S06 GroupID of letters") << "seven" << "" << "its value \"seven\" for GroupID";
        QTest::newRow("S07 chapters the group lacks") << "7" << "99998|99999" << "none of its chapters (99998, 99999)";
    }
    void unusableSavedSessionIsNotResumed()
    {
        QFETCH(QString, groupId);
        QFETCH(QString, chapters);
        QFETCH(QString, reason);
        wn::MainMenuWindow menu(*context_);
        QVERIFY(menu.Load(nullptr));
        saveSession(*context_, groupId, chapters.isEmpty() ? QString() : chapters);
        int opened = 0, prompts = 0;
        wn::screenHooks().openQuizSettings = [&](QWidget*) { ++opened; };
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, [&] { answerDialog(-1, &prompts); });
        guard.start(50);
        QString shown;
        acceptMessageBox(&shown);
        menu.ClickMenuItem(wn::StudyItem);
        QCOMPARE(prompts, 0);
        QCOMPARE(opened, 1);
        QVERIFY(!context_->run.ResumingSession);
        QVERIFY2(shown.startsWith("Your saved session cannot be resumed: "), qPrintable(shown));
        QVERIFY2(shown.contains(reason), qPrintable(shown));
        QVERIFY(!context_->sessions.SessionIsOpen());
        QVERIFY(context_->sessions.OpenSessionForRead()); // left for the next save to replace
        context_->sessions.CloseSession();
    }

    void maintenanceMessage()
    {
        wn::MaintenanceWindow window;
        QCOMPARE(window.message(), QString("This software is currently performing some important system maintenance.  "
                                           "This may take up to a few minutes.\nThank you for your patience.  "
                                           "Do not turn off your PC while this maintenance is taking place."));
    }

    void helicopterGroupShowsTheHelicopterPicture()
    {
        // make the fixture's group a helicopter group
        {
            wn::DatabasePtr db = wn::OpenProtected(context_->folders.dataFolder + "/Mini Trainer.dat");
            QVERIFY(db);
            QVERIFY(db->exec("UPDATE textconst SET ConstValue = 'Yes' WHERE ConstName = 'isHELICOPTER'"));
        }
        wn::MainMenuWindow menu(*context_);
        QVERIFY(menu.Load(nullptr));
        QVERIFY(menu.showsHelicopterStudyPicture());
    }
};

WN_TEST_MAIN(MainMenuTest)
#include "test_main_menu.moc"
