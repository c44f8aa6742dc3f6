// The updates screen: its rows, tick boxes, bar button, busy state and group selection.
#include "shell/app_style.h"
#include "shell/screen_hooks.h"
#include "update/updates_window.h"
#include "update_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

using namespace wn;
using namespace wn::test;

namespace {

// The screen with its message boxes recorded instead of shown.
class TestScreen : public UpdatesWindow
{
public:
    TestScreen() : UpdatesWindow(TestContext()) {}
    bool askYesNo(const QString& text) override
    {
        questions << text;
        // Each question is recorded, then answered from the front of the answers queue; once the
        // queue is empty every answer is No, so answers = {true} says Yes to the first question
        // only.
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    // Information and warnings land in the same list, so a test that expects no messages at all
    // covers both kinds.
    void inform(const QString& text) override { messages << text; }
    void warn(const QString& text) override { messages << text; }
    // Reports success without starting any process or quitting, so nothing leaves the test run.
    bool startAndQuit(const QString&, const QStringList&) override { return true; }
    QStringList questions, messages;
    QList<bool> answers;
};

// A server that offers group 23 as a file that takes seconds to arrive.
std::unique_ptr<ScriptedServer> slowGroupServer(const QByteArray& file)
{
    // The reply depends only on the request target: a target with ver= gets "nodata", one with
    // inst= gets the listing of file name, date and size, and any other target gets the file
    // itself.
    return std::make_unique<ScriptedServer>([file](const QByteArray& target) {
        if (target.contains("ver="))
            return Reply(200, "nodata");
        if (target.contains("inst="))
            return Reply(200, "23.dat\r\n1/1/2027\r\n" + QByteArray::number(file.size()));
        Script s = Reply(200, file);
        // At 4096 bytes every 10 ms, 2 MiB arrives in 512 chunks over at least about five seconds,
        // long enough for the tests to act while the transfer is still running.
        s.chunkSize = 4096;
        s.chunkDelayMs = 10;
        return s;
    });
}

QStringList dataFiles()
{
    // Hidden files are listed too, so a left-over partial or hidden temporary file makes a
    // before/after comparison fail.
    return QDir(folders().dataFolder).entryList(QDir::Files | QDir::Hidden);
}

int rowOf(const QString& groupId)
{
    // Stays -1 unless FindGroupName writes an index through the pointer.
    int index = -1;
    runState().catalog.FindGroupName(groupId, &index);
    return index;
}

void putSetting(const QString& key, const QString& value)
{
    // Every setting the tests read or write sits under the Wingnote/Updates section, keyed as
    // GroupNN with "1" for ticked and "0" for unticked.
    settingsStore().put(QStringLiteral("Wingnote"), QStringLiteral("Updates"), key, value);
}

} // namespace

class UpdateScreenTest : public QObject
{
    Q_OBJECT
    wn::test::UpdateTestContext updateContext_; // the run the update code works on

private slots:
    // The screens are looked at as the program shows them: with the application style sheet.
    void initTestCase() { wn::UseApplicationStyleSheet(); }

    void init()
    {
        // Each test starts from fresh scratch folders, so files written by one test do not reach
        // the next.
        UseScratchFolders(QStringLiteral("screen"));
        // Two installed groups; the first lists four groups, of which three are offered.
        for (int id : {20, 21}) {
            const QString path = folders().dataFolder + QStringLiteral("/G%1.dat").arg(id);
            QVERIFY(MakeGroupFile(path, true, id, QStringLiteral("1/1/2026")));
            DatabasePtr db = OpenProtected(path);
            // Only G20 carries the group list, a release date newer than the one both files were
            // made with, and the offered list 20,21,23; group 22 is listed but not offered.
            if (id == 20) {
                QVERIFY(Exec(*db, QStringLiteral("INSERT INTO Groups VALUES (21, 'Group 21', 'G21'), (22, 'Group 22', 'G22'), "
                                                 "(23, 'Group 23', 'G23')")));
                QVERIFY(Exec(*db, QStringLiteral("UPDATE tblSettings SET SValue = '2/1/2026' WHERE SName = 'DateOfRelease'")));
                QVERIFY(Exec(*db, QStringLiteral("INSERT INTO tblSettings VALUES ('AvailableGroups', '20,21,23')")));
            }
        }
        // All four groups start ticked in the settings, including 22, which must still get no
        // visible row.
        for (int id : {20, 21, 22, 23})
            putSetting(QStringLiteral("Group%1").arg(id), QStringLiteral("1"));
        // The catalog is rebuilt from the settings and the data folder on each test, so indices
        // and the current group come from this test's files.
        runState().catalog = TestGroupTable();
        runState().catalog.GetTestGroups(settingsStore(), folders().dataFolder, true, false);
        runState().catalog.ChooseCurrentGroup(QString());
        // Cleared before each test because one test installs a hook that captures one of its own
        // locals by reference.
        screenHooks().refreshMainMenu = nullptr;
    }

    // Over plain http the screen says that the connection is not private.
    void notPrivateNotice_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("shown");
        // The scheme is matched without regard to case: capital HTTP still counts as plain http,
        // while https does not.
        QTest::newRow("http") << "http://127.0.0.1:8642/" << true;
        QTest::newRow("HTTP in capitals") << "HTTP://updates.example.org/quor2/" << true;
        QTest::newRow("https") << "https://updates.example.org/quor2/" << false;
    }
    void notPrivateNotice()
    {
        QFETCH(QString, url);
        QFETCH(bool, shown);
        UseServer(url);
        TestScreen screen;
        // isHidden is used rather than isVisible because the screen is never shown in this test.
        QCOMPARE(!screen.notPrivateLabel->isHidden(), shown);
        if (shown)
            QVERIFY(screen.notPrivateLabel->text().startsWith(
                QStringLiteral("The connection to the update server is not private")));
    }

    void rowsShowWhatCanBeDone()
    {
        TestScreen screen;
        QCOMPARE(screen.windowTitle(), QStringLiteral("Program Updates"));
        QCOMPARE(screen.versionLabel->text(), QStringLiteral("Wingnote ver. 2.27"));
        const int g20 = rowOf("20"), g21 = rowOf("21"), g22 = rowOf("22"), g23 = rowOf("23");
        // Group 22 is not offered any more: no row.
        QVERIFY(screen.groupCheck(g22)->parentWidget()->isHidden());
        QVERIFY(!screen.groupCheck(g23)->parentWidget()->isHidden());
        QCOMPARE(screen.groupButton(g23)->text(), QStringLiteral("Group 23"));
        // G20 is installed and G23 is not, so G20 offers Select and Update while both of G23's
        // buttons install it.
        QCOMPARE(screen.actionTag(screen.installedButton(g20)), QStringLiteral("imgSelect"));
        QCOMPARE(screen.actionTag(screen.upToDateButton(g20)), QStringLiteral("imgCheckUpdates"));
        QCOMPARE(screen.actionTag(screen.installedButton(g23)), QStringLiteral("imgInstall"));
        QCOMPARE(screen.actionTag(screen.upToDateButton(g23)), QStringLiteral("imgInstall"));
        QVERIFY(screen.groupCheck(g21)->isChecked());
        // Fully checked because every offered row is ticked in the settings.
        QCOMPARE(screen.tickAllCheck->checkState(), Qt::Checked);
        QVERIFY(screen.updateTickedButton->isEnabled());
        QVERIFY(!screen.installedButton(g20)->accessibleName().isEmpty());
        // Each action says what it does beside its icon.
        QCOMPARE(screen.installedButton(g20)->text(), QStringLiteral("Select"));
        QCOMPARE(screen.upToDateButton(g20)->text(), QStringLiteral("Update"));
        QCOMPARE(screen.installedButton(g23)->text(), QStringLiteral("Install"));
        for (int row : {g20, g21, g23})
            for (QToolButton* action : {screen.installedButton(row), screen.upToDateButton(row)})
                QCOMPARE(action->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        // The current aircraft, and only it, is marked.
        const int current = runState().catalog.CurrentGroupIndex;
        // A current group must exist for the marking below to be checked at all.
        QVERIFY(current >= 0);
        for (int row : {g20, g21, g23}) {
            const QString name = runState().catalog.rows[std::size_t(row)].GroupName;
            const bool isCurrent = row == current;
            QCOMPARE(screen.groupButton(row)->text(), isCurrent ? name + QStringLiteral(" (current)") : name);
            QCOMPARE(screen.groupButton(row)->font().bold(), isCurrent);
        }
        QVERIFY(screen.progressBar->isHidden());
        // The screenshot is taken only when the environment variable names a file to save it to.
        if (qEnvironmentVariableIsSet("WN_SCREENSHOT_IDLE")) {
            screen.show();
            screen.grab().save(qEnvironmentVariable("WN_SCREENSHOT_IDLE"));
        }
    }

    void ticksDriveTheHeaderAndTheBarButton()
    {
        const int g20 = rowOf("20"), g21 = rowOf("21"), g23 = rowOf("23");
        // With 20 and 21 marked up to date, ticking only them leaves the bar button nothing to do.
        runState().catalog.rows[std::size_t(g20)].UpToDate = QStringLiteral("1");
        runState().catalog.rows[std::size_t(g21)].UpToDate = QStringLiteral("1");
        TestScreen screen;
        // Unticking one of the three offered rows makes the header partial and stores "0" for that
        // group at once.
        screen.groupCheck(g23)->click();
        QCOMPARE(screen.tickAllCheck->checkState(), Qt::PartiallyChecked);
        QCOMPARE(settingsStore().get("Wingnote", "Updates", "Group23"), QStringLiteral("0"));
        // Only current, installed groups ticked: nothing for the bar button to do.
        QVERIFY(!screen.updateTickedButton->isEnabled());
        screen.groupCheck(g23)->click();
        QVERIFY(screen.updateTickedButton->isEnabled());
        QCOMPARE(screen.tickAllCheck->checkState(), Qt::Checked);
        // Clicking a fully checked header clears every row and writes "0" for each group.
        screen.tickAllCheck->click();
        QCOMPARE(screen.tickAllCheck->checkState(), Qt::Unchecked);
        QVERIFY(!screen.groupCheck(g20)->isChecked());
        QCOMPARE(settingsStore().get("Wingnote", "Updates", "Group20"), QStringLiteral("0"));
        QVERIFY(!screen.updateTickedButton->isEnabled());
    }

    void currentGroupShowsTickedOnlyWhenTheScreenOpens()
    {
        const int current = runState().catalog.CurrentGroupIndex;
        // Although the current group is stored as unticked, it still shows ticked when the screen
        // opens.
        putSetting(QStringLiteral("Group") + runState().catalog.current().GroupID, QStringLiteral("0"));
        TestScreen screen;
        QVERIFY(screen.groupCheck(current)->isChecked());
        putSetting(QStringLiteral("Group") + runState().catalog.current().GroupID, QStringLiteral("0"));
        // A refresh after opening follows the stored setting, so the current group now shows
        // unticked.
        screen.RefreshGroups();
        QVERIFY(!screen.groupCheck(current)->isChecked());
    }

    void selectingAGroupMakesItCurrentAndCloses()
    {
        int refreshed = 0;
        screenHooks().refreshMainMenu = [&refreshed] { ++refreshed; };
        // Picks whichever of 20 and 21 is not current, so the click really changes the current
        // group.
        const int other = runState().catalog.CurrentGroupIndex == rowOf("20") ? rowOf("21") : rowOf("20");
        TestScreen screen;
        screen.show();
        screen.groupButton(other)->click();
        QCOMPARE(runState().catalog.CurrentGroupIndex, other);
        // The current code is "G" followed by the group id, matching the codes the group list was
        // filled with.
        QCOMPARE(runState().catalog.CurrentGroupCode, QStringLiteral("G") + runState().catalog.current().GroupID);
        QCOMPARE(screen.result(), int(QDialog::Accepted));
        QVERIFY(!screen.isVisible());
        // The main menu is refreshed exactly once.
        QCOMPARE(refreshed, 1);
    }

    void backKeepsTheCurrentGroup()
    {
        const int current = runState().catalog.CurrentGroupIndex;
        TestScreen screen;
        screen.show();
        screen.backButton->click();
        QCOMPARE(runState().catalog.CurrentGroupIndex, current);
        QVERIFY(!screen.isVisible());
    }

    // While a download runs, nothing that starts another operation or leaves the screen can
    // be clicked; the progress shows, and Cancel asks first.
    void busyScreenShowsProgressAndRefusesASecondStart()
    {
        // 2 MiB is 2048 Kb, the total the status label is expected to show.
        const QByteArray file(2 * 1024 * 1024, 'z');
        const auto server = slowGroupServer(file);
        UseServer(server->baseUrl());
        const QStringList before = dataFiles();
        TestScreen screen;
        screen.show();
        QVERIFY(screen.programUpdateLink->isEnabled());
        QSignalSpy progress(&screen.operations(), &UpdateOperations::progress);
        QSignalSpy ended(&screen.operations(), &UpdateOperations::groupsProcessed);
        // The single Yes answers the install question, so the download starts.
        screen.answers = {true};
        screen.installedButton(rowOf("23"))->click();
        // Two progress signals mean data is actually arriving, not just a request being made.
        QTRY_VERIFY_WITH_TIMEOUT(progress.size() >= 2, 20000);
        QVERIFY(!screen.isIdle());
        QVERIFY(screen.cancelLink->isVisible());
        QVERIFY(screen.progressBar->isVisible());
        QVERIFY(!screen.updateTickedButton->isEnabled());
        QVERIFY(!screen.backButton->isEnabled());
        QVERIFY(!screen.programUpdateLink->isEnabled());
        QVERIFY(!screen.installedButton(rowOf("20"))->isEnabled());
        QVERIFY(!screen.tickAllCheck->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(screen.statusLabel->text().contains(QStringLiteral(" / 2048.00 Kb")), 20000);
        // The progress counts up to the announced size.
        const QList<QVariant> last = progress.last();
        QVERIFY(last.at(0).toLongLong() > 0);
        QCOMPARE(last.at(1).toLongLong(), qint64(file.size()));

        // A second start while the first runs is not taken up: not even its question is asked.
        const int asked = screen.questions.size();
        // All three ways of starting work are tried: the bar button and both operation entry
        // points directly.
        screen.updateTickedClicked();
        screen.operations().processGroups(-1);
        screen.operations().updateProgram(false);
        QCOMPARE(screen.questions.size(), asked);
        // Only the first install request reached the server.
        QCOMPARE(server->targets.filter(QStringLiteral("inst=")).size(), 1);

        // Cancel asks first; a No leaves the transfer running.
        emit screen.cancelLink->linkActivated(QStringLiteral("#"));
        QCOMPARE(screen.questions.last(), QStringLiteral("Are you really want to cancel downloading?"));
        QVERIFY(!screen.isIdle());
        if (qEnvironmentVariableIsSet("WN_SCREENSHOT"))
            screen.grab().save(qEnvironmentVariable("WN_SCREENSHOT"));
        // A Yes ends it: the run reports nothing installed, the screen is usable again.
        screen.answers = {true};
        emit screen.cancelLink->linkActivated(QStringLiteral("#"));
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 20000);
        // The finished run reports itself as cancelled rather than as a failure.
        QVERIFY(ended.first().at(0).value<UpdateCounts>().cancelled);
        QVERIFY(screen.isIdle());
        QVERIFY(!screen.cancelLink->isVisible());
        QVERIFY(screen.progressBar->isHidden());
        QVERIFY(screen.backButton->isEnabled());
        QVERIFY(screen.messages.isEmpty());
        // A cancelled download leaves no file in the data folder.
        QCOMPARE(dataFiles(), before);
        screen.close();
        QVERIFY(!screen.isVisible());
    }

    // Closing the screen during a download ends the download: no message, no partial file,
    // and the groups that were there stay as they were.
    void closingDuringADownloadCancelsIt()
    {
        const QByteArray file(2 * 1024 * 1024, 'z');
        const auto server = slowGroupServer(file);
        UseServer(server->baseUrl());
        const QStringList before = dataFiles();
        const QStringList g20 = RowDump(folders().dataFolder + QStringLiteral("/G20.dat"));
        // The screen is made on the heap because it deletes itself when closed; the guarded
        // pointer shows when that has happened.
        auto* screen = new TestScreen;
        screen->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<TestScreen> alive(screen);
        screen->show();
        QSignalSpy progress(&screen->operations(), &UpdateOperations::progress);
        screen->answers = {true};
        screen->installedButton(rowOf("23"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(progress.size() >= 2, 20000);
        QVERIFY(screen->close());
        // The guarded pointer turns null once the delete-on-close has run.
        QTRY_VERIFY_WITH_TIMEOUT(alive.isNull(), 5000);
        // Whatever the server still sends goes nowhere.
        QTest::qWait(300);
        QCOMPARE(dataFiles(), before);
        QCOMPARE(RowDump(folders().dataFolder + QStringLiteral("/G20.dat")), g20);
        // Group 23 is still recorded as not installed.
        QCOMPARE(runState().catalog.rows[std::size_t(rowOf("23"))].Installed, QStringLiteral("0"));
    }
};

// Provides the test program's entry point for this test class.
WN_TEST_MAIN(UpdateScreenTest)
#include "test_update_screen.moc"
