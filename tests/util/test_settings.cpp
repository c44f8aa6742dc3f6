/*
 * Checks that wn::SettingsStore gives back what was put into it and that its INI files land where
 * they should. Each test writes with put, requires sync to succeed, and reads back with get; one
 * test writes an INI file by hand and reads it through the store.
 */
#include "support/test_environment.h"
#include "util/settings_store.h"

#include <QDir>
#include <QFile>

class SettingsStoreTest : public QObject
{
    Q_OBJECT
    wn::SettingsStore settings_; // in its default folder, which the test environment isolates

private slots:
    // The rows hold characters an INI format may split on, trim or quote: commas, padding blanks,
    // an empty value, quotes, "=" and ";". Each one must come back unchanged.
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
        settings_.put("Wingnote", "QSET", "KEY", value);
        QVERIFY(settings_.sync());
        // The default "default" would come back if the key were lost, so that alone would fail the
        // comparison; the one exception is the "empty" row, where a lost key must still not yield
        // "default".
        QCOMPARE(settings_.get("Wingnote", "QSET", "KEY", "default"), value);
    }

    void filesLiveInTheConfigFolderPerApplication()
    {
        settings_.put("Wingnote-OHP", "Chapters", "Chapter12", "NO");
        QVERIFY(settings_.sync());
        // Expected path is XDG_CONFIG_HOME, then "/Wingnote/", then the application name plus
        // ".ini", so folder() must be the Wingnote folder under that variable.
        const QString file = qEnvironmentVariable("XDG_CONFIG_HOME") + "/Wingnote/Wingnote-OHP.ini";
        QCOMPARE(settings_.folder() + "/Wingnote-OHP.ini", file);
        QFile ini(file);
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(ini.readAll());
        QVERIFY(text.contains("[Chapters]") && text.contains("Chapter12=NO"));
        // A key that was never written in an existing section gives back the caller's default.
        QCOMPARE(settings_.get("Wingnote-OHP", "Chapters", "Chapter13", "YES"), QString("YES"));
    }

    void handEditedListWithoutQuotes()
    {
        const QString file = settings_.folder() + "/Hand.ini";
        // The folder may not exist yet, because no put has run in this test.
        QDir().mkpath(settings_.folder());
        QFile ini(file);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[QSET]\nWHICH=0,1\n");
        ini.close();
        // A hand-typed unquoted list "0,1" must read back as the single string "0,1", not as its
        // parts.
        QCOMPARE(settings_.get("Hand", "QSET", "WHICH"), QString("0,1"));
    }
};

WN_TEST_MAIN(SettingsStoreTest)
#include "test_settings.moc"
