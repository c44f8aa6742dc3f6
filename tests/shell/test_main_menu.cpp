#include "shell/frm_main_menu.h"
#include "shell/frm_maintenance.h"
#include "shell/frm_standard_dialog.h"
#include "shell/main_menu_items.h"
#include "shell/screen_hooks.h"
#include "store/database_ops.h"
#include "store/run_state.h"
#include "store/session_store.h"
#include "support/test_environment.h"
#include "util/folders.h"
#include "util/settings_store.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

// Answers the next standard dialog (button index, or -1 for its close box) once it shows.
void answerDialog(int press, int* shown = nullptr)
{
    QTimer::singleShot(0, [press, shown] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<wn::frmStandardDialog*>(w); dialog && dialog->isVisible()) {
                if (shown)
                    ++*shown;
                if (press < 0)
                    dialog->closeButton()->click();
                else
                    dialog->buttons()[press]->click();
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

void saveSession(const QString& groupId)
{
    wn::SessionStore& store = wn::sessionStore();
    store.PutSessionParam("GroupID", groupId);
    store.PutSessionParam("AirID", "7");
    QVERIFY(store.CloseSession());
}

} // namespace

class MainMenuTest : public QObject
{
    Q_OBJECT
    QString user_;

private slots:
    void init()
    {
        user_ = wn::test::NewScratchFolder("user");
        wn::Folders& f = wn::folders();
        f.programFolder = wn::test::NewScratchFolder("program");
        f.userFolder = user_;
        f.dataFolder = user_ + "/WingnoteData";
        f.userDataPath = user_ + "/User/UserData.dat";
        QVERIFY(!wn::test::PackGroup(wn::test::MiniGroupSource(), f.dataFolder).isEmpty());
        wn::runState() = wn::RunState{};
        wn::screenHooks() = wn::ScreenHooks{};
    }

    void loadsTheCurrentGroup()
    {
        int pagesWritten = 0;
        wn::screenHooks().writeStaticPages = [&] { ++pagesWritten; };
        wn::frmMainMenu menu;
        QVERIFY(menu.Load(nullptr));
        QCOMPARE(menu.windowTitle(), QString("Wingnote Aircraft Flashcards - wingnote.example"));
        QCOMPARE(wn::runState().catalog.current().GroupID, QString("7"));
        QCOMPARE(wn::runState().catalog.CurrentGroupCode, QString("MINI"));
        QCOMPARE(pagesWritten, 1);
        QVERIFY(menu.topLeftImage()->pixmap().width() > 0); // the group's own picture
        QVERIFY(QFile::exists(wn::folders().tempFolder + "/Wingnote-QUIZBG.bmp"));
        QVERIFY(QFile::exists(wn::folders().tempFolder + "/Wingnote-logo.bmp"));
        // the session database exists now, and saving works out of the box
        QVERIFY(wn::runState().SessionsAvailable);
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
        wn::frmMainMenu menu;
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
        wn::frmMainMenu menu;
        QVERIFY(menu.Load(nullptr));
        saveSession("7");
        int opened = 0, shown = 0;
        wn::screenHooks().openQuizSettings = [&](QWidget*) { ++opened; };
        answerDialog(answer, &shown);
        menu.ClickMenuItem(wn::StudyItem);
        QCOMPARE(shown, 1);
        QCOMPARE(opened, 1);
        QTEST(wn::runState().ResumingSession, "resuming");
        if (wn::runState().ResumingSession)
            QVERIFY(wn::sessionStore().SessionIsOpen()); // the settings screen reads from it
        wn::sessionStore().CloseSession();
        QTEST(wn::sessionStore().OpenSessionForRead(), "sessionKept");
        wn::sessionStore().CloseSession();
    }

    void noPromptForAGroupNoLongerInstalled()
    {
        wn::frmMainMenu menu;
        QVERIFY(menu.Load(nullptr));
        saveSession("99");
        int opened = 0, shown = 0;
        wn::screenHooks().openQuizSettings = [&](QWidget*) { ++opened; };
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, [&] { answerDialog(-1, &shown); });
        guard.start(50);
        menu.ClickMenuItem(wn::StudyItem);
        QCOMPARE(opened, 1);
        QCOMPARE(shown, 0);
        QVERIFY(!wn::runState().ResumingSession);
        QVERIFY(!wn::sessionStore().SessionIsOpen());
    }

    void exitStoresTheCurrentGroup()
    {
        auto* menu = new wn::frmMainMenu;
        QVERIFY(menu->Load(nullptr));
        menu->show();
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        wn::runState().catalog.CurrentGroupIndex = 1;
        QTest::keyClick(menu, Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!menu->isVisible(), 5000);
        QCOMPARE(wn::SettingsStore::get("Wingnote", "User", "CurrentGroup"), QString("1"));
        delete menu;
    }

    void noGroupInstalledSaysSoAndEnds()
    {
        QDir(wn::folders().dataFolder).removeRecursively();
        QDir().mkpath(wn::folders().dataFolder);
        QString shown;
        acceptMessageBox(&shown);
        wn::frmMainMenu menu;
        QVERIFY(!menu.Load(nullptr));
        QVERIFY2(shown.startsWith("There are no aircraft installed on this computer!\n\n"), qPrintable(shown));
    }

    void unreadableSessionDatabaseIsLeftAlone()
    {
        QDir().mkpath(wn::folders().userFolder + "/User");
        QFile broken(wn::folders().userDataPath);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a database");
        broken.close();
        wn::frmMainMenu menu;
        QVERIFY(menu.Load(nullptr));
        QVERIFY(!wn::runState().SessionsAvailable);
        QVERIFY(broken.open(QIODevice::ReadOnly));
        QCOMPARE(broken.readAll(), QByteArray("not a database"));
    }

    void maintenanceMessage()
    {
        wn::frmMaintenance window;
        QCOMPARE(window.message(), QString("This software is currently performing some important system maintenance.  "
                                           "This may take up to a few minutes.\nThank you for your patience.  "
                                           "Do not turn off your PC while this maintenance is taking place."));
    }

    void helicopterGroupShowsTheHelicopterPicture()
    {
        // make the fixture's group a helicopter group
        {
            wn::DatabasePtr db = wn::OpenProtected(wn::folders().dataFolder + "/Mini Trainer.dat");
            QVERIFY(db);
            QVERIFY(db->exec("UPDATE textconst SET ConstValue = 'Yes' WHERE ConstName = 'isHELICOPTER'"));
        }
        wn::frmMainMenu menu;
        QVERIFY(menu.Load(nullptr));
        QVERIFY(menu.showsHelicopterStudyPicture());
    }
};

WN_TEST_MAIN(MainMenuTest)
#include "test_main_menu.moc"
