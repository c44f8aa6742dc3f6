// The View choice and the scheme it leads to, the dark style sheets, and the contrast of every
// colour pair the pages use.
#include "shell/app_style.h"
#include "pages/view_scheme.h"
#include "support/test_environment.h"
#include "util/settings_store.h"

#include <QApplication>
#include <QPalette>
#include <QTest>

using namespace wn;

// Tests reading and writing the View choice, turning a choice and the desktop's look into a
// scheme, the contrast-ratio helper, and the colours and style sheets each scheme applies.
class ViewSchemeTest : public QObject
{
    Q_OBJECT
private slots:
    void choiceIsStoredInTheProgramsIni()
    {
        // A fresh scratch folder means nothing is stored yet; the inner block closes the first
        // store before a second one reads the same folder.
        const QString folder = test::NewScratchFolder(QStringLiteral("settings"));
        {
            SettingsStore store(folder);
            QCOMPARE(ReadViewChoice(store), ViewChoice::System); // nothing stored yet
            WriteViewChoice(store, ViewChoice::Dark);
            QVERIFY(store.sync());
        }
        SettingsStore again(folder);
        QCOMPARE(ReadViewChoice(again), ViewChoice::Dark);
        QCOMPARE(again.get(QStringLiteral("Wingnote"), QStringLiteral("View"), QStringLiteral("ColorScheme")),
                 QStringLiteral("Dark"));
        again.put(QStringLiteral("Wingnote"), QStringLiteral("View"), QStringLiteral("ColorScheme"), QStringLiteral("purple"));
        // An unknown value falls back to System, while " light" with a leading space and lower
        // case still reads as Light.
        QCOMPARE(ReadViewChoice(again), ViewChoice::System);
        again.put(QStringLiteral("Wingnote"), QStringLiteral("View"), QStringLiteral("ColorScheme"), QStringLiteral(" light"));
        QCOMPARE(ReadViewChoice(again), ViewChoice::Light);
    }

    void schemeFromChoiceAndPalette_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("hint");
        QTest::addColumn<QColor>("window");
        QTest::addColumn<int>("scheme");
        // Hint 0 leaves the decision to the window colour; hints 1 and 2 name light and dark and
        // win over the colour, as the last two System rows show.
        const QColor light(0xef, 0xef, 0xef), dark(0x2a, 0x2a, 0x2a);
        const int L = int(ColorScheme::Light), D = int(ColorScheme::Dark);
        QTest::newRow("system, light palette") << int(ViewChoice::System) << 0 << light << L;
        QTest::newRow("system, dark palette") << int(ViewChoice::System) << 0 << dark << D;
        // Mid grey 0x80 counts as light, so the cut-off sits at or below it.
        QTest::newRow("system, mid grey reads light") << int(ViewChoice::System) << 0 << QColor(0x80, 0x80, 0x80) << L;
        QTest::newRow("system, the platform says dark") << int(ViewChoice::System) << 2 << light << D;
        QTest::newRow("system, the platform says light") << int(ViewChoice::System) << 1 << dark << L;
        // An explicit Light or Dark choice ignores both the hint and the palette.
        QTest::newRow("light on a dark desktop") << int(ViewChoice::Light) << 2 << dark << L;
        QTest::newRow("dark on a light desktop") << int(ViewChoice::Dark) << 1 << light << D;
    }
    void schemeFromChoiceAndPalette()
    {
        QFETCH(int, choice);
        QFETCH(int, hint);
        QFETCH(QColor, window);
        QFETCH(int, scheme);
        QCOMPARE(int(EffectiveScheme(ViewChoice(choice), DesktopScheme(hint, window))), scheme);
    }

    void contrastRatio_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        // Expected values follow the WCAG contrast ratio, which runs from 1 for equal colours to
        // 21 for black on white.
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("same colour") << QColor(0x12, 0x34, 0x56) << QColor(0x12, 0x34, 0x56) << 1.0;
        // 4.48 is just below the 4.5 that the AA checks further down require.
        QTest::newRow("#777 on white, just under AA") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
        QTest::newRow("order does not matter") << QColor(Qt::white) << QColor(0x77, 0x77, 0x77) << 4.48;
        QTest::newRow("the old hint, white on the sky") << QColor(0xe8, 0xf1, 0xfa) << QColor(0x00, 0x61, 0xb1) << 5.5;
    }
    void contrastRatio()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        // The 0.05 tolerance allows for rounding in the expected values; on failure the message
        // prints the actual ratio.
        QVERIFY2(qAbs(ContrastRatio(a, b) - ratio) < 0.05, qPrintable(QString::number(ContrastRatio(a, b))));
    }

    void everyPageColourPairMeetsAA_data()
    {
        QTest::addColumn<int>("scheme");
        QTest::newRow("light") << int(ColorScheme::Light);
        QTest::newRow("dark") << int(ColorScheme::Dark);
    }
    void everyPageColourPairMeetsAA()
    {
        QFETCH(int, scheme);
        const auto pairs = PageColourPairs(ColorScheme(scheme));
        // Each scheme must list at least nine pairs, and every pair must reach 4.5.
        QVERIFY(pairs.size() >= 9);
        for (const ColourPair& pair : pairs) {
            const double ratio = ContrastRatio(pair.text, pair.background);
            QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1: %2").arg(pair.name).arg(ratio)));
        }
        // The style block uses exactly these colours.
        const QString style = PageSchemeStyle(ColorScheme(scheme));
        const PageColours c = PageColoursFor(ColorScheme(scheme));
        for (const QColor& colour : {c.hintText, c.hintBackground, c.mutedText, c.linkText, c.rightText, c.wrongText})
            QVERIFY2(style.contains(colour.name()), qPrintable(colour.name()));
        // The card and page backgrounds appear in the style block only for the dark scheme.
        if (scheme == int(ColorScheme::Dark))
            QVERIFY(style.contains(c.cardBackground.name()) && style.contains(c.pageBackground.name()));
    }

    // The main menu draws its own background, so its text colours are its own: readable in both.
    void mainMenuTextMeetsAA_data() { everyPageColourPairMeetsAA_data(); }
    void mainMenuTextMeetsAA()
    {
        QFETCH(int, scheme);
        const MainMenuColours c = MainMenuColoursFor(ColorScheme(scheme));
        QCOMPARE(c.dark, scheme == int(ColorScheme::Dark));
        // Text and link colours must each reach 4.5 against both the top background and the main
        // one.
        for (const QColor& background : {c.backgroundTop, c.background}) {
            QVERIFY2(ContrastRatio(c.text, background) >= 4.5, qPrintable(c.text.name() + " on " + background.name()));
            QVERIFY2(ContrastRatio(c.link, background) >= 4.5, qPrintable(c.link.name() + " on " + background.name()));
        }
    }

    void applyingAChoiceSetsPaletteAndStyleSheet()
    {
        QCOMPARE(ApplyViewChoice(ViewChoice::Dark), ColorScheme::Dark);
        QCOMPARE(CurrentColorScheme(), ColorScheme::Dark);
        // The dark sheet is the light base sheet with dark rules appended, one of which uses
        // #e6edf3.
        QVERIFY(qApp->styleSheet().contains(QStringLiteral("#e6edf3")));
        QVERIFY(qApp->styleSheet().startsWith(ApplicationStyleSheet(ColorScheme::Light)));
        QCOMPARE(ApplyViewChoice(ViewChoice::Light), ColorScheme::Light);
        QCOMPARE(CurrentColorScheme(), ColorScheme::Light);
        // Going back to Light leaves exactly the base sheet, with no dark rules left over.
        QCOMPARE(qApp->styleSheet(), ApplicationStyleSheet(ColorScheme::Light));
        // System goes back to the desktop's palette (light here, offscreen).
        QCOMPARE(ApplyViewChoice(ViewChoice::System), CurrentColorScheme());
    }
};

int main(int argc, char** argv)
{
    // The environment is isolated before the application and test object exist, so nothing they
    // set up sees the real one.
    wn::test::IsolateEnvironment();
    QApplication app(argc, argv);
    ViewSchemeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_view_scheme.moc"
