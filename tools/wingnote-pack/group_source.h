#pragma once
#include "wingnote-pack/card_text.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <map>
#include <vector>

namespace wn::pack {

// Where a piece of source text came from, for error messages.
struct SourcePlace
{
    QString file; // relative to the source folder
    int line = 0;
};

struct SourceError
{
    SourcePlace place;
    QString message;
    QString toString() const
    {
        return place.line > 0 ? QStringLiteral("%1:%2: %3").arg(place.file).arg(place.line).arg(message)
                              : QStringLiteral("%1: %2").arg(place.file, message);
    }
};

struct GroupRow
{
    qint64 id = 0;
    QString name;
    QString abbr;
};

struct TestRow
{
    qint64 id = 0;
    QString name;
};

struct ImageRow
{
    qint64 id = 0;
    QString file;        // relative path in the source folder
    QString screenName;  // "" for card pictures
    QByteArray bytes;
    SourcePlace place;
};

struct TermRow
{
    qint64 id = 0;
    QString term;
    QString definition; // HTML
    SourcePlace place;
};

struct TermLink
{
    qint64 termId = 0;
    QString shownText;
};

struct CardRow
{
    qint64 id = 0;
    QList<qint64> tests;
    bool important = false;
    QString questionText; // as stored: HTML, multiple-choice encoding applied
    QString answerText;
    std::vector<TermLink> links;
    bool multipleChoice = false;
    MultipleChoice choice; // its parts as written, for a multiple-choice card
    bool figure = false;   // the question is about reading a picture it shows
    QString reference;     // "@ref": the documents the card's fact comes from, "; "-separated
    SourcePlace place;
};

struct ChapterRow
{
    qint64 id = 0;
    QString name;
    qint64 sortBy = 0;
    std::vector<CardRow> cards;
    SourcePlace place;
};

struct DeletedRow
{
    QString table;
    qint64 id = 0;
};

struct GroupSource
{
    qint64 groupId = 0;
    QString groupName;
    QString groupAbbr;
    QString dateOfRelease;
    QString availableGroups;
    std::vector<GroupRow> groups;
    std::vector<TestRow> tests;
    std::vector<std::pair<QString, QString>> constants;
    std::vector<ImageRow> images;
    std::vector<TermRow> terms;
    std::vector<ChapterRow> chapters;
    std::vector<DeletedRow> deleted;
};

} // namespace wn::pack
