/*
 * Tests how help pages are written, named and prepared: the built-in pages with their placeholders
 * replaced, the names of downloaded and prepared copies, the prepared copy made from a download on
 * each request with the current user details, and the dark-scheme copy. It also covers Latin-1
 * bytes, an empty download and a folder blocking the copy. init gives every test a fresh scratch
 * folder and default user details. The byte helpers let checks see line endings and encodings
 * exactly.
 */
#include "content/user_details.h"
#include "pages/page_files.h"
#include "support/test_environment.h"
#include "util/folders.h"

#include <QDir>
#include <QFile>

namespace {

// Gives an empty array when the file cannot be opened, so a missing file looks the same as an
// empty one.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY here returns from this helper only. The test is still marked failed, but the caller goes
// on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Truncate keeps old bytes from trailing after a shorter write.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

class PagesTest : public QObject
{
    Q_OBJECT
    QString temp_; // the run's Temp folder
private slots:
    // Runs before each test, so no test sees another's pages or the user details another test set.
    void init()
    {
        temp_ = wn::test::NewScratchFolder("temp");
        // Default details leave the EMAIL and NAME fields empty in the links checked below.
        wn::userDetails() = wn::UserDetails{};
    }

    void builtInPagesAreWrittenWithTheirReplacements()
    {
        wn::WriteStaticPages(temp_);
        // Each built-in page must be UTF-8, have its header placeholder replaced by content that
        // names the logo, and end with CR LF.
        for (auto page : {wn::StaticPage::HowToUse, wn::StaticPage::UpdateHelp, wn::StaticPage::Checklist}) {
            const QString path = wn::BuiltInPageFileName(temp_, page);
            QVERIFY2(path.startsWith(temp_ + "/Wingnote-"), qPrintable(path));
            const QString text = QString::fromUtf8(readBytes(path));
            QVERIFY2(!text.isEmpty(), qPrintable(path));
            QVERIFY(text.contains("charset=utf-8"));
            QVERIFY(!text.contains("{{HTMLHEADER}}"));
            QVERIFY(text.contains("Wingnote-logo.bmp"));
            QVERIFY(text.endsWith("</html>\r\n"));
        }
        const QString howTo =
            QString::fromUtf8(readBytes(wn::BuiltInPageFileName(temp_, wn::StaticPage::HowToUse)));
        QVERIFY(howTo.contains("<title>Wingnote - How to Use this Software</title>"));
        QVERIFY(howTo.contains("'Update/Select Aircraft'") && howTo.contains("'Study Flashcards'"));
        QVERIFY(howTo.contains("Keyboard Shortcuts") && howTo.contains("Tailwinds!"));
        // Helicopter users learn where the rotor direction is chosen and what it changes.
        QVERIFY(howTo.contains("<b>Main Rotor: Counterclockwise</b> or <b>Clockwise</b>"));
        // This release's features each have their section, in the page's own heading style.
        for (const char* heading : {"Scheduled reviews: the cards due today", "My Progress", "Your own cards and notes",
                                    "Light or dark", "The end of a run"})
            QVERIFY2(howTo.contains(QStringLiteral("<h2>%1</h2>").arg(QLatin1String(heading))), heading);
        // The progress figure is explained as a count, never as a pass prediction.
        QVERIFY(howTo.contains("is a count, not a forecast"));
        const QString checklist =
            QString::fromUtf8(readBytes(wn::BuiltInPageFileName(temp_, wn::StaticPage::Checklist)));
        QVERIFY(!checklist.contains("{{checkridereport}}"));
        // The empty parameters come from the user details reset in init.
        QVERIFY(checklist.contains("customquestions.asp?chapters=&tid=&EMAIL=&NAME=&PROGNAME=Wingnote"));
    }

    // Downloaded copies end in DL and prepared copies in DLR. The Checklist has a downloaded name
    // but no prepared one (an empty string).
    void fileNames()
    {
        const QString t = temp_;
        QCOMPARE(wn::DownloadedPageFileName(temp_, wn::StaticPage::HowToUse), t + "/Wingnote-HowToUseDL.htm");
        QCOMPARE(wn::PreparedPageFileName(temp_, wn::StaticPage::UpdateHelp),
                 t + "/Wingnote-UpdateHelpDLR.htm");
        QCOMPARE(wn::DownloadedPageFileName(temp_, wn::StaticPage::Checklist), t + "/Wingnote-ChCheckDL.htm");
        QCOMPARE(wn::PreparedPageFileName(temp_, wn::StaticPage::Checklist), QString());
    }

    void builtInPageWithoutDownload()
    {
        wn::WriteStaticPages(temp_);
        // Without a download, the built-in page is returned and no prepared copy is written.
        QCOMPARE(wn::ResolvePage(temp_, wn::StaticPage::HowToUse),
                 wn::BuiltInPageFileName(temp_, wn::StaticPage::HowToUse));
        QVERIFY(!QFile::exists(wn::PreparedPageFileName(temp_, wn::StaticPage::HowToUse)));
    }

    void downloadedPageIsPreparedOnEveryRequest()
    {
        wn::WriteStaticPages(temp_);
        const QString downloaded = wn::DownloadedPageFileName(temp_, wn::StaticPage::HowToUse);
        // Holds CR LF line breaks and two placeholders, one of them in an href.
        const QByteArray original = "<html>\r\n<body>{{HTMLHEADER}}\r\n<a href=\"{{CHECKRIDEREPORT}}\">x</a>\r\n</body></html>\r\n";
        writeBytes(downloaded, original);

        const QString shown = wn::ResolvePage(temp_, wn::StaticPage::HowToUse);
        QCOMPARE(shown, wn::PreparedPageFileName(temp_, wn::StaticPage::HowToUse));
        const QByteArray prepared = readBytes(shown);
        // each line ends with a lone CR, the file with one more CR LF
        QVERIFY(prepared.startsWith("<html>\r<body>"));
        // For example, the last line "</body></html>\r\n" becomes "</body></html>\r", and then one
        // CR LF is appended, giving "\r\r\n".
        QVERIFY(prepared.endsWith("</body></html>\r\r\n"));
        QVERIFY(!prepared.contains("{{HTMLHEADER}}") && prepared.contains("Wingnote-logo.bmp"));
        // The email is empty, so the link has "EMAIL=" followed at once by "&".
        QVERIFY(prepared.contains("EMAIL=&"));
        QCOMPARE(readBytes(downloaded), original); // kept byte for byte

        // the user's details show up at the next request
        wn::userDetails().email = "ann@example.org";
        // A second request rewrites the prepared copy with the details as they are now.
        wn::ResolvePage(temp_, wn::StaticPage::HowToUse);
        // The "@" is percent-encoded as %40.
        QVERIFY(readBytes(shown).contains("EMAIL=ann%40example.org&"));
    }

    void latin1DownloadStaysLatin1()
    {
        const QString downloaded = wn::DownloadedPageFileName(temp_, wn::StaticPage::UpdateHelp);
        writeBytes(downloaded, "<p>Caf\xe9 \xfc" "ber</p>\r\n");
        const QByteArray prepared = readBytes(wn::ResolvePage(temp_, wn::StaticPage::UpdateHelp));
        // The two high bytes come through unchanged. Only the line ending turns into CR plus CR
        // LF.
        QCOMPARE(prepared, QByteArray("<p>Caf\xe9 \xfc" "ber</p>\r\r\n"));
    }

    // The dark scheme loads a copy with the dark page style in its head; the page itself,
    // the light scheme and a copy that cannot be written keep to the page as it is.
    void pageForTheScheme()
    {
        wn::WriteStaticPages(temp_);
        const QString page = wn::BuiltInPageFileName(temp_, wn::StaticPage::HowToUse);
        const QByteArray original = readBytes(page);
        // The light scheme returns the page path itself and writes no copy.
        QCOMPARE(wn::PageFileForScheme(page, wn::ColorScheme::Light), page);
        const QString dark = wn::PageFileForScheme(page, wn::ColorScheme::Dark);
        QVERIFY(dark.endsWith("-HowToUse-Dark.htm"));
        const QString text = QString::fromUtf8(readBytes(dark));
        const QString style = wn::PageSchemeStyle(wn::ColorScheme::Dark);
        QVERIFY(text.indexOf(style) >= 0);
        // The style must go into the head, ahead of a "</head>" found in any letter case.
        QVERIFY(text.indexOf(style) < text.indexOf("</head>", 0, Qt::CaseInsensitive));
        QVERIFY(text.contains("<body"));
        QCOMPARE(readBytes(page), original);
        // A downloaded page in Latin-1 stays in Latin-1.
        const QString latin1 = temp_ + "/latin1.htm";
        writeBytes(latin1, "<html><head></head><body><p>Caf\xe9</p></body></html>\r\n");
        const QByteArray darkLatin1 = readBytes(wn::PageFileForScheme(latin1, wn::ColorScheme::Dark));
        QVERIFY(darkLatin1.contains("<p>Caf\xe9</p>"));
        // The style is inserted as Latin-1 bytes beside the untouched byte.
        QVERIFY(darkLatin1.contains(style.toLatin1()));
        // No copy can be written where a folder stands in its place.
        const QString blocked = temp_ + "/blocked.htm";
        writeBytes(blocked, "<html><head></head><body>x</body></html>");
        // A directory at the copy's path makes the write fail.
        QVERIFY(QDir().mkpath(temp_ + "/blocked-Dark.htm"));
        // On failure, the original page path is returned.
        QCOMPARE(wn::PageFileForScheme(blocked, wn::ColorScheme::Dark), blocked);
    }

    void unreadableDownloadGivesAnEmptyPage()
    {
        const QString downloaded = wn::DownloadedPageFileName(temp_, wn::StaticPage::UpdateHelp);
        writeBytes(downloaded, "");
        // An empty download is prepared to just the appended CR LF.
        QCOMPARE(readBytes(wn::ResolvePage(temp_, wn::StaticPage::UpdateHelp)), QByteArray("\r\n"));
    }
};

WN_TEST_MAIN(PagesTest)
#include "test_pages.moc"
