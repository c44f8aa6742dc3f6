/*
 * Checks that PresentGlossaryTerms turns each $$$term$$$ mark into a dotted span and adds the
 * term's definition as an escaped title when the group file has one. initTestCase builds one
 * scratch group file holding a single term linked to a definition. Every data row then runs
 * against that shared connection. A last test passes no connection at all.
 */
#include "content/glossary_terms.h"
#include "store/database_ops.h"
#include "store/schema.h"
#include "support/test_environment.h"

class GlossaryTermsTest : public QObject
{
    Q_OBJECT
    wn::DatabasePtr db_;

private slots:
    void initTestCase()
    {
        db_ = wn::CreateDatabaseFile(wn::test::NewScratchFolder("glossary") + "/g.dat", true);
        QVERIFY(db_ && wn::CreateGroupSchema(*db_));
        // The definition holds bold tags and double quotes, so the expected titles show both
        // rules: tags are dropped and quotes are written as &quot;.
        QVERIFY(db_->exec("INSERT INTO Definitions (TermID, Definition) VALUES (4, '<b>Never-exceed</b> speed: \"red line\"')"));
        QVERIFY(db_->exec("INSERT INTO QuestionsTerms (QuestionID, TermID, Term) VALUES (1, 4, 'Vne')"));
    }

    void presentation_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString span = "<span class=\"glossaryterm\" style=\"border-bottom:1px dotted #1d5fb4;cursor:help\"";
        QTest::newRow("known term gets its definition")
            << "Fly below $$$Vne$$$." << "Fly below " + span + " title=\"Never-exceed speed: &quot;red line&quot;\">Vne</span>.";
        QTest::newRow("term in another case") << "$$$vne$$$" << span + " title=\"Never-exceed speed: &quot;red line&quot;\">vne</span>";
        // Vso has no QuestionsTerms row, so its span gets no title attribute, yet the marks are
        // still removed.
        QTest::newRow("unknown term, marks gone") << "a $$$Vso$$$ b" << "a " + span + ">Vso</span> b";
        // Runs of five dollar signs belong to multiple-choice text and must not be read as
        // three-dollar term marks plus stray dollars.
        QTest::newRow("multiple-choice entries untouched") << "<!--MULTIPLECHOICE-->$$$$$?Q$$$$$AOne$$$$$!A"
                                                            << "<!--MULTIPLECHOICE-->$$$$$?Q$$$$$AOne$$$$$!A";
        QTest::newRow("term inside a choice stem")
            << "$$$$$?What is $$$Vne$$$?$$$$$Ax"
            << "$$$$$?What is " + span + " title=\"Never-exceed speed: &quot;red line&quot;\">Vne</span>?$$$$$Ax";
        QTest::newRow("no marks") << "plain <b>text</b>" << "plain <b>text</b>";
        QTest::newRow("lone marks stay") << "costs $$$ a lot" << "costs $$$ a lot";
    }
    void presentation()
    {
        QFETCH(QString, text);
        QTEST(wn::PresentGlossaryTerms(text, db_.get()), "expected");
    }

    void withoutConnectionNoDefinition()
    {
        // With a null database no definition can be looked up, so the span carries no title.
        QCOMPARE(wn::PresentGlossaryTerms("$$$Vne$$$", nullptr),
                 QString("<span class=\"glossaryterm\" style=\"border-bottom:1px dotted #1d5fb4;cursor:help\">Vne</span>"));
    }
};

WN_TEST_MAIN(GlossaryTermsTest)
#include "test_content_glossary.moc"
