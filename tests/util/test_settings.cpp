#include "support/test_environment.h"
#include "util/settings_store.h"

#include <QDir>
#include <QFile>

class SettingsStoreTest : public QObject
{
    Q_OBJECT
private slots:
    void storedValuesComeBack_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("number") << "7";
        QTest::newRow("list with commas") << "1,1,1,0";
        QTest::newRow("blank-padded") << "  a b  ";
        QTest::newRow("empty") << "";
        QTest::newRow("quotes and equals") << "x=\"y\";z";
    }
    void storedValuesComeBack()
    {
        QFETCH(QString, value);
        wn::settingsStore().put("Wingnote", "QSET", "KEY", value);
        QVERIFY(wn::settingsStore().sync());
        QCOMPARE(wn::settingsStore().get("Wingnote", "QSET", "KEY", "default"), value);
    }

    void filesLiveInTheConfigFolderPerApplication()
    {
        wn::settingsStore().put("Wingnote-OHP", "Chapters", "Chapter12", "NO");
        QVERIFY(wn::settingsStore().sync());
        const QString file = qEnvironmentVariable("XDG_CONFIG_HOME") + "/Wingnote/Wingnote-OHP.ini";
        QCOMPARE(wn::settingsStore().folder() + "/Wingnote-OHP.ini", file);
        QFile ini(file);
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(ini.readAll());
        QVERIFY(text.contains("[Chapters]") && text.contains("Chapter12=NO"));
        QCOMPARE(wn::settingsStore().get("Wingnote-OHP", "Chapters", "Chapter13", "YES"), QString("YES"));
    }

    void handEditedListWithoutQuotes()
    {
        const QString file = wn::settingsStore().folder() + "/Hand.ini";
        QDir().mkpath(wn::settingsStore().folder());
        QFile ini(file);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[QSET]\nWHICH=0,1\n");
        ini.close();
        QCOMPARE(wn::settingsStore().get("Hand", "QSET", "WHICH"), QString("0,1"));
    }
};

WN_TEST_MAIN(SettingsStoreTest)
#include "test_settings.moc"
