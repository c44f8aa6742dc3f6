#include "wingnote-pack/source_reader.h"

#include "store/schema.h"
#include "util/release_date.h"
#include "wingnote-pack/card_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace wn::pack {

namespace {

// Keeps the 1-based line number, so errors point at the source even though blank and comment lines
// are skipped.
struct Line
{
    int number = 0;
    QString text;
};

// Holds references to the caller's output and error list and must not outlive them; each read step
// fills out_ and appends to errors_.
class Reader
{
public:
    Reader(QString folder, GroupSource& out, QList<SourceError>& errors)
        : folder_(std::move(folder)), out_(out), errors_(errors)
    {
    }

    void run()
    {
        // Without its group file every card would be reported for naming unknown tests.
        if (!readGroupFile())
            return;
        // Only a missing or unreadable group.txt stops the run; content errors in it still let the
        // other files be checked.
        readGlossary();
        readChapters();
        // Runs last because it needs every test, image, term and card already read.
        checkReferences();
    }

private:
    void error(const QString& file, int line, const QString& message) { errors_.append({{file, line}, message}); }

    // Returns the file split into lines, or nullopt after reporting why. A missing optional file
    // returns nullopt with no error.
    std::optional<std::vector<Line>> readLines(const QString& relative, bool required)
    {
        QFile file(QDir(folder_).filePath(relative));
        if (!file.exists()) {
            if (required)
                error(relative, 0, QStringLiteral("file is missing"));
            return std::nullopt;
        }
        if (!file.open(QIODevice::ReadOnly)) {
            error(relative, 0, QStringLiteral("cannot be read: %1").arg(file.errorString()));
            return std::nullopt;
        }
        const QByteArray bytes = file.readAll();
        // readAll can come back short on a read error, so the device error is checked as well.
        if (file.error() != QFileDevice::NoError) {
            error(relative, 0, QStringLiteral("cannot be read: %1").arg(file.errorString()));
            return std::nullopt;
        }
        const auto lineOf = [&bytes](qsizetype offset) { return int(bytes.left(offset).count('\n')) + 1; };
        if (const qsizetype bad = FirstInvalidUtf8(bytes); bad >= 0) {
            error(relative, lineOf(bad), QStringLiteral("is not UTF-8 text (byte %1)").arg(bad));
            return std::nullopt;
        }
        // A NUL would silently cut the text short where the program reads it.
        if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0) {
            error(relative, lineOf(nul), QStringLiteral("holds a NUL character"));
            return std::nullopt;
        }
        const QString text = QString::fromUtf8(bytes);
        std::vector<Line> lines;
        // Splitting on \n and chopping a trailing \r reads both LF and CRLF files. A byte-order
        // mark is dropped from the first line only.
        const auto raw = text.split(QLatin1Char('\n'));
        for (int i = 0; i < raw.size(); ++i) {
            QString l = raw.at(i);
            if (l.endsWith(QLatin1Char('\r')))
                l.chop(1);
            if (i == 0 && l.startsWith(QChar(0xFEFF)))
                l.remove(0, 1);
            lines.push_back({i + 1, l});
        }
        return lines;
    }

    // A comment is any line whose first non-blank character is #.
    static bool isComment(const QString& text) { return text.trimmed().startsWith(QLatin1Char('#')); }

    // Accepts a positive whole number with surrounding blanks. "0", "-3" and "12a" are reported
    // using what and give nullopt.
    std::optional<qint64> parseId(const QString& text, const QString& file, int line, const QString& what)
    {
        bool ok = false;
        const qint64 value = text.trimmed().toLongLong(&ok);
        if (!ok || value <= 0) {
            error(file, line, QStringLiteral("%1 must be a whole number above 0, not \"%2\"").arg(what, text.trimmed()));
            return std::nullopt;
        }
        return value;
    }

    // Parses group.txt section by section. Returns false only when the file cannot be read;
    // content errors are recorded and true is returned so the other files are still checked.
    bool readGroupFile()
    {
        const QString file = QStringLiteral("group.txt");
        const auto lines = readLines(file, true);
        if (!lines)
            return false;
        QString section;
        QSet<QString> seenKeys;
        // Ids seen so far in each section, used to report duplicates; a duplicate is still kept in
        // the output.
        QSet<qint64> groupIds, testIds, imageIds;
        QSet<QString> constantNames;
        int groupSectionLine = 0;
        for (const Line& line : *lines) {
            const QString t = line.text.trimmed();
            if (t.isEmpty() || isComment(t))
                continue;
            if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
                // Section names match ignoring case. An unknown one is reported once, and the
                // lines under it are then skipped silently, since no branch below matches them.
                section = t.mid(1, t.size() - 2).trimmed().toLower();
                static const QStringList known{"group", "groups", "tests", "constants", "images", "deleted"};
                if (!known.contains(section))
                    error(file, line.number, QStringLiteral("unknown section [%1]").arg(section));
                if (section == QLatin1String("group"))
                    groupSectionLine = line.number;
                continue;
            }
            if (section.isEmpty()) {
                error(file, line.number, QStringLiteral("text before the first [section]"));
                continue;
            }
            if (section == QLatin1String("group") || section == QLatin1String("constants")) {
                const qsizetype eq = t.indexOf(QLatin1Char('='));
                // eq <= 0 also rejects a line starting with "=", which would have an empty name.
                if (eq <= 0) {
                    error(file, line.number, QStringLiteral("expected \"name = value\""));
                    continue;
                }
                const QString key = t.left(eq).trimmed();
                const QString value = t.mid(eq + 1).trimmed();
                if (section == QLatin1String("constants")) {
                    // Constant names are compared ignoring case; a repeat is reported but still
                    // appended, in file order.
                    if (constantNames.contains(key.toLower()))
                        error(file, line.number, QStringLiteral("constant %1 is given twice").arg(key));
                    constantNames.insert(key.toLower());
                    out_.constants.emplace_back(key, value);
                    continue;
                }
                if (seenKeys.contains(key.toLower()))
                    error(file, line.number, QStringLiteral("%1 is given twice").arg(key));
                seenKeys.insert(key.toLower());
                readGroupKey(key, value, file, line.number);
                continue;
            }
            // The table sections hold "|"-separated cells, each trimmed; a wrong cell count is
            // reported per line.
            const QStringList cells = splitCells(t);
            if (section == QLatin1String("groups")) {
                if (cells.size() != 3) {
                    error(file, line.number, QStringLiteral("expected \"id | name | code\""));
                    continue;
                }
                if (auto id = parseId(cells[0], file, line.number, QStringLiteral("a group id"))) {
                    if (groupIds.contains(*id))
                        error(file, line.number, QStringLiteral("group %1 is listed twice").arg(*id));
                    groupIds.insert(*id);
                    out_.groups.push_back({*id, cells[1], cells[2]});
                }
            } else if (section == QLatin1String("tests")) {
                if (cells.size() != 2 || cells[1].isEmpty()) {
                    error(file, line.number, QStringLiteral("expected \"id | name\""));
                    continue;
                }
                if (auto id = parseId(cells[0], file, line.number, QStringLiteral("a test id"))) {
                    if (testIds.contains(*id))
                        error(file, line.number, QStringLiteral("test %1 is listed twice").arg(*id));
                    testIds.insert(*id);
                    out_.tests.push_back({*id, cells[1]});
                }
            } else if (section == QLatin1String("images")) {
                readImageRow(cells, file, line.number, imageIds);
            } else if (section == QLatin1String("deleted")) {
                if (cells.size() != 2) {
                    error(file, line.number, QStringLiteral("expected \"table | id\""));
                    continue;
                }
                // Every program refuses an update naming a table it does not know.
                const TableDef* table = FindSchemaTable(cells[0]);
                // Only tables the schema knows that have a key column can take deletions; the row
                // is stored under the schema's own table name.
                if (!table || table->key.isEmpty()) {
                    error(file, line.number,
                          QStringLiteral("[deleted] names \"%1\", which is not a table of numbered rows in a group file")
                              .arg(cells[0]));
                    continue;
                }
                if (auto id = parseId(cells[1], file, line.number, QStringLiteral("a deleted id")))
                    out_.deleted.push_back({table->name, *id});
            }
        }
        const int at = groupSectionLine;
        if (out_.groupId == 0)
            error(file, at, QStringLiteral("[group] needs GroupID"));
        if (out_.groupName.isEmpty())
            error(file, at, QStringLiteral("[group] needs GroupName"));
        if (out_.groupAbbr.isEmpty())
            error(file, at, QStringLiteral("[group] needs GroupAbbr"));
        if (out_.dateOfRelease.isEmpty())
            error(file, at, QStringLiteral("[group] needs DateOfRelease"));
        if (out_.tests.empty())
            error(file, 0, QStringLiteral("[tests] lists no test"));
        // Checked only when a GroupID was read, so a missing id is not reported a second time
        // here.
        if (out_.groupId != 0 && !groupIds.contains(out_.groupId))
            error(file, at, QStringLiteral("[groups] does not list the group itself (%1)").arg(out_.groupId));
        return true;
    }

    // Keys match ignoring case. Values are stored even when invalid, since the recorded error
    // already fails the read.
    void readGroupKey(const QString& key, const QString& value, const QString& file, int line)
    {
        const QString k = key.toLower();
        if (k == QLatin1String("groupid")) {
            if (auto id = parseId(value, file, line, QStringLiteral("GroupID")))
                out_.groupId = *id;
        } else if (k == QLatin1String("groupname")) {
            out_.groupName = value;
        } else if (k == QLatin1String("groupabbr")) {
            out_.groupAbbr = value;
        } else if (k == QLatin1String("dateofrelease")) {
            if (!ParseReleaseDate(value).isValid())
                error(file, line, QStringLiteral("DateOfRelease \"%1\" is not month/day/year [h:m:s] [AM|PM]").arg(value));
            out_.dateOfRelease = value;
        } else if (k == QLatin1String("availablegroups")) {
            // Accepts an empty value or digits separated by commas, with optional blanks, such as
            // "3, 12,40".
            static const QRegularExpression list(QStringLiteral("^\\s*(\\d+\\s*(,\\s*\\d+\\s*)*)?$"));
            if (!list.match(value).hasMatch())
                error(file, line, QStringLiteral("AvailableGroups must be group ids separated by commas"));
            out_.availableGroups = value;
        } else {
            error(file, line, QStringLiteral("unknown key %1 in [group]").arg(key));
        }
    }

    void readImageRow(const QStringList& cells, const QString& file, int line, QSet<qint64>& ids)
    {
        // Two cells are a card picture; a third names a screen picture.
        if (cells.size() < 2 || cells.size() > 3) {
            error(file, line, QStringLiteral("expected \"id | file\" or \"id | file | screen picture name\""));
            return;
        }
        const auto id = parseId(cells[0], file, line, QStringLiteral("an image id"));
        if (!id)
            return;
        if (ids.contains(*id))
            error(file, line, QStringLiteral("image %1 is listed twice").arg(*id));
        ids.insert(*id);
        ImageRow row;
        row.id = *id;
        row.file = cells[1];
        row.screenName = cells.value(2);
        row.place = {file, line};
        // Both paths are made canonical, so a path through "../" or a symbolic link is judged by
        // where it really leads. A missing file gives an empty canonical path and is reported as
        // unreadable.
        const QString path = QDir(folder_).filePath(row.file);
        const QString canonicalFolder = QFileInfo(folder_).canonicalFilePath();
        const QString canonicalPath = QFileInfo(path).canonicalFilePath();
        QFile picture(path);
        if (canonicalPath.isEmpty() || !picture.open(QIODevice::ReadOnly))
            error(file, line, QStringLiteral("picture %1 cannot be read").arg(row.file));
        else if (!canonicalPath.startsWith(canonicalFolder + QLatin1Char('/')))
            error(file, line, QStringLiteral("picture %1 lies outside the group folder").arg(row.file));
        else if ((row.bytes = picture.readAll()).isEmpty())
            error(file, line, QStringLiteral("picture %1 is empty").arg(row.file));
        else if (!LooksLikePicture(row.bytes))
            error(file, line, QStringLiteral("picture %1 is not a PNG, JPEG, GIF, BMP or SVG picture").arg(row.file));
        // listed even when broken, so cards that place it are not reported as well
        out_.images.push_back(std::move(row));
    }

    static QStringList splitCells(const QString& text)
    {
        QStringList cells = text.split(QLatin1Char('|'));
        for (QString& cell : cells)
            cell = cell.trimmed();
        return cells;
    }

    // A block of text lines up to the next "@" line.
    static QStringList takeBlock(const std::vector<Line>& lines, std::size_t& i)
    {
        QStringList block;
        // Stops before a line whose very first character is @, leaving it for the caller's loop;
        // an indented @ line stays in the block. i ends on the last line taken; blank lines are
        // kept and comment lines dropped.
        while (i + 1 < lines.size() && !lines[i + 1].text.startsWith(QLatin1Char('@'))) {
            ++i;
            if (!isComment(lines[i].text))
                block << lines[i].text;
        }
        return block;
    }

    // glossary.txt is optional. Each "@term <id> <term>" header is followed by definition lines
    // that LinesToHtml turns into stored HTML.
    void readGlossary()
    {
        const QString file = QStringLiteral("glossary.txt");
        const auto lines = readLines(file, false);
        if (!lines)
            return;
        QSet<qint64> ids;
        QSet<QString> names;
        static const QRegularExpression header(QStringLiteral("^@term\\s+(\\S+)\\s+(.+)$"));
        for (std::size_t i = 0; i < lines->size(); ++i) {
            const Line& line = (*lines)[i];
            const QString t = line.text.trimmed();
            if (t.isEmpty() || isComment(t))
                continue;
            const auto m = header.match(t);
            if (!m.hasMatch()) {
                error(file, line.number, QStringLiteral("expected \"@term <id> <term>\""));
                continue;
            }
            TermRow term;
            term.place = {file, line.number};
            const auto id = parseId(m.captured(1), file, line.number, QStringLiteral("a term id"));
            term.term = m.captured(2).trimmed();
            // The block is taken before the id check, so a bad id still consumes its definition
            // and those lines are not reported as bad headers.
            term.definition = LinesToHtml(takeBlock(*lines, i));
            if (!id)
                continue;
            term.id = *id;
            // Term ids and names (ignoring case) must be unique; a duplicate is reported but still
            // appended.
            if (ids.contains(term.id))
                error(file, line.number, QStringLiteral("term id %1 is used twice").arg(term.id));
            if (names.contains(term.term.toLower()))
                error(file, line.number, QStringLiteral("term \"%1\" is defined twice").arg(term.term));
            if (term.definition.isEmpty())
                error(file, line.number, QStringLiteral("term \"%1\" has no definition").arg(term.term));
            // Definitions show in a tooltip, where a picture placeholder would stand as text.
            if (term.definition.contains(QStringLiteral("{{IMAGE"), Qt::CaseInsensitive))
                error(file, line.number, QStringLiteral("term \"%1\": a definition cannot hold a picture").arg(term.term));
            ids.insert(term.id);
            names.insert(term.term.toLower());
            out_.terms.push_back(std::move(term));
        }
    }

    void readChapters()
    {
        const QDir dir(QDir(folder_).filePath(QStringLiteral("chapters")));
        // Everything named *.txt, so that a chapter that is a folder, a broken link or
        // unreadable is reported instead of silently left out. Hidden names are what editors
        // and file systems leave beside a chapter (".#01-x.txt" locks, "._01-x.txt" forks),
        // never chapters.
        const auto names =
            dir.entryList({QStringLiteral("*.txt")},
                          QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        if (names.isEmpty()) {
            error(QStringLiteral("chapters"), 0, QStringLiteral("no chapter files (chapters/*.txt)"));
            return;
        }
        // position counts only real files, so a bad entry leaves no gap in the default order: the
        // third good file gets 30.
        int position = 0;
        for (const QString& name : names) {
            const QString relative = QStringLiteral("chapters/") + name;
            const QFileInfo info(dir.filePath(name));
            if (!info.isFile()) {
                error(relative, 0, QStringLiteral("is not a readable chapter file"));
                continue;
            }
            readChapter(relative, ++position);
        }
    }

    // Reads one chapter file: a @chapter header, an optional @sort, then cards. Each @card starts
    // a card whose parts wait in pending until finishCard turns them into stored text.
    void readChapter(const QString& file, int position)
    {
        const auto lines = readLines(file, true);
        if (!lines)
            return;
        ChapterRow chapter;
        // The default order comes from the file's place among the chapters; @sort overrides it.
        chapter.sortBy = position * 10;
        chapter.place = {file, 1};
        CardRow* card = nullptr;
        // What the current card collected; turned into stored text when the card ends.
        struct Pending
        {
            QStringList question, answer;
            bool hasQuestion = false, hasAnswer = false;
            QStringList choices;
            QString correct;
            QString explanation;
            int correctLine = 0;
            bool hasReference = false;
        } pending;

        // Runs at each @card and once at the end of the file, so every card is finished once;
        // resetting pending keeps one card's parts out of the next.
        auto finishCard = [&] {
            if (!card)
                return;
            finishCardText(*card, pending.question, pending.hasQuestion, pending.answer, pending.hasAnswer,
                           pending.choices, pending.correct, pending.correctLine, pending.explanation, file);
            pending = Pending{};
            card = nullptr;
        };

        static const QRegularExpression chapterLine(QStringLiteral("^@chapter\\s+(\\S+)\\s+(.+)$"));
        static const QRegularExpression cardLine(QStringLiteral("^@card\\s+(\\S+)(.*)$"));
        static const QRegularExpression choiceLine(QStringLiteral("^@choice\\s+(\\S)\\s+(.+)$"));
        bool haveChapter = false;
        for (std::size_t i = 0; i < lines->size(); ++i) {
            const Line& line = (*lines)[i];
            const QString t = line.text.trimmed();
            if (t.isEmpty() || isComment(t))
                continue;
            if (!t.startsWith(QLatin1Char('@'))) {
                error(file, line.number, QStringLiteral("text outside @question, @answer or @explain"));
                continue;
            }
            // The keyword is the text up to the first space, lower-cased, so keywords match
            // ignoring case.
            const QString keyword = t.section(QLatin1Char(' '), 0, 0).toLower();
            if (keyword == QLatin1String("@chapter")) {
                const auto m = chapterLine.match(t);
                // A second @chapter, or one after a card, is an error. haveChapter is set even on
                // a bad header, so later lines are not each reported as missing one.
                if (haveChapter || card) {
                    error(file, line.number, QStringLiteral("@chapter must come once, at the top"));
                } else if (!m.hasMatch()) {
                    error(file, line.number, QStringLiteral("expected \"@chapter <id> <name>\""));
                } else if (auto id = parseId(m.captured(1), file, line.number, QStringLiteral("a chapter id"))) {
                    chapter.id = *id;
                    chapter.name = m.captured(2).trimmed();
                    chapter.place = {file, line.number};
                }
                haveChapter = true;
                continue;
            }
            // Reported once, then treated as present.
            if (!haveChapter) {
                error(file, line.number, QStringLiteral("the file must start with \"@chapter <id> <name>\""));
                haveChapter = true;
            }
            if (keyword == QLatin1String("@sort")) {
                bool ok = false;
                const qint64 sort = t.section(QLatin1Char(' '), 1).trimmed().toLongLong(&ok);
                // @sort is taken only before the first card.
                if (!ok || card)
                    error(file, line.number, QStringLiteral("expected \"@sort <number>\" before the first card"));
                else
                    chapter.sortBy = sort;
            } else if (keyword == QLatin1String("@card")) {
                // The previous card is finished before emplace_back, since growing the vector may
                // move the earlier cards and leave card pointing at freed memory.
                finishCard();
                chapter.cards.emplace_back();
                card = &chapter.cards.back();
                card->place = {file, line.number};
                readCardHeader(*card, cardLine.match(t), file, line.number);
            } else if (!card) {
                error(file, line.number, QStringLiteral("%1 before the first @card").arg(keyword));
            } else if (keyword == QLatin1String("@question")) {
                if (pending.hasQuestion)
                    error(file, line.number, QStringLiteral("card %1 has two @question blocks").arg(card->id));
                pending.hasQuestion = true;
                pending.question = takeBlock(*lines, i);
            } else if (keyword == QLatin1String("@answer")) {
                if (pending.hasAnswer)
                    error(file, line.number, QStringLiteral("card %1 has two @answer blocks").arg(card->id));
                pending.hasAnswer = true;
                pending.answer = takeBlock(*lines, i);
            } else if (keyword == QLatin1String("@choice")) {
                const auto m = choiceLine.match(t);
                // The letter expected next is A plus the number of choices taken. After A and B,
                // "@choice D" is reported as out of order, expecting C. Letters match ignoring
                // case.
                const QChar expected(static_cast<char16_t>(u'A' + pending.choices.size()));
                if (!m.hasMatch()) {
                    error(file, line.number, QStringLiteral("expected \"@choice <letter> <text>\""));
                } else if (m.captured(1).toUpper() != QString(expected) || pending.choices.size() >= 9) {
                    error(file, line.number,
                          pending.choices.size() >= 9
                              ? QStringLiteral("a card has at most nine choices (A to I)")
                              : QStringLiteral("choice %1 out of order: expected %2").arg(m.captured(1), expected));
                } else {
                    pending.choices << m.captured(2).trimmed();
                }
            } else if (keyword == QLatin1String("@correct")) {
                // Only the last @correct counts; its line is kept for the error message.
                pending.correct = t.section(QLatin1Char(' '), 1).trimmed().toUpper();
                pending.correctLine = line.number;
            } else if (keyword == QLatin1String("@explain")) {
                // Text after @explain on the same line is the first line of the explanation.
                QStringList block{t.section(QLatin1Char(' '), 1)};
                block += takeBlock(*lines, i);
                pending.explanation = LinesToHtml(block);
            } else if (keyword == QLatin1String("@ref")) {
                const QString reference = t.section(QLatin1Char(' '), 1).trimmed();
                if (pending.hasReference)
                    error(file, line.number, QStringLiteral("card %1 has two @ref lines").arg(card->id));
                else if (const QString problem = ReferenceProblem(reference); !problem.isEmpty())
                    error(file, line.number, QStringLiteral("card %1: %2").arg(card->id).arg(problem));
                // The reference is kept even when a problem was reported.
                pending.hasReference = true;
                card->reference = reference;
            } else {
                error(file, line.number, QStringLiteral("unknown keyword %1").arg(keyword));
            }
        }
        // Finishes the last card of the file.
        finishCard();
        // A chapter without a valid id is dropped; its header error was already reported.
        if (chapter.id == 0)
            return;
        if (chapter.cards.empty())
            error(file, chapter.place.line, QStringLiteral("chapter %1 has no cards").arg(chapter.id));
        out_.chapters.push_back(std::move(chapter));
    }

    // Parses "@card <id> [options]". Each word is important, figure or tests=<ids>, matched
    // ignoring case, and a card needs at least one test.
    void readCardHeader(CardRow& card, const QRegularExpressionMatch& m, const QString& file, int line)
    {
        if (!m.hasMatch()) {
            error(file, line, QStringLiteral("expected \"@card <id> tests=<id>,<id> [important] [figure]\""));
            return;
        }
        if (auto id = parseId(m.captured(1), file, line, QStringLiteral("a card id")))
            card.id = *id;
        const auto words = m.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& word : words) {
            if (word.compare(QLatin1String("important"), Qt::CaseInsensitive) == 0) {
                card.important = true;
            } else if (word.compare(QLatin1String("figure"), Qt::CaseInsensitive) == 0) {
                card.figure = true;
            } else if (word.startsWith(QLatin1String("tests="), Qt::CaseInsensitive)) {
                // tests= takes comma-separated ids; empty pieces, as in "tests=3,,4", are skipped.
                const auto ids = word.mid(6).split(QLatin1Char(','), Qt::SkipEmptyParts);
                for (const QString& id : ids) {
                    const auto test = parseId(id, file, line, QStringLiteral("a test id"));
                    if (test && card.tests.contains(*test))
                        error(file, line, QStringLiteral("card %1 names test %2 twice").arg(card.id).arg(*test));
                    else if (test)
                        card.tests << *test;
                }
            } else {
                error(file, line, QStringLiteral("unknown card option \"%1\"").arg(word));
            }
        }
        if (card.tests.isEmpty())
            error(file, line, QStringLiteral("card %1 needs tests=<id>[,<id>...]").arg(card.id));
    }

    // Turns a card's collected lines into stored text. Without choices, question and answer are
    // plain HTML. With choices, the question, the choices, the correct letter and the explanation
    // are encoded together by EncodeMultipleChoice.
    void finishCardText(CardRow& card, const QStringList& question, bool hasQuestion, const QStringList& answer,
                        bool hasAnswer, const QStringList& choices, const QString& correct, int correctLine,
                        const QString& explanation, const QString& file)
    {
        const int line = card.place.line;
        const QString questionHtml = LinesToHtml(question);
        const QString answerHtml = LinesToHtml(answer);
        // "$$$$$" separates the parts of a stored multiple-choice card and "$$$" marks a
        // glossary link: in a text they would change what the program reads, even the key.
        const auto reserved = [&](const QString& text, const QString& part) {
            // Checking for "$$$" covers "$$$$$" as well.
            if (text.contains(QStringLiteral("$$$")))
                error(file, line, QStringLiteral("card %1: its %2 holds \"$$$\", which the program reads as a separator")
                                      .arg(card.id)
                                      .arg(part));
        };
        reserved(questionHtml, QStringLiteral("question"));
        reserved(answerHtml, QStringLiteral("answer"));
        for (int i = 0; i < choices.size(); ++i)
            reserved(choices.at(i), QStringLiteral("choice %1").arg(QChar(static_cast<char16_t>(u'A' + i))));
        reserved(explanation, QStringLiteral("explanation"));
        if (!hasQuestion || questionHtml.isEmpty())
            error(file, line, QStringLiteral("card %1 has no question text").arg(card.id));
        if (choices.isEmpty()) {
            // Without choices, @correct and @explain have nothing to belong to.
            if (!correct.isEmpty() || !explanation.isEmpty())
                error(file, line, QStringLiteral("card %1 has @correct or @explain but no @choice").arg(card.id));
            if (!hasAnswer || answerHtml.isEmpty())
                error(file, line, QStringLiteral("card %1 has no answer text").arg(card.id));
            card.questionText = questionHtml;
            card.answerText = answerHtml;
            return;
        }
        card.multipleChoice = true;
        if (choices.size() < 2)
            error(file, line, QStringLiteral("card %1 needs at least two choices").arg(card.id));
        // The letter must name an existing choice. With three choices, "D" fails because its code
        // 68 is not below 65 + 3; "AB" fails on length.
        if (correct.size() != 1 || correct.at(0) < QLatin1Char('A') ||
            correct.at(0).unicode() >= u'A' + choices.size()) {
            // Points at the @correct line when there was one, else at the @card line.
            error(file, correctLine ? correctLine : line,
                  QStringLiteral("card %1 needs \"@correct <letter>\" naming one of its choices").arg(card.id));
            return;
        }
        MultipleChoice mc{questionHtml, choices, correct.at(0), explanation};
        card.questionText = EncodeMultipleChoice(mc);
        card.choice = mc;
        // The answer is the @answer text when given, else the correct choice's text: with
        // "@correct B" that is choices[1].
        card.answerText = hasAnswer && !answerHtml.isEmpty() ? answerHtml : choices.at(correct.at(0).unicode() - u'A');
    }

    // Glossary links become definition links, image placeholders must name a picture,
    // and every card must name known tests and be unique.
    void checkReferences()
    {
        // Known ids for the checks. chapters and cards are filled as they are met, to catch
        // repeats across files.
        QSet<qint64> tests, images, chapters, cards;
        for (const TestRow& t : out_.tests)
            tests.insert(t.id);
        // Only images without a screen name can be placed in a card.
        for (const ImageRow& i : out_.images) {
            if (i.screenName.isEmpty())
                images.insert(i.id);
        }
        // link matches [[shown]] or [[shown|term]]. image matches {{IMAGE...}} ignoring case and
        // captures what follows IMAGE as the picture id.
        static const QRegularExpression link(QStringLiteral("\\[\\[([^\\]|]+)(?:\\|([^\\]]+))?\\]\\]"));
        static const QRegularExpression image(QStringLiteral("\\{\\{IMAGE([^}]*)\\}\\}"),
                                              QRegularExpression::CaseInsensitiveOption);
        for (ChapterRow& chapter : out_.chapters) {
            if (chapters.contains(chapter.id))
                error(chapter.place.file, chapter.place.line, QStringLiteral("chapter id %1 is used twice").arg(chapter.id));
            chapters.insert(chapter.id);
            for (CardRow& card : chapter.cards) {
                const SourcePlace& at = card.place;
                if (cards.contains(card.id))
                    error(at.file, at.line, QStringLiteral("card id %1 is used twice").arg(card.id));
                cards.insert(card.id);
                for (qint64 test : card.tests) {
                    // With no tests at all, that one problem is reported, not one per card.
                    if (!tests.isEmpty() && !tests.contains(test))
                        error(at.file, at.line,
                              QStringLiteral("card %1 names test %2, which [tests] does not list").arg(card.id).arg(test));
                }
                // Question and answer are checked and rewritten; for a multiple-choice card the
                // question text is the encoded one, choices included.
                for (QString* text : {&card.questionText, &card.answerText}) {
                    // Removing every complete placeholder first leaves "{{IMAGE" only where one
                    // lacks its closing "}}".
                    if (QString(*text).remove(image).contains(QStringLiteral("{{IMAGE"), Qt::CaseInsensitive))
                        error(at.file, at.line, QStringLiteral("card %1 has a {{IMAGE placeholder without its closing }}")
                                                    .arg(card.id));
                    for (auto it = image.globalMatch(*text); it.hasNext();) {
                        const auto m = it.next();
                        bool ok = false;
                        const qint64 id = m.captured(1).toLongLong(&ok);
                        // The captured text must be a number naming a card picture.
                        if (!ok || !images.contains(id))
                            error(at.file, at.line,
                                  QStringLiteral("card %1 places picture %2, which [images] does not list as a card picture")
                                      .arg(card.id)
                                      .arg(m.captured(1)));
                    }
                    *text = resolveLinks(*text, card, link);
                }
            }
        }
        // Definitions get the same link rewriting. A blank CardRow carries the term's place for
        // errors, and the links it collects are discarded.
        for (TermRow& term : out_.terms) {
            CardRow none;
            none.place = term.place;
            term.definition = resolveLinks(term.definition, none, link);
        }
    }

    // Builds the result from the text between matches plus each rewritten link. With term "cell"
    // as id 4, "[[cells|cell]]" becomes a definition link to 4 showing "cells", wrapped in "$$$",
    // and {4, "cells"} is added to card's links.
    QString resolveLinks(const QString& text, CardRow& card, const QRegularExpression& link)
    {
        QString result;
        qsizetype last = 0;
        bool unbalanced = false;
        // Any [[ or ]] left between matches belongs to no link; the gaps and the tail are checked.
        const auto checkBetween = [&](qsizetype from, qsizetype to) {
            const QString between = text.mid(from, to - from);
            unbalanced = unbalanced || between.contains(QStringLiteral("[[")) || between.contains(QStringLiteral("]]"));
        };
        for (auto it = link.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            checkBetween(last, m.capturedStart());
            const QString shown = m.captured(1).trimmed();
            const QString termName = m.captured(2).isEmpty() ? shown : m.captured(2).trimmed();
            const TermRow* term = findTerm(termName);
            result += text.mid(last, m.capturedStart() - last);
            last = m.capturedEnd();
            // An unknown term is reported and only its shown text is kept.
            if (!term) {
                error(card.place.file, card.place.line,
                      QStringLiteral("link [[%1]] names a term that glossary.txt does not define").arg(m.captured(0).mid(2).chopped(2)));
                result += shown;
                continue;
            }
            result += QStringLiteral("$$$<a class='definitionlink' href='definition:%1'>%2</a>$$$").arg(term->id).arg(shown);
            card.links.push_back({term->id, shown});
        }
        checkBetween(last, text.size());
        if (unbalanced)
            error(card.place.file, card.place.line,
                  card.id ? QStringLiteral("card %1 has a [[ or ]] that opens or closes no glossary link").arg(card.id)
                          : QStringLiteral("a [[ or ]] opens or closes no glossary link"));
        result += text.mid(last);
        return result;
    }

    // Linear search ignoring case; the first term with the name wins.
    const TermRow* findTerm(const QString& name) const
    {
        for (const TermRow& term : out_.terms) {
            if (term.term.compare(name, Qt::CaseInsensitive) == 0)
                return &term;
        }
        return nullptr;
    }

    QString folder_;
    GroupSource& out_;
    QList<SourceError>& errors_;
};

} // namespace

bool ReadGroupSource(const QString& folder, GroupSource& out, QList<SourceError>& errors)
{
    // The output is reset but errors is only appended to; success means no new entries, so errors
    // the caller already held do not count.
    out = GroupSource{};
    const qsizetype before = errors.size();
    if (!QFileInfo(folder).isDir()) {
        errors.append({{folder, 0}, QStringLiteral("is not a folder")});
        return false;
    }
    Reader(folder, out, errors).run();
    return errors.size() == before;
}

} // namespace wn::pack
