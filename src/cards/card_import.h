#pragma once
#include "cards/csv_reader.h"
#include "store/personal_group.h"
#include "util/result.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace wn {

// Reading a file of cards for import: CSV/TSV (with or without a header row), the
// plain-text export of flashcard programs ("#separator:" header lines) and KVTML.

enum class ImportFormat { Delimited, ExportText, Kvtml };

// Which column holds what, counted from 0; -1 for none. front and back are required.
struct ImportColumns
{
    int front = 0;
    int back = 1;
    int chapter = -1;
    int tags = -1;
    int difficulty = -1;
    bool headerRow = false; // the first record names the columns and is no card
};

struct ImportSource
{
    QString fileName;
    ImportFormat format = ImportFormat::Delimited;
    bool latin1 = false; // converted from Latin-1
    QChar separator;
    int html = -1;          // -1: each field decides (markup or entities make it HTML), 0 plain, 1 HTML
    QString defaultChapter; // for rows without a chapter: the file's title or name
    std::vector<DelimitedRecord> records;
    ImportColumns guessed; // from the header row, the header lines or the format
    int columnCount = 0;   // the widest record
    // The names of the columns for the mapping step: the header row's, or "Column 1", ...
    QStringList columnNames(const ImportColumns& columns) const;
};

// Largest file the import reads.
constexpr qint64 kMaxImportBytes = 64 * 1024 * 1024;

// Reads and parses the file. Fails with a message naming the file (and line) and why.
Result<ImportSource> ReadImportSource(const QString& path);
// The same for bytes already read; fileName picks the format by its suffix.
Result<ImportSource> ParseImportSource(const QByteArray& bytes, const QString& fileName);

// The cards the import makes, the rows it skips ("line 12: no answer text") and what it
// left out of the cards ("line 4: media \"a.mp3\" not imported").
struct ImportPlan
{
    std::vector<PersonalCard> cards;
    std::vector<int> lines; // the line of each card
    QStringList skipped;
    QStringList notices;
    int chapterCount = 0;
};

// Turns records into cards with the mapping. Duplicates of an earlier row or of a card in
// existing (question + answer as stored) are skipped.
ImportPlan PlanImport(const ImportSource& source, const ImportColumns& columns,
                      const std::vector<PersonalCard>& existing = {});

// "1 card", "2 cards".
QString Counted(qsizetype n, const char* one, const char* many);

// "N cards imported into M chapters, K rows skipped: line 12: no answer text; ..."
QString ImportReportText(const ImportPlan& plan, int maxListed = 10);

// The cards as CSV with a header row (front, back, chapter), for a later import to give
// the same cards again.
QByteArray ExportCardsCsv(const std::vector<PersonalCard>& cards);

} // namespace wn
