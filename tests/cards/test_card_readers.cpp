/*
 * Table-driven tests for the reading steps under the card import: splitting delimited text,
 * decoding bytes, reading export-file header lines, guessing the separator, reading KVTML,
 * sanitizing card HTML, converting between plain text and card HTML, and taking out media
 * references. Each *_data slot lists named rows, and the slot of the same name fetches each row,
 * calls one wn function and checks the result. A non-empty error column, or a null text in
 * decoding, marks a row that must fail with a message starting with that text.
 */
#include "cards/card_html.h"
#include "cards/card_import.h"
#include "cards/csv_reader.h"
#include "cards/kvtml_reader.h"
#include "support/test_environment.h"

namespace {

// Records as "line:field|field" strings, one per record, for compact expectations.
QStringList flatten(const std::vector<wn::DelimitedRecord>& records)
{
    // The number is the line where the record starts, so for a record spanning several lines the
    // next record still shows its real file line.
    QStringList out;
    for (const auto& r : records)
        out << QStringLiteral("%1:%2").arg(r.line).arg(r.fields.join(QLatin1Char('|')));
    return out;
}

} // namespace

class CardReadersTest : public QObject
{
    Q_OBJECT
private slots:
    void delimited_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("records"); // empty with error set: must fail
        QTest::addColumn<QString>("error");

        QTest::newRow("plain") << "a,b\nc,d\n"
                               << "," << QStringList{"1:a|b", "2:c|d"} << "";
        QTest::newRow("no final newline") << "a,b\nc,d"
                                          << "," << QStringList{"1:a|b", "2:c|d"} << "";
        QTest::newRow("CRLF and CR") << "a,b\r\nc,d\re,f"
                                     << "," << QStringList{"1:a|b", "2:c|d", "3:e|f"} << "";
        QTest::newRow("quoted separator") << "\"a,1\",b"
                                          << "," << QStringList{"1:a,1|b"} << "";
        QTest::newRow("doubled quotes") << "\"say \"\"hi\"\"\",b"
                                        << "," << QStringList{"1:say \"hi\"|b"} << "";
        QTest::newRow("newline in field, next record keeps its line")
            << "\"one\ntwo\",b\nc,d"
            << "," << QStringList{"1:one\ntwo|b", "3:c|d"} << "";
        QTest::newRow("CRLF inside field") << "\"x\r\ny\",z\r\nq,r"
                                           << "," << QStringList{"1:x\r\ny|z", "3:q|r"} << "";
        QTest::newRow("empty fields") << "a,,c\n,,\n"
                                      << "," << QStringList{"1:a||c", "2:||"} << "";
        QTest::newRow("blank lines skipped") << "a,b\n\n\nc,d\n"
                                             << "," << QStringList{"1:a|b", "4:c|d"} << "";
        // A quoted empty field is a record with one empty field, unlike a blank line, which gives
        // no record.
        QTest::newRow("empty quoted field is a record") << "\"\"\n"
                                                        << "," << QStringList{"1:"} << "";
        QTest::newRow("tab") << "a\tb,c\nd\te"
                             << "\t" << QStringList{"1:a|b,c", "2:d|e"} << "";
        QTest::newRow("semicolon") << "a;b\n"
                                   << ";" << QStringList{"1:a|b"} << "";
        QTest::newRow("blanks around a quoted field") << "  \"a\"  ,b"
                                                      << "," << QStringList{"1:a|b"} << "";
        QTest::newRow("quote inside unquoted field is text") << "5\" disk,b"
                                                             << "," << QStringList{"1:5\" disk|b"} << "";
        QTest::newRow("formula cell stays text") << "=cmd|' /C calc'!A0,b"
                                                 << "," << QStringList{"1:=cmd|' /C calc'!A0|b"} << "";
        // The reader keeps short and long rows as they are. The column check comes later, during
        // import, as the short-row case of CardImportTest shows.
        QTest::newRow("ragged rows kept as they are") << "a,b,c\nd\ne,f"
                                                      << "," << QStringList{"1:a|b|c", "2:d", "3:e|f"} << "";
        QTest::newRow("unclosed quote names its line")
            << "a,b\nc,\"d\ne,f\n"
            << "," << QStringList{} << "line 2: a quoted field is not closed";
        QTest::newRow("text after closing quote")
            << "a,b\n\"c\"x,d"
            << "," << QStringList{} << "line 2: text after the closing quote";
    }
    void delimited()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(QStringList, records);
        QFETCH(QString, error);
        // Only the first character of the separator column is used.
        const auto read = wn::ReadDelimited(text, separator[0]);
        if (!error.isEmpty()) {
            QVERIFY(!read);
            QVERIFY2(read.message().startsWith(error), qPrintable(read.message()));
            return;
        }
        QVERIFY2(read.ok(), qPrintable(read.message()));
        QCOMPARE(flatten(*read), records);
    }

    void decoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // A null QString marks failure, which is distinct from an empty but non-null expected
        // text.
        QTest::addColumn<QString>("text"); // null: must fail
        QTest::addColumn<bool>("latin1");
        QTest::addColumn<QString>("error");
        QTest::newRow("UTF-8") << QByteArray("Gr\xC3\xBC\xC3\x9F"
                                             "e")
                               << QString("Grüße") << false << "";
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBFq,a") << QString("q,a") << false << "";
        QTest::newRow("Latin-1 converted") << QByteArray("q,a\nGr\xFC\xDF"
                                                         "e,x")
                                           << QString("q,a\nGrüße,x") << true << "";
        QTest::newRow("empty") << QByteArray() << QString() << false << "the file is empty";
        // Text of only blanks and line breaks counts as an empty file.
        QTest::newRow("only blanks") << QByteArray(" \n\r\n") << QString() << false << "the file is empty";
        QTest::newRow("BOM only") << QByteArray("\xEF\xBB\xBF") << QString() << false << "the file is empty";
        QTest::newRow("binary") << QByteArray("a,b\nc,d\n\x89PNG\x00\x01", 14) << QString() << false
                                << "line 3: the file holds binary data";
        // UTF-16 is refused with its own message rather than being read as binary or Latin-1.
        QTest::newRow("UTF-16") << QByteArray("\xFF\xFEq\x00") << QString() << false << "the file is UTF-16";
        QTest::newRow("neither UTF-8 nor Latin-1") << QByteArray("a\nb\n\x93quoted\x94") << QString() << false
                                                   << "line 3: the file is neither UTF-8 nor Latin-1";
    }
    void decoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(bool, latin1);
        QFETCH(QString, error);
        const auto decoded = wn::DecodeImportText(bytes);
        if (text.isNull()) {
            QVERIFY(!decoded);
            QVERIFY2(decoded.message().startsWith(error), qPrintable(decoded.message()));
            return;
        }
        QVERIFY2(decoded.ok(), qPrintable(decoded.message()));
        QCOMPARE(decoded->text, text);
        QCOMPARE(decoded->latin1, latin1);
    }

    void exportHeader_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        // -1 means there was no #html line, 0 means false and 1 means true. A tags column of 0
        // means none.
        QTest::addColumn<int>("html");
        QTest::addColumn<int>("tags");
        // bodyLine is the 1-based line where card rows begin after the header lines. For error
        // rows these columns are not checked.
        QTest::addColumn<int>("bodyLine");
        QTest::addColumn<QString>("error");
        QTest::newRow("none") << "q\ta\n"
                              << "" << -1 << 0 << 1 << "";
        QTest::newRow("anki") << "#separator:tab\n#html:true\n#tags column:3\nq\ta\tt\n"
                              << "\t" << 1 << 3 << 4 << "";
        QTest::newRow("named separators") << "#separator:Semicolon\n#html:false\nq;a"
                                          << ";" << 0 << 0 << 3 << "";
        QTest::newRow("unknown lines ignored") << "#notetype:Basic\n#separator:Pipe\nq|a"
                                               << "|" << -1 << 0 << 3 << "";
        QTest::newRow("a first field starting with #") << "#1 fact,answer"
                                                       << "" << -1 << 0 << 1 << "";
        QTest::newRow("bad separator") << "#separator:weird\nq,a"
                                       << "" << -1 << 0 << 0 << "line 1: unknown separator";
        QTest::newRow("bad html") << "#separator:tab\n#html:maybe\n"
                                  << "" << -1 << 0 << 0 << "line 2: #html must be";
        QTest::newRow("bad column") << "#tags column:x\n"
                                    << "" << -1 << 0 << 0 << "line 1: #tags column must be";
    }
    void exportHeader()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(int, html);
        QFETCH(int, tags);
        QFETCH(int, bodyLine);
        QFETCH(QString, error);
        const auto header = wn::ReadExportHeader(text);
        if (!error.isEmpty()) {
            QVERIFY(!header);
            QVERIFY2(header.message().startsWith(error), qPrintable(header.message()));
            return;
        }
        QVERIFY(header.ok());
        // A null separator means the header named none, and it is compared as an empty string.
        QCOMPARE(header->separator.isNull() ? QString() : QString(header->separator), separator);
        QCOMPARE(header->html, html);
        QCOMPARE(header->tagsColumn, tags);
        QCOMPARE(header->bodyLine, bodyLine);
    }

    void guessSeparator_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::newRow("comma") << "a,b\n"
                               << ",";
        // Each separator appears once, and the tab is chosen.
        QTest::newRow("tab wins") << "a,b\tc\n"
                                  << "\t";
        QTest::newRow("semicolon majority") << "a;b;c,d\n"
                                            << ";";
        // Separators inside quotes are not counted, so the only semicolon wins over the quoted
        // commas.
        QTest::newRow("quoted commas do not count") << "\"a,b,c\";d\n"
                                                    << ";";
        QTest::newRow("only the first record") << "a,b\nc;d;e;f\n"
                                               << ",";
    }
    void guessSeparator()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QCOMPARE(QString(wn::GuessSeparator(text)), separator);
    }

    void kvtml_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QStringList>("entries"); // "line:front|back|lesson"
        QTest::addColumn<QString>("error");
        const QString v2 = R"(<?xml version="1.0" encoding="UTF-8"?>
<kvtml version="2.0">
  <information><title>Aviation words</title></information>
  <identifiers><identifier id="0"><name>English</name></identifier><identifier id="1"><name>German</name></identifier></identifiers>
  <entries>
    <entry id="0">
      <translation id="0"><text>rudder</text></translation>
      <translation id="1"><text>Seitenruder</text></translation>
    </entry>
    <entry id="1">
      <translation id="0"><text>flap &amp; slat</text></translation>
      <translation id="1"><text>Klappe</text></translation>
    </entry>
    <entry id="2">
      <translation id="0"><text>wing</text></translation>
    </entry>
  </entries>
  <lessons>
    <container><name>Controls</name><entry id="0"/>
      <container><name>High lift</name><entry id="1"/></container>
    </container>
  </lessons>
</kvtml>
)";
        // Nested lesson names are joined with " / ". An entry in no lesson and with no second
        // translation gives empty back and lesson fields, and &amp; is decoded.
        QTest::newRow("version 2, nested lessons, missing translation")
            << v2
            << QStringList{"6:rudder|Seitenruder|Controls", "10:flap & slat|Klappe|Controls / High lift",
                           "14:wing||"}
            << "";
        const QString v1 = R"(<?xml version="1.0"?>
<kvtml title="Old file">
 <lesson><desc no="1">Basics</desc></lesson>
 <e m="1"><o>yes</o><t>ja</t></e>
 <e><o>no</o><t>nein</t></e>
</kvtml>
)";
        // The attribute m="1" links the entry to lesson number 1. The second entry has none, so
        // its lesson is empty.
        QTest::newRow("version 1") << v1 << QStringList{"4:yes|ja|Basics", "5:no|nein|"} << "";
        QTest::newRow("broken XML names its line")
            << QString("<kvtml version=\"2.0\">\n<entries>\n<entry id=\"0\">\n</kvtml>") << QStringList{}
            << "line 4:";
        QTest::newRow("not KVTML") << QString("<?xml version=\"1.0\"?>\n<html/>") << QStringList{}
                                   << "line 2: not a KVTML file";
    }
    void kvtml()
    {
        QFETCH(QString, xml);
        QFETCH(QStringList, entries);
        QFETCH(QString, error);
        const auto doc = wn::ReadKvtml(xml);
        if (!error.isEmpty()) {
            QVERIFY(!doc);
            QVERIFY2(doc.message().startsWith(error), qPrintable(doc.message()));
            return;
        }
        QVERIFY2(doc.ok(), qPrintable(doc.message()));
        QStringList got;
        for (const auto& e : doc->entries)
            got << QStringLiteral("%1:%2|%3|%4").arg(e.line).arg(e.front, e.back, e.lesson);
        QCOMPARE(got, entries);
    }

    void sanitize_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        QTest::newRow("kept") << "<b>bold</b> <i>it</i><ul><li>x</li></ul>"
                              << "<b>bold</b> <i>it</i><ul><li>x</li></ul>";
        QTest::newRow("script with content") << "a<script>alert(1)</script>b"
                                             << "ab";
        // A script tag in mixed case with no closing tag removes everything after it.
        QTest::newRow("script in odd case, unclosed") << "a<ScRiPt >alert(1)"
                                                      << "a";
        QTest::newRow("event handler") << "<img src=\"data:image/png;base64,AA\" onerror=\"alert(1)\">"
                                       << "<img src=\"data:image/png;base64,AA\">";
        QTest::newRow("unquoted handler") << "<b onmouseover=alert(1)>x</b>"
                                          << "<b>x</b>";
        QTest::newRow("javascript link") << "<a href=\"javascript:alert(1)\">x</a>"
                                         << "<a href=\"\">x</a>";
        // Blanks inside the scheme do not keep a javascript link; the href becomes empty.
        QTest::newRow("javascript link with blanks") << "<a href=' java script:alert(1)'>x</a>"
                                                     << "<a href=\"\">x</a>";
        QTest::newRow("outside picture") << "<img src=\"http://example.com/t.png\">"
                                         << "<img src=\"\">";
        QTest::newRow("iframe") << "x<iframe src=\"https://a\"></iframe>y"
                                << "xy";
        QTest::newRow("style with url") << "<span style=\"background:url(http://a)\">x</span>"
                                        << "<span style=\"\">x</span>";
        QTest::newRow("plain style kept") << "<span style=\"color:red\">x</span>"
                                          << "<span style=\"color:red\">x</span>";
        QTest::newRow("svg with script") << "<svg><script>alert(1)</script></svg>z"
                                         << "z";
    }
    void sanitize()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QCOMPARE(wn::SanitizeCardHtml(html), expected);
        // Running the sanitizer on its own output must give the same text, so cards already stored
        // are not changed when read again.
        QCOMPARE(wn::SanitizeCardHtml(expected), expected); // stored cards pass unchanged
    }

    void plainAndHtml_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("html");
        // When roundTrips is false, CardHtmlAsPlain is expected to give an empty string, because
        // the plain text would read as a tag or an entity.
        QTest::addColumn<bool>("roundTrips");
        QTest::newRow("simple") << "Vne"
                                << "Vne" << true;
        QTest::newRow("escapes and lines") << "a < b & c\nd"
                                           << "a &lt; b &amp; c<br>d" << true;
        QTest::newRow("text that reads as a tag") << "write <b> for bold"
                                                  << "write &lt;b&gt; for bold" << false;
        QTest::newRow("text that reads as an entity") << "&nbsp; is a blank"
                                                      << "&amp;nbsp; is a blank" << false;
    }
    void plainAndHtml()
    {
        QFETCH(QString, plain);
        QFETCH(QString, html);
        QFETCH(bool, roundTrips);
        QCOMPARE(wn::PlainToCardHtml(plain), html);
        QCOMPARE(wn::CardHtmlAsPlain(html), roundTrips ? plain : QString());
    }

    void mediaReferences()
    {
        // References are [sound:...] markers and img tags with a file source. data: images are
        // kept in the text.
        QString html = "Listen [sound:rotor.mp3] and look <img src=\"panel.jpg\"> or <img "
                       "src='data:image/png;base64,AA'>";
        // Names come back in the order they appear, and each reference is cut out of the string
        // passed in, leaving its surrounding blanks.
        QCOMPARE(wn::TakeMediaReferences(html), (QStringList{"rotor.mp3", "panel.jpg"}));
        QCOMPARE(html, QString("Listen  and look  or <img src='data:image/png;base64,AA'>"));
    }
};

WN_TEST_MAIN(CardReadersTest)
#include "test_card_readers.moc"
