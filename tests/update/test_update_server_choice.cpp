// Which update server the program asks: one named for this run (WINGNOTE_UPDATE_URL, used by
// the demo start script) wins over the user's setting, which wins over the build's default;
// naming one for a run never changes the settings file.
#include "update/update_protocol.h"
#include "update_fixture.h"

using namespace wn;
using namespace wn::test;

class UpdateServerChoiceTest : public QObject
{
    Q_OBJECT
    wn::test::UpdateTestContext updateContext_; // the run the update code works on
private slots:
    void baseUrl_data()
    {
        QTest::addColumn<QString>("forRun");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("expected");
        QTest::newRow("run wins") << "http://127.0.0.1:4000" << "https://updates.example.org/" << "http://127.0.0.1:4000/";
        QTest::newRow("setting") << "" << "https://updates.example.org/x" << "https://updates.example.org/x/";
        QTest::newRow("blank run value") << "   " << "https://updates.example.org/" << "https://updates.example.org/";
    }

    void baseUrl()
    {
        QFETCH(QString, forRun);
        QFETCH(QString, setting);
        QFETCH(QString, expected);
        UseScratchFolders(QStringLiteral("choice"));
        UseServer(setting);
        qputenv("WINGNOTE_UPDATE_URL", forRun.toUtf8());
        QCOMPARE(UpdateBaseUrl(settingsStore()), expected);
        qunsetenv("WINGNOTE_UPDATE_URL");
        QCOMPARE(settingsStore().get(QStringLiteral("Wingnote"), QStringLiteral("Updates"), QStringLiteral("ServerUrl")), setting);
    }

    void buildDefaultWithoutEither()
    {
        UseServer(QString());
        qunsetenv("WINGNOTE_UPDATE_URL");
        QVERIFY(UpdateBaseUrl(settingsStore()).startsWith(QLatin1String("http")));
        QVERIFY(UpdateBaseUrl(settingsStore()).endsWith(QLatin1Char('/')));
    }
};

WN_TEST_MAIN(UpdateServerChoiceTest)
#include "test_update_server_choice.moc"
