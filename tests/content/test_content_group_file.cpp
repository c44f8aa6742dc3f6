// The content library against real protected group files: text constants, pictures,
// card pictures, the main menu's pictures and the mark columns.
#include "content/images.h"
#include "content/main_menu_images.h"
#include "content/parse_images.h"
#include "content/picture_cache.h"
#include "content/picture_labels.h"
#include "content/text_constants.h"
#include "group_file.h"
#include "store/app_context.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QUrl>

namespace {

// kGroup is made current by GroupFile in init; rows stored under kOtherGroup belong to a group
// that is not current, and every lookup must skip them.
const int kGroup = 7;
const int kOtherGroup = 9;

// An unopenable file yields a marker that no stored picture equals, so a missing file fails the
// byte comparison instead of matching empty bytes.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Only the file name goes into the address, so the temporary folder's path never appears in the
// expected tag.
QString pictureTag(const QString& path)
{
    // Pictures are written directly into the temporary folder and served from there.
    return "<img align=absmiddle src=\"wingnote://pages/" + QFileInfo(path).fileName() + "\">";
}

} // namespace

class ContentGroupFileTest : public QObject
{
    Q_OBJECT
    QString folder_;
    std::unique_ptr<wn::AppContext> context_; // a fresh run per test: no test sees an earlier one's group
    std::unique_ptr<wn::test::GroupFile> group_;

private slots:
    // Each test gets fresh scratch folders for the group file, the pages and the user data, plus a
    // new context whose catalog GroupFile fills with one current row for kGroup.
    void init()
    {
        folder_ = wn::test::NewScratchFolder("group");
        context_ = std::make_unique<wn::AppContext>();
        context_->folders.tempFolder = wn::test::NewScratchFolder("temp");
        context_->folders.userFolder = wn::test::NewScratchFolder("user");
        group_ = std::make_unique<wn::test::GroupFile>(context_->groups.catalog, folder_ + "/Test Group.dat",
                                                       kGroup);
        QVERIFY(group_->isOpen());
    }
    // Releases the group file's connection first and then the context; init builds both again for
    // the next test.
    void cleanup()
    {
        group_.reset();
        context_.reset();
    }

    // rows: "GroupID=value" ("GroupID" alone stores NULL), stored in the order given.
    void getTextConst_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("lookup");
        QTest::addColumn<QString>("expected");
        // Each row stores one YEAR_IMAGE_TOP constant. The current group's row beats group 0
        // whatever the insert order, and another group's row is never used.
        QTest::newRow("common only") << QStringList{"0=common"} << "YEAR_IMAGE_TOP" << "common";
        QTest::newRow("own over common") << QStringList{"0=common", "7=own"} << "YEAR_IMAGE_TOP" << "own";
        QTest::newRow("own over common, own stored first") << QStringList{"7=own", "0=common"} << "YEAR_IMAGE_TOP"
                                                            << "own";
        QTest::newRow("another group's only") << QStringList{"9=other"} << "YEAR_IMAGE_TOP" << "";
        QTest::newRow("another group's ignored") << QStringList{"9=other", "0=common"} << "YEAR_IMAGE_TOP"
                                                 << "common";
        // The own row stores NULL; it still wins, so the lookup returns an empty string instead of
        // falling back to the common value.
        QTest::newRow("own empty value still wins") << QStringList{"0=common", "7"} << "YEAR_IMAGE_TOP" << "";
        QTest::newRow("name in other case") << QStringList{"7=own"} << "year_image_top" << "own";
        QTest::newRow("no such name") << QStringList{"7=own"} << "YEAR_IMAGE_LEFT" << "";
        // A name holding quotes and an OR clause must match no row, which shows the name reaches
        // the query as a bound value and not as SQL text.
        QTest::newRow("quote in name") << QStringList{"7=own"} << "X' OR '1'='1" << "";
    }
    void getTextConst()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, lookup);
        // "7=own" splits into group 7 and value "own"; "7" alone has no second part and stores
        // NULL.
        for (const QString& row : rows) {
            const QStringList parts = row.split('=');
            const QVariant value = parts.size() > 1 ? QVariant(parts[1]) : QVariant();
            QVERIFY(group_->addTextConst("YEAR_IMAGE_TOP", value, parts[0].toInt()));
        }
        // GetTextConst opens the file through the catalog row's path, not through this connection.
        group_->close();
        QTEST(wn::GetTextConst(context_->groups, lookup), "expected");
    }

    void getTextConstWithoutUsableFile_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::newRow("missing file") << QByteArray();
        QTest::newRow("not a database") << QByteArray("plain text, not a group file");
    }
    // Points the current catalog row at a file that cannot be used. Both lookups must fail
    // quietly: the constant is empty, PutImage returns false, and the label stays shown even with
    // hiding asked. The file is left as it was, or still absent.
    void getTextConstWithoutUsableFile()
    {
        QFETCH(QByteArray, content);
        const QString path = folder_ + "/broken.dat";
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        context_->groups.catalog.current().DatabasePath = path;
        QCOMPARE(wn::GetTextConst(context_->groups, "YEAR_IMAGE_TOP"), QString());
        QLabel label;
        label.show();
        // The last argument true asks PutImage to hide the label when the group has no such
        // picture; a file that cannot be opened is not treated as that case.
        QVERIFY(!wn::PutImage(context_->groups, "settingsname", &label, true));
        QVERIFY(label.isVisible()); // an unreadable file hides nothing
        QCOMPARE(QFile(path).exists(), !content.isEmpty()); // and is never replaced or removed
    }

    // Rows of "settingsname" pictures; the picture's width tells which row was shown.
    void putImagePrecedence_data()
    {
        QTest::addColumn<QStringList>("rows"); // "GroupID|LastMod|width|PicType"
        QTest::addColumn<int>("expectedWidth");
        QTest::newRow("common only") << QStringList{"0|2020-01-01 00:00:00|10|2"} << 10;
        // Group 7's row wins although the common row is newer, so group precedence is decided
        // before LastMod.
        QTest::newRow("own over common") << QStringList{"7|2019-01-01 00:00:00|20|2", "0|2024-01-01 00:00:00|10|2"}
                                         << 20;
        // Among the current group's rows the later LastMod wins, giving width 30, and the newer
        // common row is still ignored.
        QTest::newRow("newest own") << QStringList{"7|2020-05-01 10:00:00|20|2", "7|2021-03-01 09:00:00|30|2",
                                                   "0|2022-01-01 00:00:00|10|2"}
                                    << 30;
        // Both rows fall on the same day, so only the time part separates them; the later row,
        // width 40, must win.
        QTest::newRow("newest own by the time of day") << QStringList{"7|2021-03-01 23:59:59|40|2",
                                                                      "7|2021-03-01 09:00:00|30|2"}
                                                       << 40;
        QTest::newRow("another group's ignored") << QStringList{"9|2024-01-01 00:00:00|50|2",
                                                                "0|2020-01-01 00:00:00|10|2"}
                                                 << 10;
        // The current group's newer row has PicType 1 and is skipped, leaving the type-2 common
        // row with width 10.
        QTest::newRow("other picture type ignored") << QStringList{"7|2024-01-01 00:00:00|60|1",
                                                                   "0|2020-01-01 00:00:00|10|2"}
                                                    << 10;
    }
    void putImagePrecedence()
    {
        QFETCH(QStringList, rows);
        int id = 1;
        for (const QString& row : rows) {
            const QStringList f = row.split('|');
            // The width field sets the red picture's width, so the shown pixmap's width identifies
            // which row was chosen; the height is always 5.
            QVERIFY(group_->addImage(id++, wn::test::PictureBytes(Qt::red, f[2].toInt(), 5), "pic.png", f[3].toInt(),
                                     "settingsname", f[0].toInt(), f[1]));
        }
        group_->close();
        QLabel label;
        QVERIFY(wn::PutImage(context_->groups, "settingsname", &label, false));
        QTEST(label.pixmap().width(), "expectedWidth");
        QVERIFY(QDir(context_->folders.userFolder).isEmpty()); // decoded in memory, no file left behind
    }

    void putImageFormats_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QSize>("expectedSize");
        // Sizes come from the picture data and not from the stored name: SVG without an extension
        // or named .png, and PNG named .jpg, all decode to their true size.
        QTest::newRow("svg") << wn::test::SvgBytes(40, 30) << "header.svg" << QSize(40, 30);
        QTest::newRow("svg without extension") << wn::test::SvgBytes(41, 31) << "header" << QSize(41, 31);
        QTest::newRow("bmp") << wn::test::PictureBytes(Qt::blue, 12, 8, "BMP") << "year.bmp" << QSize(12, 8);
        QTest::newRow("png named jpg") << wn::test::PictureBytes(Qt::blue, 13, 9) << "year.jpg" << QSize(13, 9);
        QTest::newRow("svg named png") << wn::test::SvgBytes(42, 32) << "header.png" << QSize(42, 32);
        // A stored name leading out of the folders must not change the result, and the last check
        // confirms that no x.png appears in the scratch root.
        QTest::newRow("file name climbing out") << wn::test::PictureBytes(Qt::blue, 14, 9) << "../../x.png"
                                                << QSize(14, 9);
    }
    void putImageFormats()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, fileName);
        // Guards against an encoder that produced no bytes, which would turn the row into the
        // empty-picture case.
        QVERIFY(!bytes.isEmpty());
        QVERIFY(group_->addImage(1, bytes, fileName, 2, "mainmenu", kGroup, "2020-01-01 00:00:00"));
        group_->close();
        QLabel label;
        QVERIFY(wn::PutImage(context_->groups, "mainmenu", &label, true));
        QTEST(label.pixmap().size(), "expectedSize");
        QVERIFY(QDir(context_->folders.userFolder).isEmpty());
        QVERIFY(QDir(wn::test::ScratchRoot()).entryList({"x.png"}).isEmpty());

        // Kept between starts: the same picture, decoded or read back.
        const QString cachePath = wn::test::NewScratchFolder("pictures") + "/pictures.cache";
        // Each pass builds a new PictureCache on the same path, as a fresh start would. Pass 0
        // begins with no cache file and pass 1 with the one save() wrote. Both must give the
        // uncached label's image exactly.
        for (int start = 0; start < 2; ++start) {
            wn::PictureCache pictures(cachePath);
            QLabel kept;
            QVERIFY(wn::PutImage(context_->groups, "mainmenu", &kept, true, &pictures));
            QCOMPARE(kept.pixmap().toImage(), label.pixmap().toImage());
            QVERIFY(pictures.save());
        }
    }

    void putImageMissingOrBroken()
    {
        // Two rows that exist but cannot be decoded: bytes that are no picture, and empty bytes.
        QVERIFY(group_->addImage(1, "not a picture at all", "bad.png", 2, "broken", kGroup, "2020-01-01 00:00:00"));
        QVERIFY(group_->addImage(2, {}, "empty.png", 2, "empty", kGroup, "2020-01-01 00:00:00"));
        group_->close();
        // A known 7x7 picture is set on the label first, so the checks can tell that a failed
        // PutImage leaves it in place.
        const QPixmap before = QPixmap::fromImage(QImage::fromData(wn::test::PictureBytes(Qt::green, 7, 7)));

        QLabel kept;
        kept.setPixmap(before);
        kept.show();
        QVERIFY(!wn::PutImage(context_->groups, "nosuchpicture", &kept, false));
        QVERIFY(kept.isVisible());
        QCOMPARE(kept.pixmap().size(), QSize(7, 7));
        for (const char* desc : {"broken", "empty"}) {
            // Each undecodable row must log a warning matching "cannot be read";
            // QTest::ignoreMessage fails the test if that warning does not appear.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot be read"));
            QVERIFY(
                !wn::PutImage(context_->groups, desc, &kept, true)); // a row exists: not hidden, picture kept
            QVERIFY(kept.isVisible());
            QCOMPARE(kept.pixmap().size(), QSize(7, 7));
        }

        // Only with hiding asked and no row at all does PutImage hide the label.
        QLabel hidden;
        hidden.show();
        QVERIFY(!wn::PutImage(context_->groups, "nosuchpicture", &hidden, true));
        QVERIFY(hidden.isHidden());
    }

    void saveImageFileNames_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expectedName");
        // The saved name is the image ID, an underscore, then the last part of the stored name,
        // with both slash kinds treated as separators; a name left with nothing usable becomes
        // "image".
        QTest::newRow("plain") << "panel.png" << "12_panel.png";
        QTest::newRow("climbs out") << "../../evil.png" << "12_evil.png";
        QTest::newRow("backslashes") << "..\\..\\evil.png" << "12_evil.png";
        QTest::newRow("absolute") << "/tmp/evil.png" << "12_evil.png";
        QTest::newRow("dots only") << ".." << "12_image";
    }
    void saveImageFileNames()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expectedName);
        const QByteArray bytes = wn::test::PictureBytes(Qt::red, 3, 3);
        QVERIFY(group_->addImage(12, bytes, stored, 1, "", kGroup, ""));
        // SaveImage takes the still-open writer connection directly, unlike PutImage, which goes
        // through the catalog.
        const QString path = wn::SaveImage(group_->db(), "12", context_->folders.tempFolder);
        QCOMPARE(path, context_->folders.tempFolder + "/" + expectedName);
        QCOMPARE(readFile(path), bytes);
        QCOMPARE(QDir(context_->folders.tempFolder).entryList(QDir::Files), QStringList{expectedName});
        // nothing written next to the folders the name tried to reach
        QCOMPARE(QDir(wn::test::ScratchRoot()).entryList({"*.png"}, QDir::Files), QStringList());
        QVERIFY(!QFile::exists(QDir::cleanPath(context_->folders.tempFolder + "/../../evil.png")));
    }

    void saveImageReplacesAndRejects()
    {
        // Row 5 belongs to the common group 0 and SaveImage still finds it, since it is given only
        // the ID.
        QVERIFY(group_->addImage(5, "new bytes", "p.gif", 1, "", 0, ""));
        const QString expected = context_->folders.tempFolder + "/5_p.gif";
        {
            QFile old(expected);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an older and longer copy of the picture");
        }
        QCOMPARE(wn::SaveImage(group_->db(), "5", context_->folders.tempFolder), expected);
        QCOMPARE(readFile(expected), QByteArray("new bytes"));

        // An ID that is absent, empty, carries extra SQL, ends in a semicolon, uses a hex prefix
        // or exceeds a 64-bit integer returns an empty path and writes no file.
        for (const char* id : {"6", "", "5 OR 1=1", "5;", "&H5", "99999999999999999999999"})
            QCOMPARE(wn::SaveImage(group_->db(), id, context_->folders.tempFolder), QString());
        QCOMPARE(QDir(context_->folders.tempFolder).entryList(QDir::Files), QStringList{"5_p.gif"});
    }

    void parseImagesWithConnection()
    {
        const QByteArray bytes = wn::test::PictureBytes(Qt::red, 4, 4);
        // Picture 12 belongs to the current group and picture 3 to group 0; ParseImages resolves
        // both.
        QVERIFY(group_->addImage(12, bytes, "gear.png", 1, "", kGroup, ""));
        QVERIFY(group_->addImage(3, bytes, "flaps.png", 1, "", 0, ""));
        const QString gear = pictureTag(context_->folders.tempFolder + "/12_gear.png");
        const QString flaps = pictureTag(context_->folders.tempFolder + "/3_flaps.png");
        // A numeric ID with no row becomes an img tag with an empty source rather than staying as
        // text.
        const QString missing = "<img align=absmiddle src=\"\">";

        // The text mixes upper- and lower-case placeholders and an unclosed {{IMAGE3 that stays
        // text until the well-formed one. It also has an ID with no row, a letter ID left as text,
        // and a definition link reduced to $$$Vfe$$$.
        const QString text = "A {{IMAGE12}} B {{image12}} C {{IMAGE3 D {{IMAGE3}} E {{IMAGE99}} F {{IMAGEabc}} "
                             "$$$<a class='definitionlink' href='t'>Vfe</a>$$$";
        QCOMPARE(wn::ParseImages(text, &group_->db(), context_->folders.tempFolder),
                 "A " + gear + " B " + gear + " C {{IMAGE3 D " + flaps + " E " + missing + " F {{IMAGEabc}} $$$Vfe$$$");
        QCOMPARE(readFile(context_->folders.tempFolder + "/12_gear.png"), bytes);
        // Only the two found pictures are written, each as ID_name, and ID 99 leaves no file.
        QCOMPARE(QDir(context_->folders.tempFolder).entryList(QDir::Files),
                 QStringList({"12_gear.png", "3_flaps.png"}));
        QCOMPARE(wn::ParseImages("nothing here", &group_->db(), context_->folders.tempFolder),
                 "nothing here");
    }

    void parseImagesTempFolderWithBlank()
    {
        // A temporary folder whose name holds a blank and a hash, characters that would need
        // escaping in a file URL.
        context_->folders.tempFolder = wn::test::NewScratchFolder("temp #1");
        QVERIFY(group_->addImage(4, "x", "a b.png", 1, "", kGroup, ""));
        const QString result = wn::ParseImages("{{IMAGE4}}", &group_->db(), context_->folders.tempFolder);
        // Served by name: the folder's blank and "#" never reach the address.
        QCOMPARE(result, QString("<img align=absmiddle src=\"wingnote://pages/4_a_b.png\">"));
        // The blank in the stored name "a b.png" becomes an underscore in the saved file as well
        // as in the address.
        QVERIFY(QFile::exists(context_->folders.tempFolder + "/4_a_b.png"));
    }

    void placeMainMenuImages_data()
    {
        QTest::addColumn<QString>("top"); // "" stores no row
        QTest::addColumn<QString>("left");
        QTest::addColumn<QPoint>("expected");
        // The expected points are the positions from MainMenuYearPosition divided by 15: 3000/15 =
        // 200 across and 900/15 = 60 down. The fallback 4380 and 1710 gives (292, 114).
        QTest::newRow("group's position") << "900" << "3000" << QPoint(200, 60);
        QTest::newRow("left missing") << "900" << "" << QPoint(292, 114);
        QTest::newRow("top not a number") << "top" << "3000" << QPoint(292, 114);
        QTest::newRow("nothing stored") << "" << "" << QPoint(292, 114);
    }
    void placeMainMenuImages()
    {
        QFETCH(QString, top);
        QFETCH(QString, left);
        // TOP is stored for the current group and LEFT for group 0, so the lookup must take each
        // value from its own level.
        if (!top.isEmpty())
            QVERIFY(group_->addTextConst("YEAR_IMAGE_TOP", top, kGroup));
        if (!left.isEmpty())
            QVERIFY(group_->addTextConst("YEAR_IMAGE_LEFT", left, 0));
        // The year picture lives in group 0 and the top-left one in group 7 under "mainmenu"; each
        // label must get its own picture.
        QVERIFY(group_->addImage(1, wn::test::PictureBytes(Qt::red, 21, 5), "year.png", 2, "MAINMENUYEAR", 0, ""));
        QVERIFY(group_->addImage(2, wn::test::SvgBytes(33, 11), "menu.svg", 2, "mainmenu", kGroup, ""));
        group_->close();

        QWidget menu;
        // Both labels are children of menu and are deleted with it.
        auto* year = new QLabel(&menu);
        auto* topLeft = new QLabel(&menu);
        wn::PlaceMainMenuImages(context_->groups, year, topLeft);
        QTEST(year->pos(), "expected");
        QCOMPARE(year->pixmap().size(), QSize(21, 5));
        QCOMPARE(topLeft->pixmap().size(), QSize(33, 11));
    }

    void addMissingFieldsOnOldFile()
    {
        // Drops init's group file, whose schema already has every column, so an old-layout file
        // can be built by hand.
        group_.reset();
        wn::DatabasePtr db = wn::CreateDatabaseFile(folder_ + "/old.dat", true);
        QVERIFY(db);
        QVERIFY(db->exec("CREATE TABLE questions (QuestionID INTEGER PRIMARY KEY, ChapterID INTEGER, "
                         "QuestionText TEXT, AnswerText TEXT)"));
        QVERIFY(db->exec("CREATE TABLE QuestionsTests (ID INTEGER PRIMARY KEY, QuestionID INTEGER, TestID INTEGER)"));
        QVERIFY(db->exec("INSERT INTO questions VALUES (1, 1, 'Q', 'A')"));
        QVERIFY(db->exec("INSERT INTO QuestionsTests VALUES (1, 1, 1)"));

        QVERIFY(!wn::HasCardMarkIndexes(*db));
        QVERIFY(wn::AddMissingFields(*db));
        QVERIFY(wn::HasCardMarkIndexes(*db));
        // The added columns come after the original four, in this order.
        QCOMPARE(db->columnNames("questions"),
                 QStringList({"QuestionID", "ChapterID", "QuestionText", "AnswerText", "isFlagged", "Difficulty",
                              "Reference"}));
        QCOMPARE(db->columnNames("QuestionsTests"), QStringList({"ID", "QuestionID", "TestID", "isImportant"}));
        wn::Statement marks(*db, "SELECT q.isFlagged IS NULL, q.Difficulty IS NULL, t.isImportant IS NULL, "
                                 "q.Reference IS NULL FROM questions q JOIN QuestionsTests t ON t.QuestionID = q.QuestionID");
        QVERIFY(marks.next());
        QCOMPARE(marks.integer(0) + marks.integer(1) + marks.integer(2), 3); // Neutral, unflagged, not crucial
        QCOMPARE(marks.integer(3), 1);                                     // and no reference line

        // the columns stay on disk, and a second run finds nothing to add
        db.reset();
        // Reopening proves the added columns were written to the file and not only kept in the
        // closed connection.
        db = wn::OpenProtected(folder_ + "/old.dat");
        QVERIFY(db);
        QVERIFY(wn::AddMissingFields(*db));
        // Still seven columns, so the second call added no duplicates.
        QCOMPARE(db->columnNames("questions").size(), 7);
        QVERIFY(wn::HasCardMarkIndexes(*db));
    }

    void addMissingFieldsOnCurrentFile()
    {
        // The file from init already has every column; AddMissingFields must succeed without
        // changing either table.
        const QStringList questions = group_->db().columnNames("questions");
        const QStringList links = group_->db().columnNames("questionstests");
        QVERIFY(questions.contains("Difficulty"));
        QVERIFY(wn::AddMissingFields(group_->db()));
        QCOMPARE(group_->db().columnNames("questions"), questions);
        QCOMPARE(group_->db().columnNames("questionstests"), links);
    }

    void addMissingFieldsStopsAtFirstFailure()
    {
        // Only QuestionsTests exists. Adding questions.isFlagged fails first with a warning naming
        // it, and the call returns before touching QuestionsTests, which keeps only ID.
        group_.reset();
        wn::DatabasePtr db = wn::CreateDatabaseFile(folder_ + "/partial.dat", true);
        QVERIFY(db);
        QVERIFY(db->exec("CREATE TABLE QuestionsTests (ID INTEGER PRIMARY KEY)"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("questions.isFlagged"));
        QVERIFY(!wn::AddMissingFields(*db)); // no questions table
        QCOMPARE(db->columnNames("QuestionsTests"), QStringList{"ID"});
    }
};

WN_TEST_MAIN(ContentGroupFileTest)
#include "test_content_group_file.moc"
