/*
 * Reads an import file into an ImportSource, then turns its records into cards. ReadImportSource
 * checks the file and hands its bytes to ParseImportSource, which decodes them, picks KVTML or
 * delimited reading, and fills in records, the widest column count and a guessed column mapping.
 * The caller passes a mapping, the guessed one or its own, to PlanImport, which converts each
 * field to card HTML and skips blank and duplicate rows; ImportReportText sums up the plan.
 * ExportCardsCsv writes cards in a form the import reads back.
 */
#include "cards/card_import.h"

#include "cards/card_html.h"
#include "cards/kvtml_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <set>

namespace wn {

namespace {

// The first column in header order whose trimmed lower-case name equals any of names wins,
// whatever the order of names; -1 when none does.
int columnNamed(const QStringList& header, std::initializer_list<const char*> names)
{
    for (int i = 0; i < header.size(); ++i) {
        const QString h = header[i].trimmed().toLower();
        for (const char* name : names) {
            if (h == QLatin1String(name))
                return i;
        }
    }
    return -1;
}

// A header row names the front and back columns in words a file of cards uses.
std::optional<ImportColumns> columnsFromHeader(const QStringList& header)
{
    ImportColumns c;
    c.headerRow = true;
    c.front = columnNamed(header, {"front", "question", "term", "word", "prompt", "q"});
    c.back = columnNamed(header, {"back", "answer", "definition", "meaning", "translation", "a"});
    c.chapter = columnNamed(header, {"chapter", "deck", "lesson", "category", "topic"});
    c.tags = columnNamed(header, {"tags", "tag"});
    c.difficulty = columnNamed(header, {"difficulty", "mark"});
    // Front and back must both be found and differ: "Q,A,Deck" gives front 0, back 1, chapter 2.
    if (c.front < 0 || c.back < 0 || c.front == c.back)
        return std::nullopt;
    return c;
}

// Case and surrounding blanks are ignored; anything but easy/1 or hard/2, empty included, gives 0.
int difficultyOf(const QString& text)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("easy") || t == QLatin1String("1"))
        return 1;
    if (t == QLatin1String("hard") || t == QLatin1String("2"))
        return 2;
    return 0;
}

QString cardHtml(const QString& field, int htmlMode, int line, QStringList& notices)
{
    // htmlMode 1 or 0 forces the choice; -1 lets LooksLikeCardHtml decide for each field.
    const bool isHtml = htmlMode == 1 || (htmlMode < 0 && LooksLikeCardHtml(field));
    if (!isHtml)
        return PlainToCardHtml(field.trimmed());
    QString html = field.trimmed();
    // Media come out before sanitizing, so <img src="a.jpg"> is reported by name and dropped whole
    // rather than kept with an emptied src.
    for (const QString& media : TakeMediaReferences(html))
        notices << QStringLiteral("line %1: media \"%2\" not imported").arg(line).arg(media);
    const QString safe = SanitizeCardHtml(html);
    // Any difference between the sanitized and the media-free HTML gives one notice for the field.
    if (safe != html)
        notices << QStringLiteral("line %1: scripts or outside links removed").arg(line);
    return safe.trimmed();
}

// Nothing a page would show: no text outside tags, no picture.
bool isBlankHtml(const QString& html)
{
    // A picture counts as content even with no text; otherwise tags are stripped and &nbsp; read
    // as a blank, so "<p>&nbsp;</p>" is blank.
    if (html.contains(QLatin1String("<img"), Qt::CaseInsensitive))
        return false;
    QString text = html;
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    text.remove(tag);
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    return text.trimmed().isEmpty();
}

} // namespace

QStringList ImportSource::columnNames(const ImportColumns& columns) const
{
    QStringList names;
    // With a header row the first record's fields name the columns; blank names and columns beyond
    // the header fall back to "Column N", counted from 1.
    const QStringList header = columns.headerRow && !records.empty() ? records.front().fields : QStringList();
    for (int i = 0; i < columnCount; ++i)
        names << (i < header.size() && !header[i].trimmed().isEmpty()
                      ? header[i].trimmed()
                      : QStringLiteral("Column %1").arg(i + 1));
    return names;
}

Result<ImportSource> ReadImportSource(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (!info.isFile())
        return Fail(QStringLiteral("%1: the file does not exist").arg(name));
    // The size is checked before anything is read; the message gives the limit in whole megabytes.
    if (info.size() > kMaxImportBytes)
        return Fail(QStringLiteral("%1: the file is larger than %2 MB")
                        .arg(name)
                        .arg(kMaxImportBytes / (1024 * 1024)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("%1: %2").arg(name, file.errorString()));
    return ParseImportSource(file.readAll(), name);
}

Result<ImportSource> ParseImportSource(const QByteArray& bytes, const QString& fileName)
{
    const auto failed = [&](const Error& e) {
        return Fail(QStringLiteral("%1: %2").arg(fileName, e.message));
    };
    const Result<DecodedText> decoded = DecodeImportText(bytes);
    if (!decoded)
        return failed(decoded.error());
    ImportSource source;
    source.fileName = fileName;
    source.latin1 = decoded->latin1;
    source.defaultChapter = QFileInfo(fileName).completeBaseName();
    const QString& text = decoded->text;
    const QString suffix = QFileInfo(fileName).suffix().toLower();

    // A .kvtml suffix, or text that starts with an XML declaration after leading blanks, chooses
    // KVTML reading.
    if (suffix == QLatin1String("kvtml") || text.trimmed().startsWith(QLatin1String("<?xml"))) {
        const Result<KvtmlDocument> doc = ReadKvtml(text);
        if (!doc)
            return failed(doc.error());
        source.format = ImportFormat::Kvtml;
        // KVTML fields are plain text; each entry becomes a record of front, back and lesson,
        // mapped to front, back and chapter.
        source.html = 0;
        if (!doc->title.isEmpty())
            source.defaultChapter = doc->title;
        for (const KvtmlEntry& entry : doc->entries)
            source.records.push_back({entry.line, {entry.front, entry.back, entry.lesson}});
        source.columnCount = 3;
        source.guessed = ImportColumns{0, 1, 2, -1, -1, false};
        return source;
    }

    const Result<ExportHeader> header = ReadExportHeader(text);
    if (!header)
        return failed(header.error());
    source.format = header->any ? ImportFormat::ExportText : ImportFormat::Delimited;
    const QStringView body = QStringView(text).mid(header->bodyStart);
    // A separator named in the header lines wins; then tab for a .tsv file or for an export whose
    // body holds a tab; otherwise the guess from the body's first record.
    source.separator = !header->separator.isNull() ? header->separator
                       : suffix == QLatin1String("tsv") || (header->any && body.contains(QLatin1Char('\t')))
                           ? QLatin1Char('\t')
                           : GuessSeparator(body);
    source.html = header->html;
    // Records are numbered from the body's first line, so messages name lines of the whole file.
    Result<std::vector<DelimitedRecord>> records = ReadDelimited(body, source.separator, header->bodyLine);
    if (!records)
        return failed(records.error());
    source.records = std::move(*records);
    if (source.records.empty())
        return Fail(QStringLiteral("%1: the file holds no rows").arg(fileName));
    for (const DelimitedRecord& r : source.records)
        source.columnCount = std::max(source.columnCount, int(r.fields.size()));
    // A header row is looked for only when the file has no export header lines; those give tags
    // and deck columns counted from 1, so 0 (none) becomes -1.
    if (const auto named = columnsFromHeader(source.records.front().fields); named && !header->any) {
        source.guessed = *named;
    } else {
        source.guessed = ImportColumns{};
        source.guessed.tags = header->tagsColumn - 1;
        source.guessed.chapter = header->deckColumn - 1;
    }
    // The message names the line of the first record and the separator used, with "tab" written
    // out.
    if (source.columnCount < 2)
        return Fail(QStringLiteral("%1: line %2: only one column; a card needs a question and an answer "
                                   "(is the separator \"%3\" right?)")
                        .arg(fileName)
                        .arg(source.records.front().line)
                        .arg(source.separator == QLatin1Char('\t') ? QStringLiteral("tab")
                                                                   : QString(source.separator)));
    return source;
}

ImportPlan PlanImport(const ImportSource& source, const ImportColumns& columns,
                      const std::vector<PersonalCard>& existing)
{
    ImportPlan plan;
    // Existing cards seed seen but not firstLine, so a row matching one of them is told apart from
    // a row repeating an earlier row.
    std::set<std::pair<QString, QString>> seen;
    for (const PersonalCard& card : existing)
        seen.emplace(card.question, card.answer);
    std::map<std::pair<QString, QString>, int> firstLine;
    std::set<QString> chapters;
    const auto field = [](const DelimitedRecord& r, int column) {
        return column >= 0 && column < r.fields.size() ? r.fields[column] : QString();
    };
    for (std::size_t i = columns.headerRow ? 1 : 0; i < source.records.size(); ++i) {
        const DelimitedRecord& r = source.records[i];
        const auto skip = [&](const QString& why) {
            plan.skipped << QStringLiteral("line %1: %2").arg(r.line).arg(why);
        };
        // A record too short for the front or back column is skipped; a column of -1 passes here
        // and reads as an empty field.
        if (columns.front >= r.fields.size() || columns.back >= r.fields.size()) {
            skip(QStringLiteral("only %1 of %2 columns").arg(r.fields.size()).arg(source.columnCount));
            continue;
        }
        QStringList notices;
        PersonalCard card;
        card.question = cardHtml(field(r, columns.front), source.html, r.line, notices);
        card.answer = cardHtml(field(r, columns.back), source.html, r.line, notices);
        if (isBlankHtml(card.question)) {
            skip(QStringLiteral("no question text"));
            continue;
        }
        if (isBlankHtml(card.answer)) {
            skip(QStringLiteral("no answer text"));
            continue;
        }
        // Duplicates are compared as converted HTML, so fields differing only in surrounding
        // blanks match.
        const auto key = std::make_pair(card.question, card.answer);
        if (seen.count(key)) {
            const auto earlier = firstLine.find(key);
            skip(earlier != firstLine.end() ? QStringLiteral("the same card as line %1").arg(earlier->second)
                                            : QStringLiteral("the group has this card already"));
            continue;
        }
        seen.insert(key);
        firstLine.emplace(key, r.line);
        card.chapter = field(r, columns.chapter).trimmed();
        if (card.chapter.isEmpty())
            card.chapter = source.defaultChapter;
        card.difficulty = difficultyOf(field(r, columns.difficulty));
        chapters.insert(card.chapter);
        // Notices of a skipped row are dropped with it; only accepted rows add theirs.
        plan.notices << notices;
        plan.cards.push_back(std::move(card));
        plan.lines.push_back(r.line);
    }
    plan.chapterCount = int(chapters.size());
    return plan;
}

QString Counted(qsizetype n, const char* one, const char* many)
{
    // Only n == 1 takes the singular, so 0 gives "0 cards".
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

QString ImportReportText(const ImportPlan& plan, int maxListed)
{
    const auto count = Counted;
    QString text =
        QStringLiteral("%1 imported into %2, %3 skipped")
            .arg(count(qsizetype(plan.cards.size()), "card", "cards"),
                 count(plan.chapterCount, "chapter", "chapters"), count(plan.skipped.size(), "row", "rows"));
    // Lists at most maxListed items joined by "; ", then the rest as a count: 12 items with 10
    // listed end "; and 2 more".
    const auto listed = [maxListed](const QStringList& items) {
        QString list = items.mid(0, maxListed).join(QStringLiteral("; "));
        if (items.size() > maxListed)
            list += QStringLiteral("; and %1 more").arg(items.size() - maxListed);
        return list;
    };
    if (!plan.skipped.isEmpty())
        text += QStringLiteral(": ") + listed(plan.skipped);
    text += QLatin1Char('.');
    if (!plan.notices.isEmpty())
        text += QStringLiteral("\nLeft out: ") + listed(plan.notices) + QLatin1Char('.');
    return text;
}

QByteArray ExportCardsCsv(const std::vector<PersonalCard>& cards)
{
    const QChar comma = QLatin1Char(',');
    // The header row uses names columnsFromHeader knows, so a later import maps front, back and
    // chapter on its own.
    QString out = QStringLiteral("front,back,chapter\r\n");
    const auto asField = [&](const QString& html) {
        // A field is written as plain text when CardHtmlAsPlain gives it back exactly, otherwise
        // as the stored HTML.
        const QString plain = CardHtmlAsPlain(html);
        return DelimitedField(plain.isNull() ? html : plain, comma);
    };
    for (const PersonalCard& card : cards)
        out += asField(card.question) + comma + asField(card.answer) + comma +
               DelimitedField(card.chapter, comma) + QStringLiteral("\r\n");
    return out.toUtf8();
}

} // namespace wn
