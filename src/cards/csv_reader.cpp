/*
 * Turns the bytes of an import file into text, and the text into records. DecodeImportText strips
 * a UTF-8 byte-order mark, rejects UTF-16, empty and binary input, and decodes as UTF-8 with a
 * Latin-1 fallback. ReadExportHeader reads the leading "#name:value" lines, and ReadDelimited
 * splits the rest from bodyStart, numbering lines from bodyLine, with a character-by-character
 * quote state machine. DelimitedField quotes values so ReadDelimited reads them back.
 */
#include "cards/csv_reader.h"

#include <QStringDecoder>

namespace wn {

namespace {

int lineOfOffset(const QByteArray& bytes, qsizetype offset)
{
    int line = 1;
    for (qsizetype i = 0; i < offset && i < bytes.size(); ++i)
        line += bytes[i] == '\n' ? 1 : 0;
    return line;
}

// Bytes no text file holds: NUL and the C0 controls other than tab, LF, CR, FF.
qsizetype firstBinaryByte(const QByteArray& bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f')
            return i;
    }
    return -1;
}

} // namespace

Result<DecodedText> DecodeImportText(const QByteArray& raw)
{
    QByteArray bytes = raw;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return Fail(QStringLiteral("the file is UTF-16 text; save it as UTF-8 and import it again"));
    if (bytes.trimmed().isEmpty())
        return Fail(QStringLiteral("the file is empty"));
    if (const qsizetype at = firstBinaryByte(bytes); at >= 0)
        return Fail(QStringLiteral("line %1: the file holds binary data (byte 0x%2), not text")
                        .arg(lineOfOffset(bytes, at))
                        .arg(static_cast<unsigned char>(bytes[at]), 2, 16, QLatin1Char('0')));
    // The whole buffer is decoded in one call, so hasError covers every byte.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return DecodedText{text, false};
    // Not UTF-8: Latin-1 text has no bytes in 0x80..0x9F (control codes there are a sign
    // of another encoding, Windows-1252 or binary data).
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x80 && c <= 0x9F)
            return Fail(
                QStringLiteral("line %1: the file is neither UTF-8 nor Latin-1 text; save it as UTF-8 and "
                               "import it again")
                    .arg(lineOfOffset(bytes, i)));
    }
    // For example the byte E9 alone is invalid UTF-8 but lies outside 0x80..0x9F, so it is read as
    // Latin-1 é and latin1 is set.
    return DecodedText{QString::fromLatin1(bytes), true};
}

Result<std::vector<DelimitedRecord>> ReadDelimited(QStringView text, QChar separator, int firstLine)
{
    std::vector<DelimitedRecord> records;
    DelimitedRecord record;
    QString field;
    int line = firstLine;
    bool inQuotes = false, wasQuoted = false, fieldStarted = false;
    int quoteLine = 0;
    const auto endField = [&] {
        record.fields << field;
        field.clear();
        wasQuoted = false;
        fieldStarted = false;
    };
    const auto endRecord = [&] {
        // A line with no separator, no text and no quotes is blank and dropped; a line holding
        // just "" still gives one empty field.
        const bool blank = record.fields.isEmpty() && field.isEmpty() && !wasQuoted;
        if (!blank) {
            endField();
            records.push_back(std::move(record));
        }
        record = DelimitedRecord{};
        field.clear();
        wasQuoted = false;
        fieldStarted = false;
    };
    record.line = line;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            // Inside quotes a doubled quote adds one quote and a single one ends the quoting;
            // separators and line breaks are field text.
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                // Line breaks inside a field still advance line; CR LF is counted once, at its LF.
                if (c == QLatin1Char('\n') ||
                    (c == QLatin1Char('\r') && !(i + 1 < n && text[i + 1] == QLatin1Char('\n'))))
                    ++line;
                field += c;
            }
            continue;
        }
        // The separator is tested before line breaks and blanks, so a tab separator still splits
        // fields.
        if (c == separator) {
            endField();
            continue;
        }
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            endRecord();
            ++line;
            record.line = line;
            continue;
        }
        // After a closing quote only blanks may come before the separator or line end, so "a"b
        // fails.
        if (wasQuoted) {
            if (c == QLatin1Char(' ') || c == QLatin1Char('\t'))
                continue; // blanks after a closing quote
            return Fail(QStringLiteral("line %1: text after the closing quote of a field").arg(line));
        }
        // With ',' the line a, "b,c" gives fields a and b,c, the blank before the quote dropped,
        // while ab"c keeps its quote as text.
        if (c == QLatin1Char('"') && !fieldStarted) {
            // Blanks before an opening quote are not part of the field.
            if (!field.trimmed().isEmpty()) {
                field += c;
                continue;
            }
            field.clear();
            inQuotes = true;
            wasQuoted = true;
            quoteLine = line;
            continue;
        }
        if (c != QLatin1Char(' '))
            fieldStarted = true;
        field += c;
    }
    // The failure names the line the quote opened on, not the last line.
    if (inQuotes)
        return Fail(QStringLiteral("line %1: a quoted field is not closed before the end of the file")
                        .arg(quoteLine));
    // Closes the last record when the text does not end with a line break; after one it is blank
    // and dropped.
    endRecord();
    return records;
}

QChar GuessSeparator(QStringView text)
{
    int commas = 0, semicolons = 0;
    bool inQuotes = false;
    // Only the first record is looked at, and separators inside quotes don't count.
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            inQuotes = !inQuotes;
        if (inQuotes)
            continue;
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            break;
        if (c == QLatin1Char('\t'))
            return QLatin1Char('\t');
        commas += c == QLatin1Char(',') ? 1 : 0;
        semicolons += c == QLatin1Char(';') ? 1 : 0;
    }
    // Ties go to comma: "a;b;c,d" gives ';', "a;b,c" gives ','.
    return semicolons > commas ? QLatin1Char(';') : QLatin1Char(',');
}

Result<ExportHeader> ReadExportHeader(QStringView text)
{
    ExportHeader header;
    qsizetype pos = 0;
    int line = 1;
    while (pos < text.size() && text[pos] == QLatin1Char('#')) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), pos);
        if (end < 0)
            end = text.size();
        const QString entry = text.mid(pos + 1, end - pos - 1).toString().trimmed();
        const qsizetype colon = entry.indexOf(QLatin1Char(':'));
        if (colon < 0)
            break; // a first field that starts with '#', not a header line
        const QString name = entry.left(colon).trimmed().toLower();
        const QString value = entry.mid(colon + 1).trimmed();
        const QString lower = value.toLower();
        if (name == QLatin1String("separator")) {
            static const std::pair<const char*, char> names[] = {{"tab", '\t'},      {"comma", ','},
                                                                 {"semicolon", ';'}, {"pipe", '|'},
                                                                 {"space", ' '},     {"colon", ':'}};
            // Named separators match regardless of case; otherwise a single character is taken as
            // it stands, so "#separator:|" works too.
            header.separator = QChar();
            for (const auto& [word, c] : names) {
                if (lower == QLatin1String(word))
                    header.separator = QLatin1Char(c);
            }
            if (header.separator.isNull() && value.size() == 1)
                header.separator = value[0];
            if (header.separator.isNull())
                return Fail(QStringLiteral("line %1: unknown separator \"%2\"").arg(line).arg(value));
        } else if (name == QLatin1String("html")) {
            if (lower != QLatin1String("true") && lower != QLatin1String("false"))
                return Fail(
                    QStringLiteral("line %1: #html must be true or false, not \"%2\"").arg(line).arg(value));
            header.html = lower == QLatin1String("true") ? 1 : 0;
        } else if (name == QLatin1String("tags column") || name == QLatin1String("deck column")) {
            bool ok = false;
            const int column = value.toInt(&ok);
            if (!ok || column < 1)
                return Fail(QStringLiteral("line %1: #%2 must be a column number, not \"%3\"")
                                .arg(line)
                                .arg(name, value));
            (name == QLatin1String("tags column") ? header.tagsColumn : header.deckColumn) = column;
        }
        // Other header lines (#notetype, #columns, #guid column ...) say nothing cards need.
        header.any = true;
        pos = end + 1;
        ++line;
    }
    // pos passes the end when the last header line has no newline, hence the clamp; for
    // "#separator:tab\n#html:true\nq\ta" bodyStart is 26 and bodyLine 3.
    header.bodyStart = std::min(pos, text.size());
    header.bodyLine = line;
    return header;
}

QString DelimitedField(const QString& value, QChar separator)
{
    // A value starting with =, +, - or @ is quoted, as is one starting with '#', which on the
    // first line could read back as a header line, and one with blanks at either end.
    const bool formula = !value.isEmpty() && QStringLiteral("=+-@").contains(value[0]);
    if (!formula && !value.contains(separator) && !value.contains(QLatin1Char('"')) &&
        !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r')) &&
        !value.startsWith(QLatin1Char('#')) && value.trimmed() == value)
        return value;
    QString quoted = value;
    // Quotes are doubled inside the quoted form: say "hi" becomes "say ""hi""".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace wn
