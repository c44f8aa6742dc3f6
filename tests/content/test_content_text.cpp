// The text side of the content library: placeholders, card-text parsing without a database,
// group codes and the file names the pages share.
#include "content/generated_files.h"
#include "content/group_codes.h"
#include "content/images.h"
#include "content/main_menu_images.h"
#include "content/parse_images.h"
#include "content/replacements.h"
#include "content/rotor_words.h"
#include "content/user_details.h"
#include "store/app_context.h"
#include "support/test_environment.h"
#include "util/folders.h"
#include "util/settings_store.h"

#include <QDir>

namespace {

// With no database, no picture is looked up, so every valid placeholder becomes this one fixed
// tag.
const QString kIgnoreTag = QStringLiteral("<img align=absmiddle src=\"ignore.jpg\">");
// Rows append the rest of the link's tag; kLink.mid(3) drops the leading $$$ for a link whose
// opening mark is the previous link's closing one.
const QString kLink = QStringLiteral("$$$<a class='definitionlink'");

} // namespace

class ContentTextTest : public QObject
{
    Q_OBJECT
    wn::AppContext context_;
    QString temp() const { return context_.folders.tempFolder; }

private slots:
    // Each test gets a new temporary folder whose name holds a blank. The user details are reset
    // to empty, since userDetails() is global and tests below assign it.
    void init()
    {
        context_.folders.tempFolder = wn::test::NewScratchFolder("temp with blank");
        wn::userDetails() = wn::UserDetails{};
    }

    void parseImagesWithoutConnection_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing to do") << "Plain $$ text {{NAME}} {IMAGE1}" << "Plain $$ text {{NAME}} {IMAGE1}";
        QTest::newRow("upper and lower case") << "a {{IMAGE12}} b {{image12}} c"
                                              << "a " + kIgnoreTag + " b " + kIgnoreTag + " c";
        QTest::newRow("mixed case, twice") << "{{Image5}}{{Image5}}" << kIgnoreTag + kIgnoreTag;
        // Only {{IMAGE followed by decimal digits and }} is a placeholder, in any case of IMAGE.
        // Letters, lists, hex, signs, blanks, decimals, empty IDs or a missing close leave the
        // text as written.
        QTest::newRow("letters as ID") << "{{IMAGEabc}}" << "{{IMAGEabc}}";
        // The first opener has no close before the next {{, so it stays text and scanning resumes
        // at {{IMAGE4}}.
        QTest::newRow("close after next opener") << "{{IMAGE3 x {{IMAGE4}}" << "{{IMAGE3 x " + kIgnoreTag;
        QTest::newRow("list of IDs") << "{{IMAGE1,2}}" << "{{IMAGE1,2}}";
        QTest::newRow("hex ID") << "{{IMAGE&H1F}}" << "{{IMAGE&H1F}}";
        QTest::newRow("blank in ID") << "{{IMAGE 7}}" << "{{IMAGE 7}}";
        QTest::newRow("signed ID") << "{{IMAGE-7}}" << "{{IMAGE-7}}";
        QTest::newRow("decimal ID") << "{{IMAGE7.5}}" << "{{IMAGE7.5}}";
        QTest::newRow("empty ID") << "{{IMAGE}}" << "{{IMAGE}}";
        QTest::newRow("no close") << "{{IMAGE7" << "{{IMAGE7";
        // ß becomes two letters when upper-cased, so matching on an upper-cased copy would shift
        // later positions; both placeholders must still be replaced in place.
        QTest::newRow("letter that grows when upper-cased") << "Stra\u00dfe {{image5}} \u00df {{IMAGE6}}"
                                                            << "Stra\u00dfe " + kIgnoreTag + " \u00df " + kIgnoreTag;
        // A definition link becomes $$$text$$$: its tags and attributes are dropped and &nbsp; is
        // removed, as the next row shows.
        QTest::newRow("definition link") << kLink + " href='x'>Vmc</a>$$$ speed" << "$$$Vmc$$$ speed";
        QTest::newRow("definition link with nbsp") << kLink + ">V&nbsp;mca</a>$$$" << "$$$Vmca$$$";
        // The first link's closing $$$ also opens the second, giving three marks for two terms.
        QTest::newRow("two links sharing a mark") << kLink + ">A</a>$$$" + kLink.mid(3) + ">B</a>$$$"
                                                  << "$$$A$$$B$$$";
        QTest::newRow("same link twice") << kLink + ">A</a>$$$ " + kLink + ">A</a>$$$" << "$$$A$$$ $$$A$$$";
        // A link with no $$$ after its </a> is left as is, along with everything after it; the
        // next row shows the same after an earlier closed link.
        QTest::newRow("unclosed link stops") << "x " + kLink + " href='y'>Vne</a> rest"
                                             << "x " + kLink + " href='y'>Vne</a> rest";
        QTest::newRow("closed link, then unclosed") << kLink + ">A</a>$$$ and " + kLink + ">B"
                                                    << "$$$A$$$ and " + kLink + ">B";
        // The opener is matched case-sensitively, so an upper-case A CLASS tag is not a definition
        // link.
        QTest::newRow("opener in other case is no link") << "$$$<A CLASS='definitionlink'>A</A>$$$"
                                                         << "$$$<A CLASS='definitionlink'>A</A>$$$";
        // A placeholder inside a link is dropped with the link's markup instead of becoming a
        // picture tag.
        QTest::newRow("picture inside a link") << kLink + ">{{IMAGE2}}Vx</a>$$$" << "$$$Vx$$$";
    }
    void parseImagesWithoutConnection()
    {
        QFETCH(QString, text);
        QTEST(wn::ParseImages(text, nullptr, temp()), "expected");
        QVERIFY(QDir(context_.folders.tempFolder).isEmpty()); // no picture written
    }

    void placeholdersKeepTheirSpelling()
    {
        // Each match keeps its text exactly as written, for replacing it in place, and its ID
        // digits with leading zeros; {{IMAGEx}} is not found, leaving three matches.
        const auto found = wn::FindImagePlaceholders("{{IMAGE12}} {{image12}} {{IMAGEx}} {{iMaGe007}}");
        QCOMPARE(found.size(), std::size_t(3));
        QCOMPARE(found[0].text, "{{IMAGE12}}");
        QCOMPARE(found[1].text, "{{image12}}");
        QCOMPARE(found[1].id, "12");
        QCOMPARE(found[2].text, "{{iMaGe007}}");
        QCOMPARE(found[2].id, "007");
    }

    void safeImageFileName_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "panel.png" << "panel.png";
        QTest::newRow("climbs up") << "../../evil.png" << "evil.png";
        QTest::newRow("backslash folders") << "..\\..\\evil.png" << "evil.png";
        QTest::newRow("absolute") << "/etc/passwd" << "passwd";
        QTest::newRow("blank and quote") << "my \"pic\".jpg" << "my__pic_.jpg";
        QTest::newRow("only dots") << ".." << "image";
        QTest::newRow("empty") << "" << "image";
        QTest::newRow("folder only") << "pics/" << "image";
        QTest::newRow("letters of other scripts") << "\u00e9t\u00e9.png" << "\u00e9t\u00e9.png";
        // A 304-character name is cut to 80 characters, 76 letters plus ".png", so the extension
        // survives the cut.
        QTest::newRow("too long keeps extension") << QString(300, 'a') + ".png" << QString(76, 'a') + ".png";
    }
    void safeImageFileName()
    {
        QFETCH(QString, stored);
        QTEST(wn::SafeImageFileName(stored), "expected");
    }

    void doNameEmailReplacements_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // {{NAME}} becomes the first and last names, with a blank between them when both exist,
        // URL-encoded. {{EMAIL}} becomes the trimmed, encoded address.
        QTest::newRow("first name only") << "Ann" << "" << "" << "N={{NAME}}." << "N=Ann.";
        QTest::newRow("last name only") << "" << "Lee" << "" << "N={{NAME}}." << "N=Lee.";
        QTest::newRow("both names, encoded blank") << "Ann" << "Lee" << "" << "{{NAME}}" << "Ann%20Lee";
        QTest::newRow("no details") << "" << "" << "" << "E={{EMAIL}}&N={{NAME}}" << "E=&N=";
        QTest::newRow("e-mail trimmed and encoded") << "" << "" << " ann@example.com " << "{{EMAIL}}"
                                                    << "ann%40example.com";
        // Characters with a meaning in a URL are percent-encoded: & as %26, = as %3D, ? as %3F, #
        // as %23.
        QTest::newRow("value cannot add query keys") << "A&B=1" << "" << "x?y#z" << "{{NAME}}|{{EMAIL}}"
                                                     << "A%26B%3D1|x%3Fy%23z";
        QTest::newRow("lower-case name untouched") << "Ann" << "" << "" << "{{name}} {{Name}}" << "{{name}} {{Name}}";
        // {{tid}}, {{qid}}, {{chapters}} and {{aid}} become empty, while {{PROGNAME}} becomes the
        // program name.
        QTest::newRow("run values emptied") << "" << "" << "" << "{{tid}}{{qid}}{{chapters}}{{aid}}-{{PROGNAME}}"
                                            << "-Wingnote";
        // A name that spells a placeholder is inserted encoded, so its braces become %7B and %7D
        // and it is never replaced as a placeholder.
        QTest::newRow("a name holding a placeholder stays a name") << "{{tid}}" << "" << "" << "{{NAME}}"
                                                                   << "%7B%7Btid%7D%7D";
        QTest::newRow("every occurrence") << "Ann" << "" << "a@b" << "{{NAME}}{{EMAIL}}{{NAME}}" << "Anna%40bAnn";
    }
    void doNameEmailReplacements()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, email);
        QFETCH(QString, text);
        wn::userDetails() = {first, last, email};
        // The function changes text in place and also returns it, so both the argument and the
        // result are checked.
        const QString returned = wn::DoNameEmailReplacements(text);
        QTEST(text, "expected");
        QCOMPARE(returned, text);
    }

    void doHtmlReplacements()
    {
        // With no user details, the report address keeps its query keys with empty values.
        const QString address = "https://www.wingnote.example/quor2/customquestions.asp?chapters=&tid=&EMAIL=&NAME="
                                "&PROGNAME=Wingnote";
        // {{checkridereport}} is replaced in all-lower and all-upper case but not in mixed case,
        // and the page's own {{EMAIL}} and {{tid}} are left as written.
        const QString page = "<a href=\"{{checkridereport}}\">a</a><a href=\"{{CHECKRIDEREPORT}}\">b</a>"
                             "{{CheckRideReport}} {{EMAIL}} {{tid}}";
        QCOMPARE(wn::DoHTMLReplacements(page, temp()), "<a href=\"" + address + "\">a</a><a href=\"" +
                                                           address +
                                                           "\">b</a>{{CheckRideReport}} {{EMAIL}} {{tid}}");

        // With details set, the address carries them encoded: @ as %40 and each blank in the
        // joined name as %20.
        wn::userDetails() = {"Ann", "van Dyke", "ann@example.com"};
        QCOMPARE(wn::DoHTMLReplacements("{{checkridereport}}", temp()),
                 "https://www.wingnote.example/quor2/customquestions.asp?chapters=&tid=&EMAIL=ann%40example.com"
                 "&NAME=Ann%20van%20Dyke&PROGNAME=Wingnote");
    }

    void htmlHeaderUsesPageAddresses()
    {
        // The pictures are served by the program, whatever characters the folder's path holds.
        context_.folders.tempFolder = wn::test::ScratchRoot() + "/a #b&c";
        const QString base = "wingnote://pages";
        const QString header = wn::DoHTMLReplacements("<body>{{HTMLHEADER}}</body>", temp());
        // {{HTMLHEADER}} expands to a centred table of the two logo pictures, each addressed by
        // file name under the page scheme, whatever the folder's path holds.
        QCOMPARE(header, "<body><CENTER><TABLE CELLPADDING=3><TR><TD><IMG SRC=\"" + base +
                             "/Wingnote-logo.bmp\"></TD><TD><IMG SRC=\"" + base +
                             "/Wingnote-Ospranelogo.bmp\"></TD></TR></TABLE></CENTER></body>");
        QCOMPARE(wn::DoHTMLReplacements("{{VEMOBALLOONIMAGE}}", temp()), base + "/Wingnote-VemoBalloon.bmp");
        // A name needing escapes keeps them; a file elsewhere is no page address.
        QCOMPARE(wn::PageUrlForPath(context_.folders.tempFolder + "/a b#%.png", temp()),
                 base + "/a%20b%23%25.png");
        QCOMPARE(wn::PageUrlForPath("/etc/passwd", temp()), QString("file:///etc/passwd"));
        // A file in a subfolder of the temporary folder also gets a file URL; only files directly
        // inside it get a page address.
        QCOMPARE(wn::PageUrlForPath(context_.folders.tempFolder + "/sub/x.png", temp()).left(8),
                 QString("file:///"));
        // The header names the files the page writer saves.
        QCOMPARE(wn::ProductLogoFileName(temp()), context_.folders.tempFolder + "/Wingnote-logo.bmp");
        QCOMPARE(wn::MakerLogoFileName(temp()), context_.folders.tempFolder + "/Wingnote-Ospranelogo.bmp");
        QCOMPARE(wn::BackgroundImageFileName(temp()), context_.folders.tempFolder + "/Wingnote-QUIZBG.bmp");
    }

    void getGroupCode_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<qint64>("groupId");
        QTest::addColumn<QString>("expected");
        // The list holds ID:code pairs. The ID must match whole, the first matching pair wins,
        // blanks around the parts are ignored, and only an exact OFI is reported as OCF.
        QTest::newRow("renamed code") << "5:OHP,12:OFI" << qint64(12) << "OCF";
        QTest::newRow("first pair") << "5:OHP,12:OFI" << qint64(5) << "OHP";
        QTest::newRow("unknown group") << "5:OHP,12:OFI" << qint64(7) << "";
        QTest::newRow("no ID is a prefix of another") << "51:ABC,5:OHP" << qint64(5) << "OHP";
        QTest::newRow("blanks around the pair") << " 5 : OHP ,12:OFI" << qint64(5) << "OHP";
        QTest::newRow("first of two pairs wins") << "5:OHP,5:XYZ" << qint64(5) << "OHP";
        QTest::newRow("only exact OFI is renamed") << "12:ofi" << qint64(12) << "ofi";
        QTest::newRow("empty list") << "" << qint64(5) << "";
    }
    void getGroupCode()
    {
        QFETCH(QString, list);
        QFETCH(qint64, groupId);
        context_.groups.catalog.GroupCodeList = list;
        QTEST(context_.groups.catalog.GroupCode(groupId), "expected");
    }

    void isHelicopterCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("expected");
        // Exactly these five upper-case codes count as helicopter codes; lower case, a trailing
        // blank or another code does not.
        for (const char* code : {"OHI", "OHP", "OHC", "OHF", "OHA"})
            QTest::newRow(code) << QString::fromLatin1(code) << true;
        QTest::newRow("lower case") << "ohp" << false;
        QTest::newRow("with blank") << "OHP " << false;
        QTest::newRow("aeroplane") << "OCF" << false;
        QTest::newRow("empty") << "" << false;
    }
    void isHelicopterCode()
    {
        QFETCH(QString, code);
        QTEST(wn::isHelicopterCode(code), "expected");
    }

    void hasRotorWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        // A rotor word counts only in upper case between two % signs with nothing else inside,
        // even when the first % directly follows a number.
        for (const char* word : {"LEFT", "RIGHT", "CLOCKWISE", "COUNTERCLOCKWISE", "UP", "DOWN", "MORE", "LESS"})
            QTest::newRow(word) << QStringLiteral("Pedal %%1% now").arg(QString::fromLatin1(word)) << true;
        QTest::newRow("lower case") << "%left%" << false;
        QTest::newRow("word without marks") << "LEFT and RIGHT" << false;
        QTest::newRow("one mark") << "%LEFT and RIGHT%" << false;
        QTest::newRow("blank inside") << "% UP%" << false;
        QTest::newRow("after a number") << "torque 100%MORE%" << true;
        QTest::newRow("empty") << "" << false;
    }
    void hasRotorWords()
    {
        QFETCH(QString, text);
        QTEST(wn::HasRotorWords(text), "expected");
    }

    void rotorWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("counterclockwise");
        QTest::addColumn<QString>("clockwise");
        // Direction 0 keeps each word and 1 swaps it with its pair. A word is capitalised at the
        // start of text, after . ! or ? and a blank, or at a block start such as p, li, BR, TD, a
        // blank line or a multiple-choice entry. Elsewhere, including after inline tags, it is
        // lower case.
        QTest::newRow("every pair") << "x %LEFT% %RIGHT% %CLOCKWISE% %COUNTERCLOCKWISE% %UP% %DOWN% %MORE% %LESS%"
                                    << "x left right clockwise counterclockwise up down more less"
                                    << "x right left counterclockwise clockwise down up less more";
        QTest::newRow("start of text") << "%LEFT% pedal." << "Left pedal." << "Right pedal.";
        QTest::newRow("after a full stop") << "Hover. %MORE% power" << "Hover. More power" << "Hover. Less power";
        QTest::newRow("after ! and ?") << "No! %UP% Why? %DOWN%" << "No! Up Why? Down" << "No! Down Why? Up";
        QTest::newRow("full stop without a blank") << "e.g.%LEFT%" << "e.g.left" << "e.g.right";
        QTest::newRow("mid sentence after a comma") << "Yaw, %LEFT% pedal" << "Yaw, left pedal" << "Yaw, right pedal";
        QTest::newRow("paragraph") << "<p>%LEFT% pedal</p>" << "<p>Left pedal</p>" << "<p>Right pedal</p>";
        QTest::newRow("list item through bold") << "<ul><li> <b>%CLOCKWISE%</b> turn</li></ul>"
                                                << "<ul><li> <b>Clockwise</b> turn</li></ul>"
                                                << "<ul><li> <b>Counterclockwise</b> turn</li></ul>";
        QTest::newRow("line break") << "Pedal:<BR>%RIGHT%" << "Pedal:<BR>Right" << "Pedal:<BR>Left";
        QTest::newRow("table cell") << "<TD class=x>%UP%</TD>" << "<TD class=x>Up</TD>" << "<TD class=x>Down</TD>";
        QTest::newRow("inline tag is no block") << "the <b>%LEFT%</b> pedal" << "the <b>left</b> pedal"
                                                << "the <b>right</b> pedal";
        QTest::newRow("sentence end before a tag") << "Stop.</b> <i>%LESS%</i>" << "Stop.</b> <i>Less</i>"
                                                   << "Stop.</b> <i>More</i>";
        QTest::newRow("blank line in plain text") << "One\r\n\r\n%LEFT% two" << "One\r\n\r\nLeft two"
                                                  << "One\r\n\r\nRight two";
        QTest::newRow("single line end") << "One\n%LEFT% two" << "One\nleft two" << "One\nright two";
        QTest::newRow("multiple-choice entries")
            << "<!--MULTIPLECHOICE-->$$$$$?Which pedal?$$$$$A %LEFT%$$$$$B%RIGHT% one$$$$$!A$$$$$X%LEFT% is right"
            << "<!--MULTIPLECHOICE-->$$$$$?Which pedal?$$$$$A Left$$$$$BRight one$$$$$!A$$$$$XLeft is right"
            << "<!--MULTIPLECHOICE-->$$$$$?Which pedal?$$$$$A Right$$$$$BLeft one$$$$$!A$$$$$XRight is right";
        QTest::newRow("inside an attribute and a link")
            << "see <a href=\"x.htm\" title=\"%LEFT%\">%LEFT% side</a>"
            << "see <a href=\"x.htm\" title=\"left\">left side</a>"
            << "see <a href=\"x.htm\" title=\"right\">right side</a>";
        // Lone % signs and a word not wrapped in two marks stay as written.
        QTest::newRow("no tags") << "100% sure, 50%  LEFT" << "100% sure, 50%  LEFT" << "100% sure, 50%  LEFT";
        QTest::newRow("lower-case tag stays") << "%left% %Left%" << "%left% %Left%" << "%left% %Left%";
        // The first tag starts the text and is capitalised, and the second follows a word and
        // stays lower case.
        QTest::newRow("adjacent tags") << "%UP%%DOWN%" << "Updown" << "Downup";
        QTest::newRow("empty") << "" << "" << "";
    }
    void rotorWords()
    {
        QFETCH(QString, text);
        QTEST(wn::ReplaceRotorWords(text, 0), "counterclockwise");
        QTEST(wn::ReplaceRotorWords(text, 1), "clockwise");
    }

    void yearPosition_data()
    {
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("left");
        QTest::addColumn<int>("expectedTop");
        QTest::addColumn<int>("expectedLeft");
        // TOP and LEFT are read as leading numbers and rounded. If either is missing, not a
        // number, or rounds to zero or below, both fall back together to 1710 and 4380.
        QTest::newRow("both given") << "900" << "3000" << 900 << 3000;
        QTest::newRow("left missing") << "900" << "" << 1710 << 4380;
        QTest::newRow("top missing") << "" << "3000" << 1710 << 4380;
        QTest::newRow("zero") << "0" << "3000" << 1710 << 4380;
        QTest::newRow("negative") << "900" << "-5" << 1710 << 4380;
        QTest::newRow("not a number") << "abc" << "3000" << 1710 << 4380;
        // "900.6px" reads as 900.6 and rounds to 901, and " 2999.4" skips its leading blank and
        // rounds to 2999.
        QTest::newRow("leading number, rounded") << "900.6px" << " 2999.4" << 901 << 2999;
        QTest::newRow("rounds to zero") << "0.4" << "3000" << 1710 << 4380;
    }
    void yearPosition()
    {
        QFETCH(QString, top);
        QFETCH(QString, left);
        const wn::YearImagePosition position = wn::MainMenuYearPosition(top, left);
        QTEST(position.top, "expectedTop");
        QTEST(position.left, "expectedLeft");
    }

    void aircraftFromSettings()
    {
        // A new context starts with an empty aircraft identity.
        QCOMPARE(context_.groups.aircraft.AirID, qint64(0));
        QCOMPARE(context_.groups.aircraft.AirType, qint64(0));
        QCOMPARE(context_.groups.aircraft.AirName, QString());
        // With no keys stored, the reader returns zeros and an empty name.
        const wn::AircraftIdentity absent = wn::ReadAircraftFromSettings(context_.settings, 3);
        QCOMPARE(absent.AirID, qint64(0));
        QCOMPARE(absent.AirName, QString());
        context_.settings.put("Wingnote", "User", "AirID3", "7");
        // AirType3 holds "x", which is not a number and reads as 0, while the other two keys read
        // normally.
        context_.settings.put("Wingnote", "User", "AirType3", "x");
        context_.settings.put("Wingnote", "User", "AirName3", "N123AB");
        const wn::AircraftIdentity stored = wn::ReadAircraftFromSettings(context_.settings, 3);
        QCOMPARE(stored.AirID, qint64(7));
        QCOMPARE(stored.AirType, qint64(0));
        QCOMPARE(stored.AirName, "N123AB");
        QCOMPARE(wn::ReadAircraftFromSettings(context_.settings, 4).AirID,
                 qint64(0)); // keys belong to their row
    }
};

WN_TEST_MAIN(ContentTextTest)
#include "test_content_text.moc"
