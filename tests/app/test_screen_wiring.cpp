// The screens as the program wires them: what one screen changes reaches the others.
#include "app/screen_wiring.h"
#include "shell/frm_main_menu.h"
#include "shell/screen_hooks.h"
#include "store/run_state.h"
#include "support/test_environment.h"
#include "update/frm_updates.h"
#include "util/folders.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace {

// The small group again, as a helicopter group of its own with its own year position.
QString HelicopterSource()
{
    const QString folder = wn::test::NewScratchFolder("heli-source");
    const QString from = wn::test::MiniGroupSource();
    for (const QString& sub : {QString(), QStringLiteral("/chapters"), QStringLiteral("/images")}) {
        QDir().mkpath(folder + sub);
        for (const QString& name : QDir(from + sub).entryList(QDir::Files))
            QFile::copy(from + sub + "/" + name, folder + sub + "/" + name);
    }
    QFile file(folder + "/group.txt");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    text.replace("GroupID = 7", "GroupID = 8")
        .replace("GroupName = Mini Trainer", "GroupName = Mini Helicopter")
        .replace("GroupAbbr = MINI", "GroupAbbr = OHA")
        .replace("isHELICOPTER = false", "isHELICOPTER = true\nYEAR_IMAGE_LEFT = 600");
    QFile::remove(file.fileName());
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(text.toUtf8());
    return folder;
}

} // namespace

class ScreenWiringTest : public QObject
{
    Q_OBJECT

private slots:
    void choosingAnotherAircraftRefreshesTheMainMenu()
    {
        const QString user = wn::test::NewScratchFolder("user");
        wn::Folders& f = wn::folders();
        f.programFolder = wn::test::NewScratchFolder("program");
        f.userFolder = user;
        f.dataFolder = user + "/WingnoteData";
        f.userDataPath = user + "/User/UserData.dat";
        QVERIFY(!wn::test::PackGroup(wn::test::MiniGroupSource(), f.dataFolder).isEmpty());
        const QString heli = HelicopterSource();
        QVERIFY(!heli.isEmpty());
        QVERIFY(!wn::test::PackGroup(heli, f.dataFolder).isEmpty());
        wn::runState() = wn::RunState{};
        wn::screenHooks() = wn::ScreenHooks{};
        wn::WireScreens();

        auto* menu = new wn::frmMainMenu;
        QVERIFY(menu->Load(nullptr));
        menu->show();
        wn::TestGroupTable& catalog = wn::runState().catalog;
        const bool wasHelicopter = catalog.current().GroupID == "8";
        QCOMPARE(menu->showsHelicopterStudyPicture(), wasHelicopter);
        const QPoint yearBefore = menu->yearImage()->pos();

        int other = -1;
        catalog.FindGroupName(wasHelicopter ? "7" : "8", &other);
        QVERIFY(other >= 0);
        wn::frmUpdates screen;
        screen.show();
        screen.lblGroups(other)->click();
        QCOMPARE(catalog.CurrentGroupIndex, other);
        // The menu shows the chosen aircraft at once, not after a restart.
        QCOMPARE(menu->showsHelicopterStudyPicture(), !wasHelicopter);
        QVERIFY(menu->yearImage()->pos() != yearBefore);
        const QPoint helicopterYear(600 / 15, 900 / 15);
        QCOMPARE(menu->yearImage()->pos() == helicopterYear, !wasHelicopter);
        delete menu;
    }
};

WN_TEST_MAIN(ScreenWiringTest)
#include "test_screen_wiring.moc"
