#pragma once
#include "util/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace wn {

// The text of an import file. UTF-8 with or without a byte-order mark; a file that is not
// UTF-8 but reads as Latin-1 text is converted (latin1 tells). Empty files, binary files
// (NUL or control bytes) and files in neither encoding fail with the line of the fault.
struct DecodedText
{
    QString text;
    bool latin1 = false;
};
Result<DecodedText> DecodeImportText(const QByteArray& bytes);

// One record of a delimited file and the line it starts on (counted from 1).
struct DelimitedRecord
{
    int line = 0;
    QStringList fields;
};

// Reads delimited text: fields separated by separator, a field in double quotes may hold
// the separator, line breaks and doubled quotes. Records end at LF, CR LF or CR; blank lines
// are skipped. firstLine numbers the first line of text. Fails naming the line of an
// unclosed quote or of text after a closing quote.
Result<std::vector<DelimitedRecord>> ReadDelimited(QStringView text, QChar separator, int firstLine = 1);

// The separator of a delimited file: tab when the first record has one, else ';' when it
// has more of those than ',', else ','.
QChar GuessSeparator(QStringView text);

// The header lines of a plain-text export ("#separator:tab", "#html:true", "#tags column:3",
// "#deck column:4"...), read from the start of text; the rest starts at bodyStart.
struct ExportHeader
{
    QChar separator;    // null: not given
    int html = -1;      // -1 not given, 0 plain text, 1 HTML
    int tagsColumn = 0; // counted from 1, 0 none
    int deckColumn = 0;
    qsizetype bodyStart = 0;
    int bodyLine = 1; // the line the body starts on
    bool any = false;
};
Result<ExportHeader> ReadExportHeader(QStringView text);

// A field for a delimited file: quoted when it holds the separator, a quote, a line break,
// or starts with a character a spreadsheet would read as a formula.
QString DelimitedField(const QString& value, QChar separator);

} // namespace wn
