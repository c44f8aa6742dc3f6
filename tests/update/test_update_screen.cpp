// The updates screen: its rows, tick boxes, bar button, busy state and group selection.
#include "shell/app_style.h"
#include "shell/screen_hooks.h"
#include "update/frm_updates.h"
#include "update_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

using namespace wn;
using namespace wn::test;

namespace {

// The screen with its message boxes recorded instead of shown.
class TestScreen : public frmUpdates
{
public:
    bool askYesNo(const QString& text) override
    {
        questions << text;
        return false;
    }
    void inform(const QString& text) override { messages << text; }
    void warn(const QString& text) override { messages << text; }
    bool startAndQuit(const QString&, const QStringList&) override { return true; }
    QStringList questions, messages;
};

int rowOf(const QString& groupId)
{
    int index = -1;
    runState().catalog.FindGroupName(groupId, &index);
    return index;
}

void putSetting(const QString& key, const QString& value)
{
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
        UseScratchFolders(QStringLiteral("screen"));
        // Two installed groups; the first lists four groups, of which three are offered.
        for (int id : {20, 21}) {
            const QString path = folders().dataFolder + QStringLiteral("/G%1.dat").arg(id);
            QVERIFY(MakeGroupFile(path, true, id, QStringLiteral("1/1/2026")));
            DatabasePtr db = OpenProtected(path);
            if (id == 20) {
                QVERIFY(Exec(*db, QStringLiteral("INSERT INTO Groups VALUES (21, 'Group 21', 'G21'), (22, 'Group 22', 'G22'), "
                                                 "(23, 'Group 23', 'G23')")));
                QVERIFY(Exec(*db, QStringLiteral("UPDATE tblSettings SET SValue = '2/1/2026' WHERE SName = 'DateOfRelease'")));
                QVERIFY(Exec(*db, QStringLiteral("INSERT INTO tblSettings VALUES ('AvailableGroups', '20,21,23')")));
            }
        }
        for (int id : {20, 21, 22, 23})
            putSetting(QStringLiteral("Group%1").arg(id), QStringLiteral("1"));
        runState().catalog = TestGroupTable();
        runState().catalog.GetTestGroups(settingsStore(), folders().dataFolder, true, false);
        runState().catalog.ChooseCurrentGroup(QString());
        screenHooks().refreshMainMenu = nullptr;
    }

    // Over plain http the screen says that the connection is not private.
    void notPrivateNotice_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("shown");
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
        QCOMPARE(!screen.lblNotPrivate->isHidden(), shown);
        if (shown)
            QVERIFY(screen.lblNotPrivate->text().startsWith(QStringLiteral("The connection to the update server is not private")));
    }

    void rowsShowWhatCanBeDone()
    {
        TestScreen screen;
        QCOMPARE(screen.windowTitle(), QStringLiteral("Program Updates"));
        QCOMPARE(screen.lblCurVersion->text(), QStringLiteral("Wingnote ver. 2.27"));
        const int g20 = rowOf("20"), g21 = rowOf("21"), g22 = rowOf("22"), g23 = rowOf("23");
        // Group 22 is not offered any more: no row.
        QVERIFY(screen.chkGroup(g22)->parentWidget()->isHidden());
        QVERIFY(!screen.chkGroup(g23)->parentWidget()->isHidden());
        QCOMPARE(screen.lblGroups(g23)->text(), QStringLiteral("Group 23"));
        QCOMPARE(screen.actionTag(screen.lblInstalled(g20)), QStringLiteral("imgSelect"));
        QCOMPARE(screen.actionTag(screen.lblUpToDate(g20)), QStringLiteral("imgCheckUpdates"));
        QCOMPARE(screen.actionTag(screen.lblInstalled(g23)), QStringLiteral("imgInstall"));
        QCOMPARE(screen.actionTag(screen.lblUpToDate(g23)), QStringLiteral("imgInstall"));
        QVERIFY(screen.chkGroup(g21)->isChecked());
        QCOMPARE(screen.chkHeader->checkState(), Qt::Checked);
        QVERIFY(screen.cmdUpdates->isEnabled());
        QVERIFY(!screen.lblInstalled(g20)->accessibleName().isEmpty());
        QVERIFY(screen.pbProgress->isHidden());
        if (qEnvironmentVariableIsSet("WN_SCREENSHOT_IDLE")) {
            screen.show();
            screen.grab().save(qEnvironmentVariable("WN_SCREENSHOT_IDLE"));
        }
    }

    void ticksDriveTheHeaderAndTheBarButton()
    {
        const int g20 = rowOf("20"), g21 = rowOf("21"), g23 = rowOf("23");
        runState().catalog.rows[std::size_t(g20)].UpToDate = QStringLiteral("1");
        runState().catalog.rows[std::size_t(g21)].UpToDate = QStringLiteral("1");
        TestScreen screen;
        screen.chkGroup(g23)->click();
        QCOMPARE(screen.chkHeader->checkState(), Qt::PartiallyChecked);
        QCOMPARE(settingsStore().get("Wingnote", "Updates", "Group23"), QStringLiteral("0"));
        // Only current, installed groups ticked: nothing for the bar button to do.
        QVERIFY(!screen.cmdUpdates->isEnabled());
        screen.chkGroup(g23)->click();
        QVERIFY(screen.cmdUpdates->isEnabled());
        QCOMPARE(screen.chkHeader->checkState(), Qt::Checked);
        screen.chkHeader->click();
        QCOMPARE(screen.chkHeader->checkState(), Qt::Unchecked);
        QVERIFY(!screen.chkGroup(g20)->isChecked());
        QCOMPARE(settingsStore().get("Wingnote", "Updates", "Group20"), QStringLiteral("0"));
        QVERIFY(!screen.cmdUpdates->isEnabled());
    }

    void currentGroupShowsTickedOnlyWhenTheScreenOpens()
    {
        const int current = runState().catalog.CurrentGroupIndex;
        putSetting(QStringLiteral("Group") + runState().catalog.current().GroupID, QStringLiteral("0"));
        TestScreen screen;
        QVERIFY(screen.chkGroup(current)->isChecked());
        putSetting(QStringLiteral("Group") + runState().catalog.current().GroupID, QStringLiteral("0"));
        screen.RefreshGroups();
        QVERIFY(!screen.chkGroup(current)->isChecked());
    }

    void selectingAGroupMakesItCurrentAndCloses()
    {
        int refreshed = 0;
        screenHooks().refreshMainMenu = [&refreshed] { ++refreshed; };
        const int other = runState().catalog.CurrentGroupIndex == rowOf("20") ? rowOf("21") : rowOf("20");
        TestScreen screen;
        screen.show();
        screen.lblGroups(other)->click();
        QCOMPARE(runState().catalog.CurrentGroupIndex, other);
        QCOMPARE(runState().catalog.CurrentGroupCode, QStringLiteral("G") + runState().catalog.current().GroupID);
        QCOMPARE(screen.result(), int(QDialog::Accepted));
        QVERIFY(!screen.isVisible());
        QCOMPARE(refreshed, 1);
    }

    void backKeepsTheCurrentGroup()
    {
        const int current = runState().catalog.CurrentGroupIndex;
        TestScreen screen;
        screen.show();
        screen.imgGoBack->click();
        QCOMPARE(runState().catalog.CurrentGroupIndex, current);
        QVERIFY(!screen.isVisible());
    }

    void busyScreenRefusesToCloseAndShowsProgress()
    {
        TestScreen screen;
        screen.show();
        screen.BeginBusy();
        QVERIFY(screen.lblCancel->isVisible());
        QVERIFY(screen.pbProgress->isVisible());
        QVERIFY(!screen.cmdUpdates->isEnabled());
        screen.close();
        QVERIFY(screen.isVisible());
        screen.imgGoBack->click();
        QVERIFY(screen.isVisible());
        // Cancel asks first; a No leaves the transfer running.
        emit screen.lblCancel->linkActivated(QStringLiteral("#"));
        QCOMPARE(screen.questions, QStringList{QStringLiteral("Are you really want to cancel downloading?")});
        QVERIFY(!CancelRequested());
        screen.progressDisplay()->setFraction(0.5);
        screen.progressDisplay()->setText(QStringLiteral("File 1 of 2    50%     1.00 / 2.00 Kb"));
        if (qEnvironmentVariableIsSet("WN_SCREENSHOT"))
            screen.grab().save(qEnvironmentVariable("WN_SCREENSHOT"));
        screen.EndBusy();
        QVERIFY(!screen.lblCancel->isVisible());
        screen.close();
        QVERIFY(!screen.isVisible());
    }
};

WN_TEST_MAIN(UpdateScreenTest)
#include "test_update_screen.moc"
