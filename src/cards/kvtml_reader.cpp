/*
 * Parses KVTML vocabulary text with QXmlStreamReader into a KvtmlDocument of entries, each with
 * front, back, lesson and source line. ReadKvtml skips to the first start element, rejects any
 * document whose root is not <kvtml>, and chooses a reader by the version attribute. A version
 * starting with "2" goes to readVersion2; anything else, including a missing attribute, goes to
 * readVersion1. Both readers scan to the end of the text and turn a reader error into a failure
 * carrying the line.
 */
#include "cards/kvtml_reader.h"

#include <QXmlStreamReader>

#include <map>

namespace wn {

namespace {

Error xmlError(const QXmlStreamReader& xml)
{
    // The message reads "line N: " followed by the reader's own error text.
    return Fail(QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString()));
}

// KVTML 2: entries carry ids; lessons (nested <container>s) list the ids they hold.
Result<KvtmlDocument> readVersion2(QXmlStreamReader& xml)
{
    // byId maps entry ids to their index in doc.entries and lessonOf maps ids to lesson paths;
    // both are joined only after the whole file is read, so lessons may come after the entries.
    KvtmlDocument doc;
    std::map<QString, std::size_t> byId;
    std::map<QString, QString> lessonOf;
    QStringList lessonPath;
    QString section;
    while (!xml.atEnd()) {
        xml.readNext();
        // A closing container pops one lesson level; this comes before the start-element filter,
        // which would otherwise skip end tags.
        if (xml.isEndElement() && xml.name() == QLatin1String("container") && !lessonPath.isEmpty())
            lessonPath.removeLast();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        // section records the open top-level block, since "entry" and "name" mean different things
        // under entries and lessons.
        if (name == QLatin1String("information") || name == QLatin1String("entries") ||
            name == QLatin1String("lessons") || name == QLatin1String("identifiers") ||
            name == QLatin1String("wordtypes") || name == QLatin1String("leitnerboxes")) {
            section = name.toString();
        } else if (section == QLatin1String("information") && name == QLatin1String("title")) {
            doc.title = xml.readElementText().trimmed();
        } else if (section == QLatin1String("entries") && name == QLatin1String("entry")) {
            KvtmlEntry entry;
            entry.line = int(xml.lineNumber());
            const QString id = xml.attributes().value(QLatin1String("id")).toString();
            // depth counts open elements from the entry: 2 inside <translation>, 3 for a <text>
            // directly in it, e.g. <entry><translation id="0"><text>. Text nested deeper is not
            // taken.
            int depth = 1;
            QString translationId;
            while (depth > 0 && !xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement()) {
                    ++depth;
                    if (xml.name() == QLatin1String("translation"))
                        translationId = xml.attributes().value(QLatin1String("id")).toString();
                    else if (xml.name() == QLatin1String("text") && depth == 3) {
                        const QString text = xml.readElementText().trimmed();
                        // readElementText consumes the end tag, so depth is lowered here rather
                        // than by the end-element branch.
                        --depth;
                        // Only translations "0" and "1" are kept; any further translation is
                        // ignored.
                        if (translationId == QLatin1String("0"))
                            entry.front = text;
                        else if (translationId == QLatin1String("1"))
                            entry.back = text;
                    }
                } else if (xml.isEndElement()) {
                    --depth;
                }
            }
            // A repeated id points to the later entry, so only that one receives the lesson.
            byId[id] = doc.entries.size();
            doc.entries.push_back(entry);
        } else if (section == QLatin1String("lessons") && name == QLatin1String("container")) {
            // Each container opens an unnamed level until its <name> arrives.
            lessonPath << QString();
        } else if (section == QLatin1String("lessons") && name == QLatin1String("name") &&
                   !lessonPath.isEmpty()) {
            lessonPath.last() = xml.readElementText().trimmed();
        } else if (section == QLatin1String("lessons") && name == QLatin1String("entry") &&
                   !lessonPath.isEmpty()) {
            const QString id = xml.attributes().value(QLatin1String("id")).toString();
            QStringList names;
            // Unnamed levels are left out: "Verbs" holding "Irregular" gives "Verbs / Irregular".
            for (const QString& part : lessonPath) {
                if (!part.isEmpty())
                    names << part;
            }
            // An entry in a sub-lesson belongs to the innermost one; the first listing wins.
            lessonOf.emplace(id, names.join(QStringLiteral(" / ")));
        }
    }
    if (xml.hasError())
        return xmlError(xml);
    // Entries that no lesson lists keep an empty lesson.
    for (const auto& [id, index] : byId) {
        if (auto it = lessonOf.find(id); it != lessonOf.end())
            doc.entries[index].lesson = it->second;
    }
    return doc;
}

// KVTML 1: <lesson><desc no="1">name</desc></lesson> and <e m="1"><o>..</o><t>..</t></e>.
Result<KvtmlDocument> readVersion1(QXmlStreamReader& xml, const QString& title)
{
    KvtmlDocument doc;
    doc.title = title;
    std::map<QString, QString> lessons;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("desc")) {
            const QString number = xml.attributes().value(QLatin1String("no")).toString();
            // Lesson names are looked up when an entry is read, so only descriptions that come
            // before an entry can name its lesson.
            lessons[number] = xml.readElementText().trimmed();
        } else if (xml.name() == QLatin1String("e")) {
            KvtmlEntry entry;
            entry.line = int(xml.lineNumber());
            const QString lesson = xml.attributes().value(QLatin1String("m")).toString();
            // An absent or unknown m leaves the lesson empty.
            entry.lesson = lessons.count(lesson) ? lessons[lesson] : QString();
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement() && xml.name() == QLatin1String("e"))
                    break;
                if (!xml.isStartElement())
                    continue;
                // A later <o> replaces the front, while the back keeps the first non-empty <t>.
                if (xml.name() == QLatin1String("o"))
                    entry.front = xml.readElementText().trimmed();
                else if (xml.name() == QLatin1String("t") && entry.back.isEmpty())
                    entry.back = xml.readElementText().trimmed();
            }
            doc.entries.push_back(entry);
        }
    }
    if (xml.hasError())
        return xmlError(xml);
    return doc;
}

} // namespace

Result<KvtmlDocument> ReadKvtml(const QString& text)
{
    QXmlStreamReader xml(text);
    // Stops at the first start element, which should be the root, or at the end or an error.
    while (!xml.atEnd() && !xml.isStartElement())
        xml.readNext();
    if (xml.hasError())
        return xmlError(xml);
    if (xml.name() != QLatin1String("kvtml"))
        return Fail(QStringLiteral("line %1: not a KVTML file (its first element is <%2>, not <kvtml>)")
                        .arg(xml.lineNumber())
                        .arg(xml.name().toString()));
    const QString version = xml.attributes().value(QLatin1String("version")).toString();
    if (version.startsWith(QLatin1Char('2')))
        return readVersion2(xml);
    // Version 1 documents carry their title as an attribute of <kvtml>.
    return readVersion1(xml, xml.attributes().value(QLatin1String("title")).toString());
}

} // namespace wn
